/*
 * Builds a settings page's child window and the controls in it, and holds their objects in the
 * page's own vectors. initialise makes the window first, since the makers here use it as parent,
 * and then lets the derived page make its controls and fill them. Labels, buttons, hosted controls
 * and standard check boxes are also entered in controls_, the list that controls() hands out for
 * translation and that SetCharSet walks. A maker that cannot create its window raises an error, so
 * a reference it returns is usable at once.
 */
#include "dlgsettings/pages/page_base.h"

#include <olectl.h>

#include <algorithm>

#include "dlgsettings/library_state.h"
#include "dlgsettings/settings_form.h"
#include "kit/forms/twips.h"
#include "shared/runtime/fault.h"

namespace dlgsettings {

using kit::com::Variant;
using kit::forms::FormControl;
using kit::forms::twips_rect;

// The window is made without WS_VISIBLE and at 0, 0; the settings form moves it into place and
// shows it once it is finished. False means that this window could not be made, while a control
// that fails raises out of build(). build() must come first, because UserControl_Initialize uses
// the pointers it stores.
bool PageBase::initialise(HWND parent) {
    if (!window_.create(parent, twips_rect(0, 0, 5820, 5200), WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) return false;
    build();
    UserControl_Initialize();
    return true;
}

// Reaches only the controls in controls_. Headings and the dialogs' own check boxes and options
// live in other vectors and keep their character set.
void PageBase::SetCharSet(short charset) {
    for (FormControl* control : controls()) control->set_charset(charset);
}

// The object enters the vector before its window is made, so the page owns it even if creation
// raises. The unique_ptr keeps the returned reference valid when the vector grows.
shared::dialogs::zuscHeading& PageBase::heading(long left, long top, long width, long height) {
    headings_.push_back(std::make_unique<shared::dialogs::zuscHeading>());
    if (!headings_.back()->create(window_.handle(), left, top, width, height))
        shared::raise(E_FAIL, L"The heading could not be made");
    return *headings_.back();
}

// Follows heading() in ownership and failure; visibility is set in a step of its own after
// creation.
shared::dialogs::zuscCheckbox& PageBase::checkbox(long left, long top, long width, long height, bool visible) {
    checkboxes_.push_back(std::make_unique<shared::dialogs::zuscCheckbox>());
    if (!checkboxes_.back()->create(window_.handle(), left, top, width, height))
        shared::raise(E_FAIL, L"The check box could not be made");
    show(checkboxes_.back()->window(), visible);
    return *checkboxes_.back();
}

shared::dialogs::zuscOption& PageBase::option(long left, long top, long width, long height, bool visible) {
    options_.push_back(std::make_unique<shared::dialogs::zuscOption>());
    if (!options_.back()->create(window_.handle(), left, top, width, height))
        shared::raise(E_FAIL, L"The option could not be made");
    show(options_.back()->window(), visible);
    return *options_.back();
}

// `area` is the container's place on the page and `at` is the control's place inside that
// container, so `at` starts from the container's corner. `visible` acts on the container alone,
// which hides the control with it.
FormControl& PageBase::label(const wchar_t* name, const wchar_t* caption, const RECT& area, const RECT& at,
                             bool visible) {
    label_areas_.push_back(std::make_unique<kit::controls::ContainerWindow>());
    auto& container = *label_areas_.back();
    if (!container.create(window_.handle(),
                          twips_rect(area.left, area.top, area.right - area.left, area.bottom - area.top),
                          WS_CHILD | (visible ? WS_VISIBLE : 0)))
        shared::raise(E_FAIL, L"The label could not be made");
    kit::controls::CControlSite* site = nullptr;
    shared::check(container.container().add(L"ButtonPlusCtl.ButtonPlus", name,
                                            twips_rect(at.left, at.top, at.right - at.left, at.bottom - at.top), &site),
                  L"ButtonPlusCtl.ButtonPlus");
    controls_.push_back(std::make_unique<FormControl>(name, L"ButtonPlus", site));
    FormControl& control = *controls_.back();
    // A label starts flat and transparent; button() sets the first two properties again after
    // calling this, so they must stay ahead of its changes.
    control.put(L"BorderStyle", Variant(0L));
    control.put(L"BackStyle", Variant(0L));
    control.put(L"CaptionAlignment", Variant(0L));
    control.put(L"Caption", Variant(caption));
    return control;
}

// A button is a label whose control fills its container: `at` gives the place on the page, and
// place(0, 0, width, height) the same size inside. The parameter is not called `place` as in the
// header, because that name would hide the function called here.
FormControl& PageBase::button(const wchar_t* name, const RECT& at, std::function<void()> click) {
    FormControl& control = label(name, L"", at, place(0, 0, at.right - at.left, at.bottom - at.top));
    control.put(L"BorderStyle", Variant(1L));
    control.put(L"BackStyle", Variant(1L));
    // The event handler takes over `click` by move, so the function lives as long as the
    // subscription and the caller need not keep it.
    control.site()->events().on(DISPID_CLICK, [click = std::move(click)](const kit::controls::EventCall&) {
        settings_form().handler([&] { click(); });
    });
    return control;
}

// Makes two windows, a host at `at` and the control filling it. A system control sends WM_COMMAND
// and its colour requests to its parent, so the host has to be that parent for `handler` to see
// them. The FormControl returned wraps the inner control, not the host.
FormControl& PageBase::hosted_control(const wchar_t* name, const wchar_t* window_class, const wchar_t* text,
                                      DWORD style, const RECT& at, kit::forms::ChildWindow::Handler handler) {
    hosts_.push_back(std::make_unique<kit::forms::ChildWindow>());
    kit::forms::ChildWindow& host = *hosts_.back();
    if (!host.create(window_.handle(), twips_rect(at.left, at.top, at.right - at.left, at.bottom - at.top), WS_VISIBLE,
                     std::move(handler)))
        shared::raise(E_FAIL, L"The control could not be made");
    // The size is read back in pixels from the host instead of being converted from twips again,
    // so rounding cannot leave a gap between the two.
    RECT area;
    GetClientRect(host.handle(), &area);
    HWND control = CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, area.right,
                                   area.bottom, host.handle(), nullptr, nullptr, nullptr);
    if (!control) shared::raise(E_FAIL, L"The control could not be made");
    // A control made with CreateWindowExW draws in the old system font until it is given another.
    // The stock font is shared and must not be deleted.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    controls_.push_back(std::make_unique<FormControl>(name, FormControl::kind_of_window(control), control, true));
    return *controls_.back();
}

// Sits directly on the page without a host. BS_AUTOCHECKBOX flips its own tick on a click, so no
// handler is needed and the state is simply read later with checked().
FormControl& PageBase::standard_checkbox(const wchar_t* name, const wchar_t* caption, const RECT& at, bool visible) {
    const RECT r = twips_rect(at.left, at.top, at.right - at.left, at.bottom - at.top);
    HWND box = CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX | (visible ? WS_VISIBLE : 0),
                               r.left, r.top, r.right - r.left, r.bottom - r.top, window_.handle(), nullptr, nullptr,
                               nullptr);
    if (!box) shared::raise(E_FAIL, L"The check box could not be made");
    controls_.push_back(std::make_unique<FormControl>(name, L"CheckBox", box, true));
    return *controls_.back();
}

// The picture is drawn anew at each WM_PAINT. The handler keeps a reference to `box`, which stays
// good because the ChildWindow is on the heap and only its pointer moves when icons_ grows.
void PageBase::icon(const RECT& at, wchar_t glyph) {
    icons_.push_back(std::make_unique<kit::forms::ChildWindow>());
    kit::forms::ChildWindow& box = *icons_.back();
    const bool made = box.create(
        window_.handle(), twips_rect(at.left, at.top, at.right - at.left, at.bottom - at.top), WS_VISIBLE,
        [&box, glyph](UINT message, WPARAM, LPARAM, LRESULT& result) {
            if (message != WM_PAINT) return false;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(box.handle(), &paint);
            RECT area;
            GetClientRect(box.handle(), &area);
            // At 96 dpi, 360 twips are 24 pixels. A smaller box shrinks the disc to its shorter
            // side, and the next line centres it: in a box 40 pixels wide it starts at (40 - 24) /
            // 2 = 8.
            const int size = std::min<int>(kit::forms::twips_to_pixels(360, true), std::min(area.right, area.bottom));
            RECT disc{(area.right - size) / 2, (area.bottom - size) / 2, 0, 0};
            disc.right = disc.left + size;
            disc.bottom = disc.top + size;
            kit::win::UniqueBrush blue(CreateSolidBrush(RGB(0x31, 0x6A, 0xC5)));
            kit::win::SelectedObject brush(dc, blue.get());
            kit::win::SelectedObject pen(dc, GetStockObject(NULL_PEN));
            // With a null pen GDI leaves out the right and bottom edge, so one pixel is added to
            // each to get the full size.
            Ellipse(dc, disc.left, disc.top, disc.right + 1, disc.bottom + 1);
            kit::win::SelectedObject font(dc, GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            DrawTextW(dc, &glyph, 1, &disc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            EndPaint(box.handle(), &paint);
            result = 0;
            return true;
        });
    if (!made) shared::raise(E_FAIL, L"The picture could not be made");
}

// Only BST_CHECKED counts as true; an indeterminate box reads as false.
bool PageBase::checked(const FormControl& box) const {
    return SendMessageW(box.window(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// BM_SETCHECK sends no BN_CLICKED, so setting a value from code does not look like a click by the
// user.
void PageBase::set_checked(FormControl& box, bool value) const {
    SendMessageW(box.window(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The pointers do not own anything and are good only while the page exists; they come in the order
// the controls were made.
std::vector<FormControl*> PageBase::controls() const {
    std::vector<FormControl*> all;
    for (const auto& control : controls_) all.push_back(control.get());
    return all;
}

// The store is looked up at each call and not cached, so a page works with the object that the
// library state holds now. The reference must not be kept beyond that object's life.
cSettings& PageBase::store() {
    auto& settings = library_state().objCommonSettings;
    if (!settings) shared::raise(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
    return *settings;
}

// SW_SHOWNA shows the window without activating it, so the focus stays where it was.
void PageBase::show(HWND window, bool visible) { ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE); }

}  // namespace dlgsettings
