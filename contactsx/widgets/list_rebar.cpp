/*
 * Subclasses a rebar so that its chevron opens a popup with the band toolbar's buttons that do not
 * fit. The chevron notice reaches CListReBar::Handle reflected; Chevron works out the visible area
 * and the anchor, and the popup's Show builds a new toolbar from them. Commands travel from that
 * toolbar through the popup to the rebar's parent. Both window procedures find their object
 * through a window property, so it has to be in place while messages are handled. The popup is
 * created at the first press and then reused.
 */
#include "contactsx/widgets/list_rebar.h"

#include <string>
#include <vector>

#include "kit/controls/call_depth.h"
#include "kit/controls/control_base.h"

namespace Controls {
namespace {

// One name serves both kinds of window. Properties belong to a single window, so the rebar and the
// popup do not disturb each other, and each procedure casts to its own class.
const wchar_t kSelfProperty[] = L"TolvoListReBar";
const wchar_t kPopupClass[] = L"TolvoChevronDropdown";

// The popup's texts, by string index: 0 is a filler with the text of 1.
const wchar_t* const kButtonKeys[] = {
    L"sMAIN_TOOLBAR_QAF",  L"sMAIN_TOOLBAR_QAF",         L"sMAIN_TOOLBAR_SEARCH", L"LNGTOLVOCONFERENCE",
    L"sMAIN_TOOLBAR_CHAT", L"sMAIN_TOOLBAR_SMS",         L"sTOOLBAR_HINT_SENDFILE", L"sBUDDYMENU_VOICEMAIL",
    L"sMAIN_TOOLBAR_GETUSERINFO", L"LNGSENDINVITATION", L"sMAINMENU_FILE_OPTIONS"};

// The copy belongs to the caller and can be destroyed without touching the band toolbar's images.
// A toolbar without such a list gives null.
HIMAGELIST Duplicate(HWND toolbar, UINT message) {
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, message, 0, 0));
    return list ? ImageList_Duplicate(list) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The popup

CListChevronDropdown::~CListChevronDropdown() {
    // Destroying the window runs WM_NCDESTROY before the call returns, which clears window_ and
    // toolbar_. DropToolbar then has just the image lists left to free.
    if (window_) DestroyWindow(window_);
    DropToolbar();
}

bool CListChevronDropdown::Create(HWND owner, HWND command_window, TCX::IMaster* master, HINSTANCE resources) {
    command_window_ = command_window;
    master_ = master;
    resources_ = resources;
    WNDCLASSEXW klass{};
    klass.cbSize = sizeof klass;
    // The class is registered once per module; later popups find it. The structure is reset before
    // it is filled, so nothing from the failed query remains.
    if (!GetClassInfoExW(resources, kPopupClass, &klass)) {
        klass = WNDCLASSEXW{};
        klass.cbSize = sizeof klass;
        klass.style = CS_HREDRAW | CS_VREDRAW;
        klass.lpfnWndProc = &CListChevronDropdown::Proc;
        klass.hInstance = resources;
        klass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        klass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        klass.lpszClassName = kPopupClass;
        if (!RegisterClassExW(&klass)) return false;
    }
    // The last argument brings the object to Proc, which needs it in WM_NCCREATE, before this call
    // has returned. The size of 0 is replaced in Show.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kPopupClass, L"", WS_POPUP | WS_DLGFRAME, 0, 0, 0, 0, owner, nullptr,
                              resources, this);
    return window_ != nullptr;
}

void CListChevronDropdown::DropToolbar() {
    // The toolbar goes before the lists it draws from, since a toolbar does not free its image
    // lists itself. IsWindow covers one that has already gone.
    if (toolbar_ && IsWindow(toolbar_)) DestroyWindow(toolbar_);
    toolbar_ = nullptr;
    for (HIMAGELIST* list : {&normal_, &hot_, &disabled_}) {
        if (*list) ImageList_Destroy(*list);
        *list = nullptr;
    }
}

void CListChevronDropdown::Hide() {
    if (window_) ShowWindow(window_, SW_HIDE);
}

// Starts from an empty toolbar at every opening, so changes in the band's buttons, states and
// images are picked up. Returns false, with the popup hidden, when there is nothing to show. The
// visible rectangle is in the band toolbar's coordinates, the anchor in screen coordinates.
bool CListChevronDropdown::Show(HWND band_toolbar, const RECT& visible, POINT anchor) {
    DropToolbar();
    toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                               WS_CHILD | TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS |
                                   CCS_NODIVIDER | CCS_NORESIZE,
                               0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kToolbarId)),
                               resources_, nullptr);
    if (!toolbar_) return false;
    // Must come before any button is added; the toolbar uses the size to tell which version of the
    // structure it gets.
    SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    normal_ = Duplicate(band_toolbar, TB_GETIMAGELIST);
    hot_ = Duplicate(band_toolbar, TB_GETHOTIMAGELIST);
    disabled_ = Duplicate(band_toolbar, TB_GETDISABLEDIMAGELIST);
    SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(normal_));
    SendMessageW(toolbar_, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(hot_));
    SendMessageW(toolbar_, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(disabled_));

    // The labels, through the owner's translator; those that translate go in one block.
    bool labelled = false;
    if (master_) {
        std::wstring block;
        bool all = true;
        for (const wchar_t* key : kButtonKeys) {
            const std::wstring text = master_->GetTranslator().Translate(key);
            // The block ends at the first empty string, so one missing translation would cut off
            // the rest. In that case no strings are added and the buttons stay without labels.
            all = all && !text.empty();
            block += text;
            block += L'\0';
        }
        block += L'\0';
        labelled = all && SendMessageW(toolbar_, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(block.c_str())) >= 0;
    }

    const int count = static_cast<int>(SendMessageW(band_toolbar, TB_BUTTONCOUNT, 0, 0));
    // "number" counts the band's buttons without separators, fitting ones included, because it
    // also selects the label. "added" counts what was copied, separators included.
    int number = 0, added = 0, hidden_added = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (!SendMessageW(band_toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) continue;
        if (button.fsStyle & BTNS_SEP) {
            // A separator is copied only after something else, so the popup does not begin with
            // one.
            if (added > 0) {
                SendMessageW(toolbar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
                ++added;
            }
            continue;
        }
        ++number;
        RECT item{};
        SendMessageW(band_toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
        // A button needs four pixels to spare: with a visible width of 200, one ending at 197
        // counts as 201 and goes to the popup.
        item.right += 4;
        const bool inside = item.left >= visible.left && item.top >= visible.top && item.right <= visible.right &&
                            item.bottom <= visible.bottom;
        if (inside) continue;
        // The new toolbar's strings are numbered from 0 in key order, so the first button takes
        // text 1, past the filler. -1 means no text.
        button.iString = labelled ? number : -1;
        if (button.fsState & TBSTATE_HIDDEN) ++hidden_added;
        SendMessageW(toolbar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
        ++added;
    }
    // Hidden buttons alone do not justify a popup.
    if (added == 0 || added == hidden_added) {
        Hide();
        return false;
    }
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
    RECT rows{};
    // Asks for one row more than there are visible entries, to get one button per row; TRUE
    // permits more rows than requested. Three entries with one hidden ask for 3 rows. The toolbar
    // reports the resulting size in "rows".
    SendMessageW(toolbar_, TB_SETROWS, MAKEWPARAM(added + 1 - hidden_added, TRUE), reinterpret_cast<LPARAM>(&rows));
    SIZE size{rows.right - rows.left, rows.bottom - rows.top};
    if (size.cx == 0) {
        SIZE max{};
        SendMessageW(toolbar_, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&max));
        size.cx = max.cx;
    }
    RECT frame{0, 0, size.cx, size.cy};
    // Grows the toolbar's size by the popup's border, so that the client area fits it exactly.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int x = anchor.x, y = anchor.y;
    const int screen_x = GetSystemMetrics(SM_CXSCREEN), screen_y = GetSystemMetrics(SM_CYSCREEN);
    // Moves the popup back by the part that would stick out. At x 1900 with width 150 on a screen
    // of 1920 it overshoots by 130 and goes to 1770.
    if (x + width > screen_x) x -= x + width - screen_x;
    if (y + height > screen_y) y -= y + height - screen_y;
    SetWindowPos(window_, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
    SetWindowPos(toolbar_, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The popup needs the focus to receive Escape and to get the WM_KILLFOCUS that closes it.
    SetFocus(window_);
    return true;
}

LRESULT CALLBACK CListChevronDropdown::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    kit::controls::CallDepth depth;
    if (message == WM_NCCREATE)
        SetPropW(window, kSelfProperty, reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    auto* self = static_cast<CListChevronDropdown*>(GetPropW(window, kSelfProperty));
    // Messages that arrive before WM_NCCREATE find no property and get the default handling.
    if (!self || (self->window_ && self->window_ != window)) return DefWindowProcW(window, message, wparam, lparam);
    // CreateWindowExW has not returned yet during the first messages, so the handle is stored here
    // for Handle to use.
    if (!self->window_) self->window_ = window;
    return self->Handle(message, wparam, lparam);
}

LRESULT CListChevronDropdown::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
            // The message is passed on unchanged and its result goes back to the toolbar, which
            // needs the answer to some notifications.
            return command_window_ ? SendMessageW(command_window_, message, wparam, lparam) : 0;
        // wparam is the window gaining the focus. It is null when that is not a window of this
        // thread, and the popup closes then as well.
        case WM_KILLFOCUS:
            // A press on the popup's own toolbar keeps it open until the command is out.
            if (reinterpret_cast<HWND>(wparam) != toolbar_) ShowWindow(window_, SW_HIDE);
            return 0;
        case WM_KEYDOWN:
            if (wparam == VK_ESCAPE) {
                ShowWindow(window_, SW_HIDE);
                return 0;
            }
            break;
        case WM_NCDESTROY: {
            RemovePropW(window_, kSelfProperty);
            // The handle is kept in a local because the default procedure still needs it after the
            // member is cleared. The child toolbar is already destroyed by now; its image lists
            // wait for DropToolbar.
            HWND window = window_;
            window_ = nullptr;
            toolbar_ = nullptr;
            return DefWindowProcW(window, message, wparam, lparam);
        }
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

// ---------------------------------------------------------------------------------------
// The rebar

CListReBar::~CListReBar() { Destroy(); }

bool CListReBar::Create(HWND parent, UINT id, HINSTANCE resources) {
    // Makes a repeated call start afresh instead of losing the earlier window.
    Destroy();
    resources_ = resources;
    // Placed by its owner: without CCS_NORESIZE a rebar moves itself to its parent's top
    // edge at full width whenever its bands change.
    window_ = CreateWindowExW(0, REBARCLASSNAMEW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CCS_NORESIZE, 0,
                              0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), resources, nullptr);
    if (!window_) return false;
    // Set before the procedure is replaced: a message reaching Proc without the property would go
    // to DefWindowProcW and miss the rebar's own handling.
    SetPropW(window_, kSelfProperty, this);
    base_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CListReBar::Proc)));
    return true;
}

void CListReBar::Destroy() {
    dropdown_.reset();
    if (window_) {
        // The original procedure is put back first, so the messages of the destruction go straight
        // to the rebar and not through an object being torn down. Without a window the method does
        // nothing more than drop the popup.
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_proc_));
        RemovePropW(window_, kSelfProperty);
        DestroyWindow(window_);
    }
    window_ = nullptr;
}

LRESULT CALLBACK CListReBar::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    kit::controls::CallDepth depth;
    auto* self = static_cast<CListReBar*>(GetPropW(window, kSelfProperty));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    return self->Handle(message, wparam, lparam);
}

LRESULT CListReBar::Default(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(base_proc_, window_, message, wparam, lparam);
}

LRESULT CListReBar::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case kit::controls::reflected(WM_NOTIFY): {
            const auto* header = reinterpret_cast<const NMHDR*>(lparam);
            // The larger structure is read only after the code has confirmed it; other reflected
            // notices are answered with 0.
            if (header->code == RBN_CHEVRONPUSHED) Chevron(*reinterpret_cast<const NMREBARCHEVRON*>(lparam));
            return 0;
        }
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window_, &client);
            // The rebar's own erasing still follows through Default, on top of this fill.
            FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
            break;
        }
        case WM_COMMAND:
        case WM_NOTIFY:
            // The band toolbar's commands and tips belong to the list control.
            if (message == WM_COMMAND ? lparam != 0 : reinterpret_cast<NMHDR*>(lparam)->hwndFrom != window_)
                return SendMessageW(GetParent(window_), message, wparam, lparam);
            break;
        // Reached when the window is destroyed from outside, for example with its parent. Default
        // uses window_, so the member is cleared afterwards; a later Destroy then finds nothing
        // left to do.
        case WM_NCDESTROY: {
            dropdown_.reset();
            const LRESULT result = Default(message, wparam, lparam);
            RemovePropW(window_, kSelfProperty);
            window_ = nullptr;
            return result;
        }
    }
    return Default(message, wparam, lparam);
}

void CListReBar::Chevron(const NMREBARCHEVRON& notice) {
    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_CHILD;
    if (!SendMessageW(window_, RB_GETBANDINFOW, notice.uBand, reinterpret_cast<LPARAM>(&band)) || !band.hwndChild)
        return;
    RECT rect{};
    SendMessageW(window_, RB_GETRECT, notice.uBand, reinterpret_cast<LPARAM>(&rect));
    // The chevron takes its width from the band: 300 wide with a chevron of 12 leaves 288 for
    // buttons.
    RECT visible{0, 0, (rect.right - rect.left) - (notice.rc.right - notice.rc.left), rect.bottom - rect.top};
    // The popup opens below the chevron's lower left corner, converted from the rebar's to screen
    // coordinates.
    POINT anchor{notice.rc.left, notice.rc.bottom};
    ClientToScreen(window_, &anchor);
    if (!dropdown_) {
        dropdown_ = std::make_unique<CListChevronDropdown>();
        // The popup keeps the master and the command window given here, so later changes to them
        // do not reach an existing popup. After a failure the object is dropped and the next press
        // tries again.
        if (!dropdown_->Create(window_, GetParent(window_), master, resources_)) {
            dropdown_.reset();
            return;
        }
    }
    dropdown_->Show(band.hwndChild, visible, anchor);
}

}  // namespace Controls
