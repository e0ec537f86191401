#include "dlgsettings/pages/page_base.h"

#include "dlgsettings/library_state.h"
#include "kit/forms/twips.h"
#include "shared/runtime/fault.h"

namespace dlgsettings {

using kit::com::Variant;
using kit::forms::FormControl;
using kit::forms::twips_rect;

bool PageBase::initialise(HWND parent) {
    if (!window_.create(parent, twips_rect(0, 0, 5820, 5200), WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) return false;
    build();
    UserControl_Initialize();
    return true;
}

void PageBase::SetCharSet(short charset) {
    for (FormControl* control : controls()) control->set_charset(charset);
}

shared::dialogs::zuscHeading& PageBase::heading(long left, long top, long width, long height) {
    headings_.push_back(std::make_unique<shared::dialogs::zuscHeading>());
    if (!headings_.back()->create(window_.handle(), left, top, width, height))
        shared::raise(E_FAIL, L"The heading could not be made");
    return *headings_.back();
}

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
    control.put(L"BorderStyle", Variant(0L));
    control.put(L"BackStyle", Variant(0L));
    control.put(L"CaptionAlignment", Variant(0L));
    control.put(L"Caption", Variant(caption));
    return control;
}

FormControl& PageBase::standard_checkbox(const wchar_t* name, const wchar_t* caption, const RECT& at, bool visible) {
    const RECT r = twips_rect(at.left, at.top, at.right - at.left, at.bottom - at.top);
    HWND box = CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX | (visible ? WS_VISIBLE : 0),
                               r.left, r.top, r.right - r.left, r.bottom - r.top, window_.handle(), nullptr, nullptr,
                               nullptr);
    if (!box) shared::raise(E_FAIL, L"The check box could not be made");
    controls_.push_back(std::make_unique<FormControl>(name, L"CheckBox", box, true));
    return *controls_.back();
}

bool PageBase::checked(const FormControl& box) const {
    return SendMessageW(box.window(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void PageBase::set_checked(FormControl& box, bool value) const {
    SendMessageW(box.window(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::vector<FormControl*> PageBase::controls() const {
    std::vector<FormControl*> all;
    for (const auto& control : controls_) all.push_back(control.get());
    return all;
}

cSettings& PageBase::store() {
    auto& settings = library_state().objCommonSettings;
    if (!settings) shared::raise(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
    return *settings;
}

void PageBase::show(HWND window, bool visible) { ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE); }

}  // namespace dlgsettings
