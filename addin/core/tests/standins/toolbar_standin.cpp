// A stand-in for the toolbar code until it is built: every window's controller gets the
// product's command bar with one button, whose caption follows the error state and whose
// tool tip names what the selection timer last handed over, so the window sinks and the
// settings owner can be followed from outside through the bar.
#include "addin/core/globals.h"
#include "addin/core/lang_keys.h"
#include "addin/core/product.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_control.h"
#include "addin/core/timer_form.h"
#include "addin/core/toolbar_services.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

constexpr wchar_t kButtonTag[] = L"tolvo.standin";

// Without settings or outside error mode the caption is the plain product word; in error mode the
// state picks the text, and a state not listed gives an empty caption.
std::wstring button_caption() {
    const auto settings = GlobalVariables::objCommonSettings;
    if (!settings || !settings->blnErrorMode) return L"Tolvo";
    switch (settings->intErrorState) {
        case ErrorState::ClientNotFound: return modLangs::LNGDOWNLOADTOLVO();
        case ErrorState::ComponentsMissing: return modLangs::LNGMISSINGCOMPONENTS();
        case ErrorState::ForcedUpgrade: return modLangs::LNGFORCEDUPGRADE();
        case ErrorState::Loading: return modLangs::LNGLOADING();
        default: return L"";
    }
}

// Finds the button by its tag, not its caption, because the caption changes with the error state.
// Controls count from 1; an empty object means the bar has no such button yet.
LateObject button_of(const LateObject& bar) {
    LateObject controls = bar.object(L"Controls");
    for (long i = 1; i <= controls.number(L"Count"); ++i) {
        LateObject control = controls.call_object(L"Item", {Variant(i)});
        if (control.text(L"Tag") == kButtonTag) return control;
    }
    return LateObject();
}

void show(const LateObject& bar, const std::wstring& tip, bool enabled) {
    ignoring_errors([&] {
        LateObject button = button_of(bar);
        if (!button) return;
        button.put(L"TooltipText", Variant(tip));
        button.put(L"Enabled", Variant(enabled));
    });
}

}  // namespace

// Empty, but it has to be a complete type before the constructor and destructor below, which
// create and delete it through the unique_ptr.
struct cToolbar::State {};

// Registration comes after construction because the form calls back into SetupTimers, which uses
// weak_from_this, and that is empty until a shared_ptr owns the object. If registration fails the
// toolbar is still returned.
std::shared_ptr<cToolbar> cToolbar::create() {
    std::shared_ptr<cToolbar> toolbar(new cToolbar());
    ignoring_errors([&] { GlobalVariables::timer_form().RegisterToolbarTimer(toolbar); });
    return toolbar;
}

cToolbar::cToolbar() : state_(std::make_unique<State>()) {}
cToolbar::~cToolbar() = default;

bool cToolbar::objTaskPaneButtons() const { return false; }

// A tagged button already on the bar is reused, so repeated calls update it instead of adding
// another. The last argument of Add makes the new button temporary. The rebuild flag is cleared
// last, so an error on the way leaves it set.
void cToolbar::subAddButtons(bool&) {
    if (!ofbCommandBar) return;
    ignoring_errors([&] {
        LateObject button = button_of(ofbCommandBar);
        if (!button)
            button = ofbCommandBar.object(L"Controls").call_object(
                L"Add", {Variant(1L), kit::com::missing(), kit::com::missing(), kit::com::missing(), Variant(true)});
        button.put(L"Tag", Variant(kButtonTag));
        button.put(L"Style", Variant(2L));
        button.put(L"Caption", Variant(button_caption()));
        ofbCommandBar.put(L"Visible", Variant(true));
        GlobalVariables::blnRebuildButtons = false;
    });
}

void cToolbar::subNewSelection() {
    const auto settings = GlobalVariables::objCommonSettings;
    if (!settings || settings->blnErrorMode) return;
    if (!timDoSelectionChange) return modAPI::subTraceError(L"cToolbar::subNewSelection", L"timDoSelectionChange Is Nothing");
    // Enabling a running timer restarts it, so quick changes of the selection end in one tick, 400
    // ms after the last of them with the interval the form gives this timer.
    timDoSelectionChange->set_Enabled(true);
}

void cToolbar::NothingValidSelected() {
    // The timers stop first; otherwise a pending tick could replace this text with "selected: ".
    subStopTimers();
    show(ofbCommandBar, L"nothing selected", false);
}

void cToolbar::EnableMultiSelect() { show(ofbCommandBar, L"several selected", true); }

void cToolbar::subStopTimers() {
    if (timDoSelectionChange) timDoSelectionChange->set_Enabled(false);
    if (timDoNextStep) timDoNextStep->set_Enabled(false);
    objCurrentItem.reset();
}

// Called by the timer form while it registers the toolbar. The controls must already exist under
// their numbered names, such as timDoSelectionChange3 for n = 3; one that is not found stays null.
void cToolbar::SetupTimers(int& n) {
    nUniqueTimerID = n;
    frmDummy& form = GlobalVariables::timer_form();
    timDoSelectionChange = form.Controls(L"timDoSelectionChange" + std::to_wstring(n));
    timDoNextStep = form.Controls(L"timDoNextStep" + std::to_wstring(n));
    timLangChange = form.Controls(L"timLangChange" + std::to_wstring(n));
    // The toolbar shares ownership of the control that stores this handler, so a strong pointer
    // here would form a cycle and neither would be freed.
    std::weak_ptr<cToolbar> self = weak_from_this();
    if (timDoSelectionChange)
        timDoSelectionChange->Timer = [self] {
            auto toolbar = self.lock();
            if (!toolbar) return;
            // A Win32 timer repeats, so it is switched off to make this a single tick per
            // selection.
            toolbar->timDoSelectionChange->set_Enabled(false);
            std::wstring what;
            ignoring_errors([&] {
                what = toolbar->objCurrentItem.number(L"Class") == 40 ? toolbar->objCurrentItem.text(L"FullName")
                                                                      : toolbar->objCurrentItem.text(L"Subject");
            });
            show(toolbar->ofbCommandBar, L"selected: " + what, true);
        };
}

// The number is saved and set to -1 before the form is told, because UnregisterToolbarTimer calls
// this method again; that second call then returns at once.
void cToolbar::RemoveTimers() {
    if (nUniqueTimerID == -1) return;
    subStopTimers();
    timDoSelectionChange.reset();
    timDoNextStep.reset();
    timLangChange.reset();
    const int n = nUniqueTimerID;
    nUniqueTimerID = -1;
    if (GlobalVariables::has_timer_form()) GlobalVariables::timer_form().UnregisterToolbarTimer(n);
}

void cToolbar::CleanReferences() {
    RemoveTimers();
    objTaskPane.reset();
    objItemAnalyzer.reset();
}

void cToolbar::ReInitialize() {}

bool cToolbar::IsTaskPane() const { return GlobalVariables::blnTaskPaneAvailable && blnInspector; }

void cOfficeCommandbar::FromRegProps(const std::wstring&) {}
void cOfficeCommandbar::ToRegProps(const std::wstring&) const {}

// The reads share one guard: if one fails, the fields after it keep their earlier values.
void cOfficeCommandbar::GetBarProps(const LateObject& bar) {
    ignoring_errors([&] {
        Position = bar.number(L"Position");
        Left = bar.number(L"Left");
        Top = bar.number(L"Top");
        RowIndex = bar.number(L"RowIndex");
        Visible = bar.flag(L"Visible");
    });
}

// Returns the first bar with the product title and adds a temporary one at the stored position if
// there is none. An error before a bar is found or added gives an empty object.
LateObject cOfficeCommandbar::fncGetToolbar(const LateObject& window, bool) {
    LateObject bar;
    ignoring_errors([&] {
        LateObject bars = window.object(L"CommandBars");
        for (long i = 1; i <= bars.number(L"Count") && !bar; ++i) {
            LateObject candidate = bars.call_object(L"Item", {Variant(i)});
            if (candidate.text(L"Name") == addin::kProductTitle) bar = candidate;
        }
        if (!bar)
            bar = bars.call_object(L"Add", {Variant(addin::kProductTitle), Variant(Position), Variant(false), Variant(true)});
    });
    return bar;
}

namespace modCustomToolbarButtons {
void subLoadAllButtonImages() {}
void subClearButtonImages() {}
}  // namespace modCustomToolbarButtons
