// The report list view inside the list control: one owner-drawn row per contact (its status
// icon and one text per column, over the background picture or the loading banner when one
// is shown), the selected rows on RGB(132, 192, 252), a tool tip per row, type-ahead on the
// second column, a click outside the rows deselecting every row, header sort marks and a
// sort that asks the owner to compare two contacts.
//
// Every row's item data is the owner's model user (also among the owner's loaded users);
// the view finds a row's contact only through its owner (TCX::IMaster).
//
// Threads: the thread of its window (the host's user-interface thread).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "contactsx/controls/master.h"
#include "kit/win/gdi.h"

namespace Controls {

class CContactList {
public:
    // The tool-tip buffer of the ANSI request holds this many bytes, the zero included.
    static constexpr int kTipBufferSize = 80;
    // The header strip's images of the sort marks.
    static constexpr int kAscendingImage = 20;
    static constexpr int kDescendingImage = 21;

    CContactList() = default;
    ~CContactList();
    CContactList(const CContactList&) = delete;
    CContactList& operator=(const CContactList&) = delete;

    // A list view child of `parent` (owner-drawn rows, report mode forced), with its header
    // images (strip 232) and picture (bitmap 235) loaded from `resources`.
    bool Create(HWND parent, const RECT& rect, UINT id, DWORD style, TCX::IMaster* owner, HINSTANCE resources);
    void Destroy();
    HWND Window() const noexcept { return window_; }

    // Read and written by the owner.
    bool loading = false;
    bool picture = false;
    TCX::IMaster* owner = nullptr;
    int sort_column = 0;
    bool ascending = true;

    // The rows' status images (LVSIL_SMALL); the header keeps its own strip.
    void SetRowImages(HIMAGELIST images);
    // Row text and background colours (the back brush follows).
    void SetColours(COLORREF text, COLORREF back);
    // Sorts by the column (a header item), with its sort mark on the right of its heading.
    void SortByColumn(int column);
    // Repaints the whole view at once; after the loading or picture flag changed the
    // background is made again.
    void Redraw(bool background_changed = false);
    // The tool-tip text of a row (empty: no tip).
    std::wstring TipText(int row) const;
    HWND ToolTip() const noexcept { return tooltip_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);
    static int CALLBACK SortCallback(LPARAM first, LPARAM second, LPARAM self);

    void GiveHeaderImages();
    bool Shaded() const noexcept { return loading || picture; }
    bool EraseBackground(HDC dc);
    void DrawRow(const DRAWITEMSTRUCT& item);
    void TypeAhead(wchar_t character);
    int FindPrefix(int from, int to) const;
    std::wstring LowerRowText(int row) const;
    void DeselectAll();
    void InvalidateShaded();
    void ReadScrollPositions();
    void DropBuffers();
    bool ToolTipText(NMHDR* header);
    void RelayToTip(UINT message, WPARAM wparam, LPARAM lparam);
    TTTOOLINFOW Tool() const;
    int SelectedCount() const;

    HWND window_ = nullptr;
    WNDPROC base_proc_ = nullptr;
    HWND tooltip_ = nullptr;
    int tip_row_ = -1;
    COLORREF text_colour_ = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back_colour_ = GetSysColor(COLOR_WINDOW);
    kit::win::UniqueBrush back_brush_{CreateSolidBrush(GetSysColor(COLOR_WINDOW))};
    int last_match_ = -1;
    std::wstring prefix_;
    HIMAGELIST header_images_ = nullptr;
    // Each bitmap is declared before its device context, which goes first.
    kit::win::UniqueBitmap buffer_bitmap_;
    kit::win::UniqueDc buffer_dc_;
    kit::win::UniqueBitmap picture_bitmap_;
    kit::win::UniqueDc picture_dc_;
    SIZE picture_size_{};
    int scroll_v_ = 0;
    int scroll_h_ = 0;
};

}  // namespace Controls
