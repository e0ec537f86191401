/*
 * Builds and runs a modal dialog that hosts COM property pages as tabs. show_property_frame
 * creates and sites each page, then hands the usable ones to PropertyFrame, whose show() runs the
 * dialog loop. dialog_proc lays out the controls once, and select() activates a page the first
 * time its tab comes up. Changes flow back through PageSite to the Apply button, and OK or Apply
 * flows down through apply_all. The sites must be detached before the frame ends, because a page
 * may hold its site longer.
 */
#include "kit/controls/property_frame.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "kit/com/com_ptr.h"
#include "kit/com/guard.h"
#include "kit/com/object.h"

namespace kit::controls {
namespace {

constexpr int kApplyId = 0x3021;
constexpr int kTabId = 0x3020;
// Pixels, used as they stand by create_controls for both the child windows and the client area.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// The strings a page returns from GetPageInfo come from the COM task allocator, so plain delete
// would be the wrong way to free them.
struct TaskMemFree {
    void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};
using TaskText = std::unique_ptr<wchar_t, TaskMemFree>;

class PropertyFrame;

// The site of one page: tells the frame when the page became dirty. The page may keep it
// past the frame, so it reaches the frame only until detach().
class PageSite : public kit::com::ObjectRoot<PageSite>, public IPropertyPageSite {
public:
    using Interfaces = kit::com::InterfaceList<IPropertyPageSite>;

    explicit PageSite(LCID locale) : locale_(locale) {}

    // Null is the detached state: show() passes it once the loop has ended, and status changes
    // after that are accepted and dropped.
    void attach(PropertyFrame* frame) noexcept { frame_ = frame; }

    STDMETHODIMP OnStatusChange(DWORD flags) override;
    STDMETHODIMP GetLocaleID(LCID* locale) override {
        if (!locale) return E_POINTER;
        *locale = locale_;
        return S_OK;
    }
    // The out pointer is cleared even though the call fails, so a caller never reads an
    // uninitialised pointer.
    STDMETHODIMP GetPageContainer(IUnknown** container) override {
        if (container) *container = nullptr;
        return E_NOTIMPL;
    }
    // S_FALSE tells the page that the frame did not use the key.
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

private:
    // Not owned; null before show() attaches the frame and after it detaches it.
    PropertyFrame* frame_ = nullptr;
    LCID locale_;
};

class PropertyFrame {
public:
    // One tab. The frame holds the page and its site until it is destroyed, and the size feeds the
    // shared tab area in create_controls.
    struct Page {
        kit::com::ComPtr<IPropertyPage> page;
        kit::com::ComPtr<PageSite> site;
        std::wstring title;
        SIZE size{};
        // True from a successful Activate until deactivate_all; only active pages are shown,
        // hidden, asked to apply or deactivated.
        bool active = false;
    };

    PropertyFrame(std::wstring caption, std::vector<Page> pages) : caption_(std::move(caption)), pages_(std::move(pages)) {}

    // Runs the frame's modal loop; afterwards the pages hold no objects and no site.
    HRESULT show(HWND owner);
    // Does nothing without a window, so a page that reports a change after WM_DESTROY has no
    // effect.
    void page_dirty() {
        if (window_) EnableWindow(GetDlgItem(window_, kApplyId), TRUE);
    }

private:
    static INT_PTR CALLBACK dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void create_controls();
    void select(size_t index);
    bool apply_all();
    void deactivate_all();

    std::wstring caption_;
    std::vector<Page> pages_;
    HWND window_ = nullptr;
    HWND tab_ = nullptr;
    // The tab control's display area in client coordinates of the frame; select() gives it to each
    // page's Activate.
    RECT page_rect_{};
    // Indexes pages_ without a check in select(), which holds because show_property_frame never
    // builds a frame with no pages.
    size_t current_ = 0;
};

STDMETHODIMP PageSite::OnStatusChange(DWORD flags) {
    if (frame_ && (flags & PROPPAGESTATUS_DIRTY)) frame_->page_dirty();
    return S_OK;
}

// An empty modal dialog in the shell's dialog font; the controls are made at WM_INITDIALOG.
std::vector<WORD> frame_template() {
    // The header takes 18 bytes, so 9 words. Zero fill leaves the control count at 0, and position
    // and size are set later by create_controls.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    // Set before any push_back, since growing the vector may move its storage and leave the header
    // pointer dangling. DS_SETFONT is what makes the dialog manager expect a point size and a face
    // name after the title.
    header->style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header->dwExtendedStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    words.push_back(0);  // no title yet
    words.push_back(8);  // point size
    for (const wchar_t* c = L"MS Shell Dlg"; *c; ++c) words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
    return words;
}

// Made with no size; the caller positions it once the layout is known. For a child window the menu
// argument carries the control id, which GetDlgItem and WM_COMMAND use later.
HWND make_child(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style, int id, HFONT font) {
    HWND child = CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

HRESULT PropertyFrame::show(HWND owner) {
    for (Page& page : pages_) page.site->attach(this);
    const std::vector<WORD> words = frame_template();
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner,
                                &PropertyFrame::dialog_proc, reinterpret_cast<LPARAM>(this));
    // Read at once, because the calls into the pages below may overwrite the thread's last error.
    const DWORD error = result == -1 ? GetLastError() : 0;
    for (Page& page : pages_) {
        // Detached first, so that nothing a page reports while it lets go of its objects and site
        // can reach the frame.
        page.site->attach(nullptr);
        page.page->SetObjects(0, nullptr);
        page.page->SetPageSite(nullptr);
    }
    return result == -1 ? HRESULT_FROM_WIN32(error) : S_OK;
}

void PropertyFrame::create_controls() {
    SetWindowTextW(window_, (caption_.empty() ? std::wstring(L"Properties") : caption_ + L" Properties").c_str());
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    // The page dialogs become siblings of the tab control, so it must clip them or it would paint
    // over them.
    tab_ = make_child(window_, WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS, kTabId, font);
    LONG width = 0, height = 0;
    for (size_t i = 0; i < pages_.size(); ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = pages_[i].title.data();
        // The tabs go in before the rectangle is adjusted below, because the height of the tab row
        // is part of that calculation.
        SendMessageW(tab_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        width = std::max(width, pages_[i].size.cx);
        height = std::max(height, pages_[i].size.cy);
    }
    // The tab control around the largest page, at the margin.
    RECT tab{0, 0, width, height};
    // TRUE turns a display area into the window rectangle around it. If 0,0,300,200 grows to
    // -4,-24,304,204, the shift is 11 and 31 and the control lands at 7,7,315,235. The later call
    // with FALSE goes the other way and gives the area left for the pages.
    TabCtrl_AdjustRect(tab_, TRUE, &tab);
    OffsetRect(&tab, kMargin - tab.left, kMargin - tab.top);
    MoveWindow(tab_, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top, FALSE);
    page_rect_ = tab;
    TabCtrl_AdjustRect(tab_, FALSE, &page_rect_);

    // OK, Cancel and Apply below it at the right.
    const int top = tab.bottom + kMargin;
    // Three buttons and two gaps take 237 pixels. With the tab's right edge at 307 the buttons
    // start at 70, 151 and 232, and the last one ends at 307, flush with the tab.
    int left = tab.right - 3 * kButtonWidth - 2 * kButtonGap;
    const struct {
        int id;
        const wchar_t* text;
        DWORD style;
    } buttons[] = {{IDOK, L"OK", BS_DEFPUSHBUTTON}, {IDCANCEL, L"Cancel", BS_PUSHBUTTON}, {kApplyId, L"&Apply", BS_PUSHBUTTON}};
    for (const auto& button : buttons) {
        HWND child = make_child(window_, L"BUTTON", button.text, WS_TABSTOP | button.style, button.id, font);
        MoveWindow(child, left, top, kButtonWidth, kButtonHeight, FALSE);
        left += kButtonWidth + kButtonGap;
    }
    // Stays disabled until a page reports itself dirty through its site.
    EnableWindow(GetDlgItem(window_, kApplyId), FALSE);

    RECT frame{0, 0, std::max<LONG>(tab.right, 3 * kButtonWidth + 2 * kButtonGap + kMargin) + kMargin,
               top + kButtonHeight + kMargin};
    // So far the rectangle is the client area; this adds the caption and borders for the styles
    // the window really has.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    RECT area{};
    HWND owner = GetWindow(window_, GW_OWNER);
    // Without a usable owner rectangle the frame is centred on the work area instead.
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int frame_width = frame.right - frame.left, frame_height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, std::max<LONG>(0, (area.left + area.right - frame_width) / 2),
                 std::max<LONG>(0, (area.top + area.bottom - frame_height) / 2), frame_width, frame_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Brings one page to the front, from a tab click, at start or from apply_all when a page refuses.
// The old page is only hidden, so its unsaved edits survive a change of tab.
void PropertyFrame::select(size_t index) {
    if (index >= pages_.size()) return;
    if (current_ != index && pages_[current_].active) pages_[current_].page->Show(SW_HIDE);
    current_ = index;
    Page& page = pages_[index];
    if (!page.active) {
        // Pages are activated on first use, so one the user never opens costs no window. After a
        // failure active stays false and the next selection tries again.
        page.active = SUCCEEDED(page.page->Activate(window_, &page_rect_, TRUE));
        // The pages lie over the tab control.
        SetWindowPos(tab_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (page.active) page.page->Show(SW_SHOW);
    // Needed when the change did not come from a click on the tab. TCM_SETCURSEL sends no
    // TCN_SELCHANGE, so this does not call back into select().
    if (static_cast<size_t>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0)) != index) SendMessageW(tab_, TCM_SETCURSEL, index, 0);
}

// Applies in tab order and stops at the first refusal. Pages before it stay applied, and the Apply
// button stays as it was.
bool PropertyFrame::apply_all() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& page = pages_[i];
        // The comparison is with S_OK because a clean page answers S_FALSE, which is a success
        // code too.
        if (!page.active || page.page->IsPageDirty() != S_OK) continue;
        if (FAILED(page.page->Apply())) {
            select(i);
            return false;
        }
    }
    EnableWindow(GetDlgItem(window_, kApplyId), FALSE);
    return true;
}

void PropertyFrame::deactivate_all() {
    for (Page& page : pages_) {
        if (page.active) page.page->Deactivate();
        page.active = false;
    }
}

INT_PTR CALLBACK PropertyFrame::dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        auto* frame = reinterpret_cast<PropertyFrame*>(lparam);
        // Messages sent before WM_INITDIALOG find no frame here and fall through to default
        // handling below. The window handle must be stored before create_controls and select,
        // which both work on it.
        SetWindowLongPtrW(window, DWLP_USER, lparam);
        frame->window_ = window;
        frame->create_controls();
        frame->select(0);
        // No focus yet: the dialog takes it when its loop shows it, so that it is never
        // active while still hidden.
        return FALSE;
    }
    auto* frame = reinterpret_cast<PropertyFrame*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!frame) return FALSE;
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
                case IDOK:
                    // The dialog closes only when every dirty page accepted its Apply.
                    if (frame->apply_all()) EndDialog(window, IDOK);
                    return TRUE;
                case IDCANCEL:
                    // Drops edits not yet applied; what an earlier Apply wrote stays written.
                    EndDialog(window, IDCANCEL);
                    return TRUE;
                case kApplyId:
                    frame->apply_all();
                    return TRUE;
            }
            return FALSE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lparam);
            if (header->hwndFrom == frame->tab_ && header->code == TCN_SELCHANGE)
                frame->select(static_cast<size_t>(SendMessageW(frame->tab_, TCM_GETCURSEL, 0, 0)));
            return FALSE;
        }
        // The parent gets WM_DESTROY while its child windows still exist, so each page can still
        // take down its own dialog in Deactivate.
        case WM_DESTROY:
            frame->deactivate_all();
            frame->window_ = nullptr;
            return FALSE;
    }
    return FALSE;
}

}  // namespace

HRESULT show_property_frame(HWND owner, const std::wstring& caption, const std::vector<IUnknown*>& objects,
                            const std::vector<CLSID>& pages, LCID locale) {
    if (pages.empty() || objects.empty()) return E_INVALIDARG;
    return kit::com::guarded([&]() -> HRESULT {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
        InitCommonControlsEx(&classes);
        // A copy, because SetObjects takes a pointer to non-const elements.
        std::vector<IUnknown*> given = objects;
        std::vector<PropertyFrame::Page> made;
        HRESULT first_failure = S_OK;
        // Keeps only the first failure, which is returned if no page at all could be made.
        auto note = [&](HRESULT hr) {
            if (SUCCEEDED(first_failure)) first_failure = hr;
        };
        for (const CLSID& id : pages) {
            PropertyFrame::Page page;
            HRESULT hr = CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page.page.put_void());
            if (FAILED(hr)) {
                note(hr);
                continue;
            }
            hr = kit::com::ComObject<PageSite>::create(IID_IPropertyPageSite, page.site.put_void(), locale);
            if (FAILED(hr)) return hr;
            // The site comes first, so the page already has it when it receives its objects.
            page.page->SetPageSite(page.site.get());
            hr = page.page->SetObjects(static_cast<ULONG>(given.size()), given.data());
            PROPPAGEINFO info{};
            info.cb = sizeof info;
            if (SUCCEEDED(hr)) hr = page.page->GetPageInfo(&info);
            // Takes ownership on success and failure alike, so the strings are freed on every
            // path. Fields the page left null need no free.
            TaskText title(info.pszTitle), doc(info.pszDocString), help(info.pszHelpFile);
            if (FAILED(hr)) {
                // The page is being left out, so it must give up its reference to the site.
                page.page->SetPageSite(nullptr);
                note(hr);
                continue;
            }
            page.title = title ? title.get() : L"";
            page.size = info.size;
            made.push_back(std::move(page));
        }
        if (made.empty()) return first_failure;

        // The pages move into the frame, which lives on this stack until its modal loop ends.
        PropertyFrame frame(caption, std::move(made));
        return frame.show(owner);
    });
}

}  // namespace kit::controls
