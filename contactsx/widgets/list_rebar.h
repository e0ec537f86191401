// The rebar that holds the list control's toolbar in one band, and the chevron popup: when
// the band is too narrow and the user presses its chevron, a small popup window shows the
// toolbar buttons that do not fit, one per row, labelled through the owner's translator;
// what is chosen there reaches the rebar's parent (the list control) like the toolbar's own
// commands. The rebar forwards its children's commands and notices to its parent.
//
// Threads: the thread of its window (the host's user-interface thread).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "contactsx/controls/master.h"

namespace Controls {

class CListChevronDropdown {
public:
    static constexpr UINT kToolbarId = 59552;

    CListChevronDropdown() = default;
    ~CListChevronDropdown();
    CListChevronDropdown(const CListChevronDropdown&) = delete;
    CListChevronDropdown& operator=(const CListChevronDropdown&) = delete;

    bool Create(HWND owner, HWND command_window, TCX::IMaster* master, HINSTANCE resources);
    HWND Window() const noexcept { return window_; }
    HWND Toolbar() const noexcept { return toolbar_; }
    // Fills the popup with the band toolbar's buttons outside `visible` (band coordinates)
    // and shows it at `anchor` (screen); false, and hidden, when every button fits.
    bool Show(HWND band_toolbar, const RECT& visible, POINT anchor);
    void Hide();

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    void DropToolbar();

    HWND window_ = nullptr;
    HWND toolbar_ = nullptr;
    HWND command_window_ = nullptr;
    HINSTANCE resources_ = nullptr;
    TCX::IMaster* master_ = nullptr;
    HIMAGELIST normal_ = nullptr, hot_ = nullptr, disabled_ = nullptr;
};

class CListReBar {
public:
    CListReBar() = default;
    ~CListReBar();
    CListReBar(const CListReBar&) = delete;
    CListReBar& operator=(const CListReBar&) = delete;

    // A rebar child (0x56000000, placed by the owner) of `parent`.
    bool Create(HWND parent, UINT id, HINSTANCE resources);
    void Destroy();
    HWND Window() const noexcept { return window_; }
    TCX::IMaster* master = nullptr;
    // The popup, once the chevron was pressed.
    CListChevronDropdown* Dropdown() const noexcept { return dropdown_.get(); }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);
    void Chevron(const NMREBARCHEVRON& notice);

    HWND window_ = nullptr;
    WNDPROC base_proc_ = nullptr;
    HINSTANCE resources_ = nullptr;
    std::unique_ptr<CListChevronDropdown> dropdown_;
};

}  // namespace Controls
