/*
 * Builds a check box, an option button and a heading whose captions are drawn by a hosted
 * ButtonPlus control. Each create nests container windows and puts a CaptionButton in the
 * innermost; the first two also place a native button in the body and subclass it. The native
 * button holds the state, and mouse, keys and put_Value reach it through set_checked or
 * set_selected, which raise Click on a change. Some callers raise Click once more themselves, so
 * the number of Clicks depends on the path taken. Call create successfully before the other
 * methods, because they use the windows it makes.
 */
#include "shared/dialogs/caption_controls.h"

#include <olectl.h>

#include "kit/com/variant.h"
#include "kit/forms/form_control.h"
#include "kit/forms/twips.h"

namespace shared::dialogs {

using kit::com::Variant;
using kit::forms::twips_rect;
using kit::forms::twips_to_pixels;

namespace {

const wchar_t kButtonProgId[] = L"ButtonPlusCtl.ButtonPlus";
// The window property in which a native button keeps the pointer to its owner, for the static
// window procedures.
const wchar_t kOwnerProperty[] = L"TolvoCaptionControl";
constexpr long kWhite = 0xFFFFFF;

RECT relative(long left, long top, long width, long height) { return twips_rect(left, top, width, height); }

// Tab is left out so that it still reaches the button's own procedure. One comparison serves all
// three messages, since the tab character in WM_CHAR has the same value, 9, as VK_TAB.
bool is_key(UINT message, WPARAM key) {
    return (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && key != VK_TAB;
}

}  // namespace

// ---- CaptionButton

bool CaptionButton::create(kit::controls::ContainerWindow& area, const RECT& twips) {
    // The edges become a position and a size: the check box's {-48, 50, 6504, 350} gives left -48,
    // top 50, width 6552, height 300.
    const RECT pixels = relative(twips.left, twips.top, twips.right - twips.left, twips.bottom - twips.top);
    return SUCCEEDED(area.container().add(kButtonProgId, L"btnLabel", pixels, &site_)) && site_;
}

// Reads as empty until create has made the site; put and move do nothing in that state.
std::wstring CaptionButton::text(const wchar_t* property) const {
    return site_ ? kit::forms::FormControl(L"btnLabel", L"ButtonPlus", site_).text(property) : std::wstring();
}

void CaptionButton::put(const wchar_t* property, const Variant& value) const {
    if (site_) kit::forms::FormControl(L"btnLabel", L"ButtonPlus", site_).put(property, value);
}

HWND CaptionButton::window() const { return site_ ? site_->control_window() : nullptr; }

void CaptionButton::move(const RECT& pixels) const {
    if (site_) site_->move(pixels);
}

// ---- zuscCheckbox

bool zuscCheckbox::create(HWND parent, long left, long top, long width, long height) {
    // The handlers and the window property keep this pointer, so the object must stay at its
    // address while the windows live.
    auto on_body = [this](UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
        if (message == WM_COMMAND && reinterpret_cast<HWND>(lparam) == check_ && HIWORD(wparam) == BN_CLICKED) {
            // A click on the small box.
            set_checked(!Value());
            return true;
        }
        // Once WhiteBG is set, the native button paints its background with this brush. The brush
        // is a member because it must outlive the message.
        if ((message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC) && white_) {
            SetBkColor(reinterpret_cast<HDC>(wparam), RGB(255, 255, 255));
            result = reinterpret_cast<LRESULT>(white_brush_.get());
            return true;
        }
        return false;
    };
    if (!body_.create(parent, relative(left, top, width, height), WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, on_body))
        return false;
    const RECT box = relative(60, 75, 210, 240);
    // BS_CHECKBOX does not change its own mark when clicked; it only notifies body_, whose handler
    // above sets it.
    check_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, box.left, box.top,
                             box.right - box.left, box.bottom - box.top, body_.handle(), nullptr, nullptr, nullptr);
    if (!check_) return false;
    // Set before the procedure is replaced, so check_proc finds its owner from the first message
    // on.
    SetPropW(check_, kOwnerProperty, this);
    check_default_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(check_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&zuscCheckbox::check_proc)));
    // The caption area takes any mouse button and flips the box.
    auto on_caption = [this](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
            flip();
            return true;
        }
        return false;
    };
    if (!picture1_.create(body_.handle(), relative(270, -30, 6135, 270), WS_VISIBLE | WS_CLIPCHILDREN, on_caption))
        return false;
    const RECT inner = relative(0, -30, 6495, 360);
    // Disabled, so that a mouse press over the caption goes to its parent picture1_, whose handler
    // flips the box.
    if (!picture2_.create(picture1_.handle(), inner, WS_CHILD | WS_VISIBLE | WS_DISABLED)) return false;
    if (!label_.create(picture2_, RECT{-48, 50, -48 + 6552, 50 + 300})) return false;
    label_.put(L"BackStyle", Variant(0L));
    label_.put(L"BorderStyle", Variant(0L));
    label_.put(L"Appearance", Variant(0L));
    label_.put(L"UseVisualStyles", Variant(false));
    label_.put(L"FocusStyle", Variant(0L));
    label_.put(L"CaptionAlignment", Variant(0L));
    label_.put(L"Alignment", Variant(0L));
    label_.put(L"Caption", Variant(L""));
    // The sizes used above are only starting values; this fits the caption area to the size asked
    // for.
    resize(width, height);
    return true;
}

void zuscCheckbox::raise_click() const {
    if (Click) Click();
}

// The native button is the only place where the state is kept.
bool zuscCheckbox::Value() const { return SendMessageW(check_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void zuscCheckbox::set_checked(bool checked) {
    // Setting the state it already has raises no Click here. BM_SETCHECK sends no BN_CLICKED, so a
    // change has to raise Click by hand.
    if (Value() == checked) return;
    SendMessageW(check_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    raise_click();
}

// The state always changes here, so Click comes twice: from set_checked and from the line after
// it.
void zuscCheckbox::flip() {
    set_checked(!Value());
    raise_click();
}

// Raises Click even when nothing changes: once for the same value, twice for a new one.
void zuscCheckbox::put_Value(bool value) {
    set_checked(value);
    raise_click();
}

std::wstring zuscCheckbox::Caption() const { return label_.text(L"Caption"); }
void zuscCheckbox::put_Caption(const std::wstring& caption) { label_.put(L"Caption", Variant(caption)); }

bool zuscCheckbox::Enabled() const { return IsWindowEnabled(check_) != FALSE; }

// The caption and the box are separate windows, so each is switched; Enabled reads the box.
void zuscCheckbox::put_Enabled(bool enabled) {
    label_.put(L"Enabled", Variant(enabled));
    EnableWindow(check_, enabled);
}

// Compares as text, because CaptionButton reads properties as strings: white, 0xFFFFFF, is
// "16777215".
bool zuscCheckbox::WhiteBG() const { return label_.text(L"BackColor") == std::to_wstring(kWhite); }

void zuscCheckbox::put_WhiteBG(bool white) {
    // False is ignored, so a control that has turned white stays white.
    if (!white) return;
    white_ = true;
    if (!white_brush_) white_brush_.reset(CreateSolidBrush(RGB(255, 255, 255)));
    label_.put(L"BackColor", Variant(kWhite));
    picture1_.set_back_colour(RGB(255, 255, 255));
    // Works on a copy of the ambient values with only the back colour changed, so the others keep
    // what they had; the DISPID names the one that changed.
    picture2_.container().set_ambient(
        [&] {
            auto ambient = picture2_.container().ambient();
            ambient.back_colour = kWhite;
            return ambient;
        }(),
        DISPID_AMBIENT_BACKCOLOR);
    body_.set_back_colour(RGB(255, 255, 255));
    SetWindowLongPtrW(check_, GWL_STYLE, GetWindowLongPtrW(check_, GWL_STYLE) | BS_FLAT);
    // Repaints the box, which then asks for its colours again and gets the white brush.
    InvalidateRect(check_, nullptr, TRUE);
}

// At 15 twips a pixel, 3000 by 300 twips gives left 18 and top -2, so w = 200 - 18 = 182 and h =
// 20 + 2 = 22. The negative top is subtracted, which makes the area taller than the control.
void zuscCheckbox::resize(long width, long height) {
    const long left = twips_to_pixels(270, true), top = twips_to_pixels(-30, false);
    const long w = twips_to_pixels(width, true) - left, h = twips_to_pixels(height, false) - top;
    SetWindowPos(picture1_.handle(), nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // The offset applies a second time, relative to picture1_, so picture2_ starts 4 pixels above
    // the body in that example.
    SetWindowPos(picture2_.handle(), nullptr, 0, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // 240 * 15 / 100 is 36 twips, a fixed shift that does not follow the height. The label keeps
    // the full h, so its lower edge passes that of picture2_, which clips it.
    const long label_top = twips_to_pixels(240 * 15 / 100, false);
    label_.move(RECT{0, label_top, w, label_top + h});
}

LRESULT CALLBACK zuscCheckbox::check_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = static_cast<zuscCheckbox*>(GetPropW(window, kOwnerProperty));
    // Without the property there is no owner to ask, as after WM_NCDESTROY.
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    if (is_key(message, wparam)) {
        // Any key flips the box once, when it goes down.
        if (message == WM_KEYDOWN) self->flip();
        // The key messages stop here. If Space reached the button, it would also send BN_CLICKED
        // and change the mark again.
        return 0;
    }
    // The last message a window gets. The pointer was read above, so the saved procedure can still
    // be called below.
    if (message == WM_NCDESTROY) RemovePropW(window, kOwnerProperty);
    return CallWindowProcW(self->check_default_, window, message, wparam, lparam);
}

// ---- zuscOption

bool zuscOption::create(HWND parent, long left, long top, long width, long height) {
    auto on_body = [this](UINT message, WPARAM wparam, LPARAM lparam, LRESULT&) {
        if (message == WM_COMMAND && reinterpret_cast<HWND>(lparam) == option_ && HIWORD(wparam) == BN_CLICKED) {
            // A click only selects; clicking an option that is already selected changes nothing
            // and raises no Click.
            set_selected(true);
            return true;
        }
        return false;
    };
    if (!body_.create(parent, relative(left, top, width, height), WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, on_body))
        return false;
    const RECT button = relative(0, 120, 255, 255);
    // BS_RADIOBUTTON neither sets its own mark nor clears its neighbours: the handler above sets
    // it, and other options in a group are left to the caller.
    option_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, button.left,
                              button.top, button.right - button.left, button.bottom - button.top, body_.handle(),
                              nullptr, nullptr, nullptr);
    if (!option_) return false;
    // As for the check box, the owner is stored before option_proc can receive a message.
    SetPropW(option_, kOwnerProperty, this);
    option_default_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(option_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&zuscOption::option_proc)));
    if (!picture1_.create(body_.handle(), relative(240, 0, 6630, 465), WS_CHILD | WS_VISIBLE | WS_DISABLED))
        return false;
    if (!label_.create(picture1_, RECT{0, 0, 6555, 435})) return false;
    label_.put(L"BackStyle", Variant(0L));
    label_.put(L"BorderStyle", Variant(0L));
    label_.put(L"UseVisualStyles", Variant(false));
    label_.put(L"CaptionAlignment", Variant(3L));
    label_.put(L"Caption", Variant(L""));
    resize(width);
    return true;
}

void zuscOption::raise_click() const {
    if (Click) Click();
}

bool zuscOption::Value() const { return SendMessageW(option_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Only going from clear to selected raises Click; clearing is silent.
void zuscOption::set_selected(bool selected) {
    const bool was = Value();
    SendMessageW(option_, BM_SETCHECK, selected ? BST_CHECKED : BST_UNCHECKED, 0);
    if (selected && !was) raise_click();
}

void zuscOption::put_Value(bool value) {
    set_selected(value);
    // Reads the state again after set_selected: true on a clear option gives two Clicks, true on a
    // selected one gives one, and false gives none. A Click handler that clears the option
    // prevents the second.
    if (Value()) raise_click();
}

std::wstring zuscOption::Caption() const { return label_.text(L"Caption"); }
void zuscOption::put_Caption(const std::wstring& caption) { label_.put(L"Caption", Variant(caption)); }

bool zuscOption::Enabled() const { return IsWindowEnabled(option_) != FALSE; }

void zuscOption::put_Enabled(bool enabled) {
    label_.put(L"Enabled", Variant(enabled));
    EnableWindow(option_, enabled);
}

void zuscOption::resize(long width) {
    const long left = twips_to_pixels(240, true);
    const long w = twips_to_pixels(width, true) - left;
    RECT r;
    GetClientRect(picture1_.handle(), &r);
    // Only the width changes: the height is the present client height, and SWP_NOMOVE makes the
    // zeros for the position count for nothing. At 15 twips a pixel, 3000 twips gives w = 200 - 16
    // = 184.
    SetWindowPos(picture1_.handle(), nullptr, 0, 0, w, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    label_.move(RECT{0, 0, w, twips_to_pixels(435, false)});
}

LRESULT CALLBACK zuscOption::option_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = static_cast<zuscOption*>(GetPropW(window, kOwnerProperty));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    if (is_key(message, wparam)) {
        // Any key flips the button, then raises Click.
        if (message == WM_KEYDOWN) {
            // Unlike a mouse click, a key can also clear the option. Selecting raises Click twice,
            // here and on the next line; clearing raises it once, from the next line alone.
            self->set_selected(!self->Value());
            self->raise_click();
        }
        return 0;
    }
    if (message == WM_NCDESTROY) RemovePropW(window, kOwnerProperty);
    return CallWindowProcW(self->option_default_, window, message, wparam, lparam);
}

// ---- zuscHeading

bool zuscHeading::create(HWND parent, long left, long top, long width, long height) {
    // A heading has no native button and no handlers, so it only shows its caption.
    if (!body_.create(parent, relative(left, top, width, height), WS_VISIBLE | WS_CLIPCHILDREN)) return false;
    if (!picture_.create(body_.handle(), relative(0, 0, 5775, 420), WS_CHILD | WS_VISIBLE | WS_DISABLED)) return false;
    if (!holder_.create(picture_, RECT{0, 0, 5775, 420})) return false;
    holder_.put(L"BackStyle", Variant(0L));
    holder_.put(L"BorderStyle", Variant(0L));
    holder_.put(L"Appearance", Variant(0L));
    holder_.put(L"UseVisualStyles", Variant(false));
    holder_.put(L"CaptionAlignment", Variant(3L));
    holder_.put(L"Alignment", Variant(0L));
    // In an OLE colour the high bit marks a system colour index in the low byte:
    // COLOR_APPWORKSPACE, 12, becomes 0x8000000C. The heading therefore takes its colours from the
    // user's Windows settings.
    holder_.put(L"BackColor", Variant(static_cast<unsigned long>(0x80000000UL | COLOR_APPWORKSPACE)));
    holder_.put(L"ForeColor", Variant(static_cast<unsigned long>(0x80000000UL | COLOR_MENU)));
    holder_.put(L"Caption", Variant(L""));
    return true;
}

void zuscHeading::put_Caption(const std::wstring& caption) {
    // The text is kept in the object as well as in the label.
    caption_ = caption;
    holder_.put(L"Caption", Variant(caption));
}

}  // namespace shared::dialogs
