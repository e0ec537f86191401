/*
 * Puts one model window on the screen and passes what the user does there to the FrameOwner. The
 * constructor creates the window, hooks window_proc() in and fills the contents; after that,
 * messages go through window_proc() to handle(), which either updates the frame itself or calls
 * the owner. Model changes come in the other direction, through bars_changed(), refresh_contents()
 * and add_pane(). layout() shares out the client area: the toolbars first, then the docked panes,
 * and the list or text box gets what is left.
 */
#include "sim/outlook/host/frame_window.h"

#include <windowsx.h>

#include "sim/outlook/host/model_bars.h"
#include "sim/outlook/host/popup_menu.h"
#include "sim/outlook/host/toolbar_layout.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/explorer.h"
#include "sim/outlook/model/inspector.h"
#include "sim/outlook/model/item.h"

namespace sim::outlook::host {

namespace {

constexpr UINT kRefreshBars = WM_APP + 1;
constexpr UINT kDestroy = WM_APP + 2;
constexpr int kContentsId = 100;

// Registers the class once for the process. Its procedure is DefWindowProcW; the constructor puts
// window_proc() on the window later, so messages sent during CreateWindowExW do not reach a
// half-built frame.
void register_class(const wchar_t* name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &wc)) return;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

// The bars the host draws: hidden, popup and empty bars are not drawn.
std::vector<ToolbarLayout> drawn_layouts(CWindow& window) {
    std::vector<ToolbarLayout> layouts;
    for (ToolbarLayout& layout : layout_toolbars(bar_views(window.command_bars())))
        if (!layout.items.empty()) layouts.push_back(std::move(layout));
    return layouts;
}

}  // namespace

FrameWindow::FrameWindow(FrameOwner& owner, CWindow& window)
    : owner_(owner), keep_(window.dispatch()), model_(&window) {
    const bool explorer = window.kind() == CWindow::Kind::Explorer;
    const wchar_t* window_class = explorer ? kExplorerWindowClass : kInspectorWindowClass;
    register_class(window_class);
    handle_ = CreateWindowExW(0, window_class, window.caption().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, explorer ? 800 : 700, explorer ? 560 : 500, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    // window_proc() finds the frame through this value and leaves messages to DefWindowProcW while
    // it is 0.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameWindow::window_proc));
    strip_.attach(handle_);
    contents_ = CreateWindowExW(WS_EX_CLIENTEDGE, explorer ? L"LISTBOX" : L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL |
                                    (explorer ? LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT
                                              : ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL),
                                0, 0, 0, 0, handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kContentsId)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(contents_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    refresh_contents();
    // refresh_bars() does nothing unless a change is pending, so the flag is set by hand to get
    // the first drawing now.
    bars_pending_ = true;
    refresh_bars();
}

FrameWindow::~FrameWindow() {
    close_panes();
    if (handle_) {
        // With the pointer cleared, the WM_NCDESTROY from DestroyWindow goes to DefWindowProcW,
        // and the owner gets no frame_destroyed() call for a frame it is already deleting.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

void FrameWindow::bars_changed() {
    // One posted message covers the changes made until it is handled: ten calls in a row give one
    // redraw.
    if (bars_pending_) return;
    bars_pending_ = true;
    PostMessageW(handle_, kRefreshBars, 0, 0);
}

void FrameWindow::refresh_bars() {
    if (!bars_pending_ || !handle_) return;
    bars_pending_ = false;
    CCommandBars& bars = model_->command_bars();
    // show() gets a lookup by key rather than control pointers; a key whose control has gone gives
    // no face.
    strip_.show(drawn_layouts(*model_), [&bars](ControlKey key) -> std::optional<Face> {
        CCommandBarControl* control = control_by_key(bars, key);
        return control ? control_face(*control) : std::nullopt;
    });
    layout();
}

void FrameWindow::refresh_contents() {
    if (model_->kind() == CWindow::Kind::Explorer) {
        auto& explorer = static_cast<CExplorer&>(*model_);
        SendMessageW(contents_, LB_RESETCONTENT, 0, 0);
        // Index i of the list box and of listed_items_ must mean the same item. The box has no
        // LBS_SORT, so its rows keep the order they are added in.
        listed_items_.clear();
        for (const auto& item : model_->app().store().items_in(explorer.folder_id())) {
            std::wstring subject = item->text(L"Subject");
            SendMessageW(contents_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(subject.c_str()));
            listed_items_.push_back(item->entry_id);
        }
        // LB_SETSEL sends no LBN_SELCHANGE, so restoring the model's selection does not come back
        // to the model as a user's choice.
        for (const std::wstring& selected : explorer.selection())
            for (size_t i = 0; i < listed_items_.size(); ++i)
                if (listed_items_[i] == selected) SendMessageW(contents_, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
        return;
    }
    auto& inspector = static_cast<CInspector&>(*model_);
    const auto& record = inspector.item().record();
    std::wstring text = L"Subject: " + record->text(L"Subject") + L"\r\n\r\n" + record->text(L"Body");
    SetWindowTextW(contents_, text.c_str());
}

void FrameWindow::add_pane(const kit::com::ComPtr<CCustomTaskPane>& pane) {
    panes_.push_back(pane);
    layout();
}

void FrameWindow::close_panes() {
    // panes_ is empty before the first detach(), so a layout() that runs meanwhile meets no pane
    // being taken down.
    auto panes = std::move(panes_);
    for (const auto& pane : panes) pane->detach();
}

void FrameWindow::layout() {
    if (!handle_) return;
    RECT client{};
    GetClientRect(handle_, &client);
    RECT rest = strip_.arrange(client);
    // Panes take space in the order they were added, each at most two thirds of what is left. With
    // 800 pixels of width, a left pane of 300 gets 0 to 300; a right pane of 400 is then held to
    // 500 * 2 / 3 = 333 and gets 467 to 800, leaving 167 in between. A hidden pane is still placed
    // but takes nothing from `rest`.
    for (const auto& pane : panes_) {
        if (!pane->window()) continue;
        RECT place = rest;
        const LONG width = std::min<LONG>(pane->width(), (rest.right - rest.left) * 2 / 3);
        const LONG height = std::min<LONG>(pane->height(), (rest.bottom - rest.top) * 2 / 3);
        if (pane->visible()) {
            switch (pane->dock_position()) {
            case msoCTPDockPositionLeft: place.right = rest.left + width; rest.left = place.right; break;
            case msoCTPDockPositionTop: place.bottom = rest.top + height; rest.top = place.bottom; break;
            case msoCTPDockPositionBottom: place.top = rest.bottom - height; rest.bottom = place.top; break;
            default: place.left = rest.right - width; rest.right = place.left; break;
            }
        }
        pane->place(place);
    }
    MoveWindow(contents_, rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top, TRUE);
}

void FrameWindow::destroy() {
    if (!handle_) return;
    if (depth_ > 0) {
        destroy_pending_ = true;
        return;
    }
    close_panes();
    DestroyWindow(handle_);
}

LRESULT CALLBACK FrameWindow::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    auto* frame = reinterpret_cast<FrameWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!frame) return DefWindowProcW(window, message, wp, lp);
    // The last message the window gets. Clearing handle_ keeps the destructor from destroying the
    // window again.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        frame->handle_ = nullptr;
        // The owner may delete the frame: nothing of it is used after this call.
        frame->owner_.frame_destroyed(*frame->model_);
        return DefWindowProcW(window, message, wp, lp);
    }
    ++frame->depth_;
    LRESULT result = frame->handle(message, wp, lp);
    if (--frame->depth_ == 0 && frame->destroy_pending_) {
        frame->destroy_pending_ = false;
        PostMessageW(window, kDestroy, 0, 0);
    }
    return result;
}

LRESULT FrameWindow::handle(UINT message, WPARAM wp, LPARAM lp) {
    if (PopupMenu::on_owner_message(handle_, message, wp)) return 0;
    switch (message) {
    case kRefreshBars:
        refresh_bars();
        return 0;
    case kDestroy:
        destroy();
        return 0;
    case WM_SIZE:
        layout();
        return 0;
    case WM_ACTIVATE:
        // The message still goes on to DefWindowProcW, which gives the window the keyboard focus.
        if (LOWORD(wp) != WA_INACTIVE) owner_.frame_activated(*model_);
        break;
    // DefWindowProcW would destroy the window here, so the message stops at the owner.
    case WM_CLOSE:
        owner_.frame_close_requested(*model_);
        return 0;
    case WM_COMMAND:
        if (auto key = strip_.command_control(wp, lp)) {
            owner_.control_clicked(*model_, *key);
            return 0;
        }
        // The inspector's text box has the same id, hence the check of the kind before the cast.
        if (LOWORD(wp) == kContentsId && HIWORD(wp) == LBN_SELCHANGE && model_->kind() == CWindow::Kind::Explorer) {
            std::vector<std::wstring> selected;
            for (size_t i = 0; i < listed_items_.size(); ++i)
                if (SendMessageW(contents_, LB_GETSEL, i, 0) > 0) selected.push_back(listed_items_[i]);
            static_cast<CExplorer&>(*model_).select(std::move(selected));
            return 0;
        }
        break;
    case WM_NOTIFY:
        if (auto drop = strip_.notify(reinterpret_cast<NMHDR*>(lp))) {
            owner_.drop_down(*model_, drop->key, drop->at);
            return TBDDRET_DEFAULT;
        }
        break;
    }
    return DefWindowProcW(handle_, message, wp, lp);
}

}  // namespace sim::outlook::host
