// The drop-down list inside the combo control: a combo box whose items the owner adds as
// texts, each with the image index of its status icon as item data (-1: none), which paints
// every item itself (the icon from the owner's image list at the left, the text in the
// owner's colours, the selected item on the system's highlight colour), makes every item at
// least 16 pixels high and selects by its own prefix type-ahead without telling its owner.
//
// Threads: the thread of its window (the host's user-interface thread).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "contactsx/controls/master.h"
#include "contactsx/widgets/type_ahead.h"
#include "kit/win/gdi.h"

namespace Controls {

class CContactCombo {
public:
    static constexpr int kMinimumItemHeight = 16;

    CContactCombo();
    ~CContactCombo();
    CContactCombo(const CContactCombo&) = delete;
    CContactCombo& operator=(const CContactCombo&) = delete;

    // A combo box child of `parent` with the owner's styles (drop-down list, owner-drawn
    // variable, has strings).
    bool Create(HWND parent, const RECT& rect, UINT id, DWORD style, HINSTANCE module);
    void Destroy();
    HWND Window() const noexcept { return window_; }

    // Written by the owner.
    COLORREF text_colour = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back_colour = GetSysColor(COLOR_WINDOW);
    kit::win::UniqueBrush back_brush{CreateSolidBrush(GetSysColor(COLOR_WINDOW))};
    HIMAGELIST images = nullptr;  // the owner's, not owned
    TCX::IMaster* owner = nullptr;

    // The item texts and their images; -1 when the item could not be added.
    int AddItem(const std::wstring& text, int image);
    void SetItemImage(int index, int image);
    void Clear();
    int Count() const;
    int Selection() const;
    // Selects the item (-1: none) without a notification; true when the box took it.
    bool Select(int index);

    // Draws and measures one item as the box asks its owner for it (the owner reflects the
    // requests to the box, or hands them over here).
    void DrawItem(const DRAWITEMSTRUCT& item) const;
    void MeasureItem(MEASUREITEMSTRUCT& item);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);
    void TypeAhead(wchar_t character);
    // The item's text, read at its own length; empty for an item the box does not have.
    std::wstring ItemText(int index) const;

    HWND window_ = nullptr;
    WNDPROC base_proc_ = nullptr;
    TTypeAhead type_ahead_;
    // The height of a line in the font the heights were measured with.
    HFONT measured_font_ = nullptr;
    int line_height_ = 0;
};

}  // namespace Controls
