/*
 * Drives one window's toolbar from three form timers and keeps its button families in step with
 * the selected item and the client's language. A selection change only switches on the selection
 * timer; its tick makes an analysis and switches on the step timer, whose tick runs one
 * DoNextStep. The language timer compares language codes and, on a change, goes through
 * subRemoveButtons, ReInitialize, subAddButtons and subNewSelection in that order. IsTaskPane
 * splits the work into a pane branch and a command-bar branch. CleanReferences sets closed_, which
 * subAddButtons tests again between its build steps.
 */
#include "addin/toolbars/toolbar.h"

#include "TolvoOLAddIn.h"
#include "addin/core/error_handling.h"
#include "addin/core/languages.h"
#include "addin/core/timer_control.h"
#include "addin/toolbars/action_button_hooks.h"
#include "addin/toolbars/action_menu_rules.h"
#include "addin/toolbars/button_pictures.h"
#include "addin/toolbars/taskpane/action_button.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "kit/com/bstr.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/status_pictures.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;
using addin::TimerControl;

namespace {

// VB's TypeName of an object: the name of its type information, "Nothing" for none.
std::wstring type_name(const LateObject& object) {
    // An object that gives no type information, or no name in it, yields "Object", so an empty
    // reference and an unnamed object stay distinct.
    if (!object) return L"Nothing";
    kit::com::ComPtr<ITypeInfo> info;
    if (FAILED(object.dispatch()->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) || !info) return L"Object";
    BSTR name = nullptr;
    if (FAILED(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr))) return L"Object";
    const kit::com::Bstr held = kit::com::Bstr::adopt(name);
    return held.str();
}

// Null when no hook is installed or the form has no timer of that name, so callers test the result
// before use.
TimerControl* form_timer(const std::wstring& name) {
    return toolbar_hooks().timer_control ? toolbar_hooks().timer_control(name) : nullptr;
}

}  // namespace

// Members are destroyed in reverse order, so work ends while keep still holds the controller;
// swapping the two would let the controller go first.
struct cToolbar::Run {
    std::shared_ptr<cToolbar> keep;
    modErroHandling::WindowWork work;
};

// Needs a controller already owned by a shared_ptr: shared_from_this throws otherwise, so neither
// the constructor nor the destructor can use it.
cToolbar::Run cToolbar::run() { return Run{shared_from_this(), modErroHandling::WindowWork(closed_)}; }

// The number ties a controller to its timers on the form: for n = 4 the three names are
// timDoSelectionChange4, timDoNextStep4 and timLangChange4.
std::wstring selection_timer_name(short n) { return L"timDoSelectionChange" + std::to_wstring(n); }
std::wstring step_timer_name(short n) { return L"timDoNextStep" + std::to_wstring(n); }
std::wstring language_timer_name(short n) { return L"timLangChange" + std::to_wstring(n); }

// The set-up runs here and not in the constructor because subAdjustLanguage calls run(), which
// needs the shared_ptr to exist.
std::shared_ptr<cToolbar> cToolbar::create() {
    std::shared_ptr<cToolbar> toolbar(new cToolbar());
    shared::guarded(L"cToolbar_Initialize", [&] {
        // The remembered code is still empty, so any non-empty language code counts as a change
        // and ReInitialize makes the first button families. No bar is set yet, so subAddButtons
        // returns without building.
        toolbar->subAdjustLanguage();
        if (toolbar_hooks().register_toolbar_timer) toolbar_hooks().register_toolbar_timer(toolbar);
    });
    return toolbar;
}

cToolbar::~cToolbar() {
    // The timer form has let go of this controller by now; its timers must not call it.
    for (TimerControl* timer : {timLangChange, timDoSelectionChange, timDoNextStep})
        if (timer) shared::ignoring_errors([&] {
                timer->set_Enabled(false);
                timer->Timer = nullptr;
            });
}

// Binds the controller to the form's timers numbered n. Only the language timer starts here; the
// other two wait for subNewSelection and the selection tick. The handlers capture a plain this, so
// RemoveTimers or the destructor must clear them before the controller is gone.
void cToolbar::SetupTimers(short& n) {
    // Timers of an earlier number are unhooked first, while nUniqueTimerID and the pointers still
    // refer to them.
    shared::ignoring_errors([&] { RemoveTimers(); });
    nUniqueTimerID = n;
    timDoSelectionChange = form_timer(selection_timer_name(n));
    timDoNextStep = form_timer(step_timer_name(n));
    timLangChange = form_timer(language_timer_name(n));
    if (timDoSelectionChange) timDoSelectionChange->Timer = [this] { timDoSelectionChange_Timer(); };
    if (timDoNextStep) timDoNextStep->Timer = [this] { timDoNextStep_Timer(); };
    // The current code is remembered so that the first language check does not take it for a
    // change and rebuild the bar.
    shared::ignoring_errors([&] { m_strLanguageCode = modGenericLanguages::LNG_GetTolvoLanguageCode(); });
    if (timLangChange) {
        timLangChange->Timer = [this] { timLangChange_Timer(); };
        // The tick handler counts this down 3, 2, 1, 0 without checking, so the fourth tick is the
        // first to compare languages.
        m_nLanguageTicksToSkip = 3;
        timLangChange->set_Enabled(true);
    } else {
        shared::ignoring_errors([] { modErroHandling::subGlobalErrorMessageRuntime(L"timLangChange is Nothing"); });
    }
}

// An identifier of -1 means that no timers are bound, which makes a second call do nothing. The
// timers belong to the form: they are stopped and forgotten here, not deleted.
void cToolbar::RemoveTimers() {
    if (nUniqueTimerID == -1) return;
    for (TimerControl** timer : {&timLangChange, &timDoSelectionChange, &timDoNextStep}) {
        if (*timer) {
            (*timer)->set_Enabled(false);
            (*timer)->Timer = nullptr;
        }
        *timer = nullptr;
    }
    // The field is cleared before the form is told, so a call that comes back here during
    // unregistering returns at once; the hook gets the saved number.
    const short old = nUniqueTimerID;
    nUniqueTimerID = -1;
    shared::ignoring_errors([&] {
        if (toolbar_hooks().unregister_toolbar_timer) toolbar_hooks().unregister_toolbar_timer(old);
    });
}

// Reading Visible is only a probe: its value is dropped, and what counts is whether the read
// succeeds. A controller without a bar passes.
bool cToolbar::IsValid() const {
    if (!ofbCommandBar) return true;
    return shared::ignoring_errors([&] { ofbCommandBar.flag(L"Visible"); });
}

// Stops the analysis timers but leaves the language timer running. The timer pointers stay bound,
// so a later subNewSelection can start again.
void cToolbar::subStopTimers() {
    if (nUniqueTimerID != -1) {
        if (timDoNextStep) timDoNextStep->set_Enabled(false);
        if (timDoSelectionChange) timDoSelectionChange->set_Enabled(false);
    }
    // The type name is taken before the item is released, since an empty reference would give
    // "Nothing".
    shared::ignoring_errors([&] { objItemType = type_name(objCurrentItem); });
    objCurrentItem.reset();
}

// Gives an empty object when there is no task pane or its content cannot be read.
LateObject cToolbar::pane() const {
    LateObject content;
    shared::ignoring_errors([&] {
        if (objTaskPane) content = objTaskPane.object(L"ContentControl");
    });
    return content;
}


// The pane's default button stands for the first entry of the pane's list; with no entries the
// click does nothing.
void cToolbar::objDefTaskPaneButton_Click() {
    const Run running = run();
    shared::ignoring_errors([&] {
        if (!objTaskPaneButtons || objTaskPaneButtons->colButtons.empty()) return;
        const auto first = objTaskPaneButtons->colButtons.front();
        first->objActionButton_Click();
    });
}

// Returns at once after switching the timer on; the analysis itself begins in
// timDoSelectionChange_Timer.
void cToolbar::subNewSelection() {
    if (closed_ || error_mode()) return;
    if (timDoSelectionChange) timDoSelectionChange->set_Enabled(true);
    else modAPI::subTraceError(L"cToolbar::subNewSelection", L"timDoSelectionChange Is Nothing");
}

// Replaces the analysis of the previous selection; without a hook the pointer becomes null and a
// step tick has nothing to run.
void cToolbar::start_analysis() {
    objItemAnalyzer = toolbar_hooks().create_item_analysis ? toolbar_hooks().create_item_analysis(*this) : nullptr;
}

void cToolbar::timDoSelectionChange_Timer() {
    const Run running = run();
    shared::guarded(L"cToolbar::timDoSelectionChange_Timer", [&] {
        // Switched off first so that one selection gives one analysis; left on, the timer would
        // start a new one every interval. This comes before the error-mode test so that the timer
        // stops in that case too.
        if (timDoSelectionChange) timDoSelectionChange->set_Enabled(false);
        if (error_mode()) return;
        start_analysis();
        if (timDoNextStep) timDoNextStep->set_Enabled(true);
    });
}

void cToolbar::timDoNextStep_Timer() {
    const Run running = run();
    shared::guarded(L"cToolbar.timDoNextStep", [&] {
        // A tick that arrives after subStopTimers switched the timer off is dropped here.
        if (!timDoNextStep || !timDoNextStep->Enabled()) return;
        // The timer is off while the step runs, so a step that pumps messages is not entered again
        // by the next tick. It stays off unless it is switched on again for a further step.
        timDoNextStep->set_Enabled(false);
        if (!objItemAnalyzer) {
            modAPI::subTrace(L"cToolbar::timDoNextStep_Timer point 1 **** ");
            start_analysis();
        }
        // The analysis may end this controller's window; it is kept alive for the step.
        const std::shared_ptr<ItemAnalysis> analysis = objItemAnalyzer;
        if (analysis) analysis->DoNextStep();
    });
}

void cToolbar::timLangChange_Timer() {
    const Run running = run();
    shared::ignoring_errors([&] {
        if (m_nLanguageTicksToSkip != 0) {
            --m_nLanguageTicksToSkip;
            return;
        }
        // A busy tick is passed over without changing the remembered code, so a language change is
        // still found on a later tick.
        if (toolbar_hooks().is_busy && toolbar_hooks().is_busy()) return;
        subAdjustLanguage();
        // The button states are checked on each tick that gets this far, even when the language is
        // unchanged.
        if (objLeftDD) objLeftDD->CheckButtonStates();
    });
}

void cToolbar::subAdjustLanguage() {
    const Run running = run();
    shared::guarded(L"subAdjustLanguage", [&] {
        const std::wstring code = modGenericLanguages::LNG_GetTolvoLanguageCode();
        if (code == m_strLanguageCode) return;
        // Stored before the rebuild: a nested call during it, or the next tick after a failed one,
        // sees no change and does not start the rebuild again.
        m_strLanguageCode = code;
        // The old controls leave the bar before ReInitialize replaces the families that refer to
        // them, and the new families must exist before subAddButtons fills them.
        subRemoveButtons();
        ReInitialize();
        bool is_contact = false;
        subAddButtons(is_contact);
        // The rebuilt buttons know nothing of the selected item, so the selection is analysed
        // afresh unless the window closed meanwhile.
        if (!closed_) subNewSelection();
    });
}

void cToolbar::CleanReferences() {
    shared::guarded(L"cToolbar.CleanReferences", [&] {
        modErroHandling::subSetLastStep(L"Cleaning up references to the toolbar");
        // Set before the other calls, so that work they set off already finds the controller
        // closed.
        closed_ = true;
        RemoveTimers();
        if (objTaskPaneButtons) objTaskPaneButtons->subCleanup();
        if (objItemAnalyzer) objItemAnalyzer->DetachToolbar();
    });
}

// Both conditions are needed: an explorer uses the command bar even when task panes are available.
bool cToolbar::IsTaskPane() const { return blnCTPFactoryAvailable() && blnInspector; }

// Each property is set under its own guard, so the button is still disabled and hidden when an
// earlier setting fails.
void cToolbar::hide_default_action() {
    if (!cmdDefaultAction) return;
    shared::ignoring_errors([&] { cmdDefaultAction.put(L"FaceId", Variant(1L)); });
    shared::ignoring_errors([&] { cmdDefaultAction.put(L"Enabled", Variant(false)); });
    shared::ignoring_errors([&] { cmdDefaultAction.put(L"Visible", Variant(false)); });
}

void cToolbar::NothingValidSelected() {
    const Run running = run();
    shared::guarded(L"cToolbar.NothingValidSelected", [&] {
        modErroHandling::subSetLastStep(L"Changing the toolbar to reflect that nothing valid is selected");
        // The timers stop before the analysis is dropped; otherwise a pending step tick would find
        // no analysis and start a new one. A step already running keeps its own reference.
        subStopTimers();
        objItemAnalyzer.reset();
        if (IsTaskPane()) {
            if (objTaskPaneButtons) objTaskPaneButtons->HideAll();
            return;
        }
        if (objDropDowns) objDropDowns->NothingValidSelected(true);
        if (objQuickLaunchButtons) objQuickLaunchButtons->DisableButtons();
        hide_default_action();
    });
}

// Shows the drop-down for several selected items by using the dummy contacts in place of a single
// sender. If the multiple drop-downs are missing or refuse, the bar falls back to its look for
// nothing valid selected.
void cToolbar::EnableMultiSelect() {
    const Run running = run();
    shared::guarded(L"cToolbar.EnableMultiSelect", [&] {
        if (IsTaskPane()) return;
        modErroHandling::subSetLastStep(L"Enabling multiselect");
        if (toolbar_hooks().create_dummy_contacts) toolbar_hooks().create_dummy_contacts();
        if (objQuickLaunchButtons) objQuickLaunchButtons->EnableMultiSelect();
        const bool ok = objDropDowns && objDropDowns->objMultiDropdowns &&
                        objDropDowns->objMultiDropdowns->Enable(dummy_contacts(), L"");
        if (!ok) {
            if (objDropDowns) objDropDowns->NothingValidSelected(true);
            hide_default_action();
            return;
        }
        if (objDropDowns->objSenderDropdowns) objDropDowns->objSenderDropdowns->HideAll();
        subSetDefaultAction(true);
        // Office redraws the drop-down only when its width changes.
        shared::ignoring_errors([&] {
            // The width is read afresh for the second step, so 120 goes to 121 and back to 120.
            const LateObject& popup = objDropDowns->cmbDropdownPopup;
            popup.put(L"Width", Variant(popup.number(L"Width") + 1));
            popup.put(L"Width", Variant(popup.number(L"Width") - 1));
        });
    });
}

// A result also proves that objDropDowns exists, which the callers rely on when they set the
// caption.
std::shared_ptr<cQuickLaunchButton> cToolbar::default_button() const {
    std::shared_ptr<cQuickLaunchButton> button = objDropDowns ? objDropDowns->DefaultDropdown() : nullptr;
    return button && button->ofbButton() ? button : nullptr;
}

// The name the drop-down shows for the default button: its contact's, else its caption.
std::wstring cToolbar::default_name(const cQuickLaunchButton& button) {
    std::wstring name =
        button.objOneContact ? button.objOneContact.text(L"FullName") : button.ofbButton().text(L"Caption");
    return name.empty() ? L"Unknown" : name;
}

void cToolbar::set_pane_default_action() {
    shared::guarded(L"cToolbar.subSetDefaultAction", [&] {
        objDefTaskPaneButton = pane().object(L"DefaultAction");
        // The sink is a member of the controller, so its handler holds only a weak reference: a
        // strong one would keep the controller alive through itself. A click that comes after the
        // controller is gone is ignored.
        std::weak_ptr<cToolbar> self = weak_from_this();
        default_pane_click_.advise(objDefTaskPaneButton.dispatch(), DIID___ActionButton, [self](DISPID id, DISPPARAMS*) {
            if (auto toolbar = self.lock(); toolbar && id == addin::taskpane::kClickEvent)
                toolbar->objDefTaskPaneButton_Click();
        });
    });
}

// Makes the default-action button mirror the drop-down's default button: tooltip, drop-down
// caption and picture. Without a default button or a control it leaves everything as it is.
void cToolbar::subSetDefaultAction(bool blnEnable) {
    modErroHandling::subSetLastStep(L"Setting the default actions for the selected object");
    if (IsTaskPane()) {
        set_pane_default_action();
        return;
    }
    shared::ignoring_errors([&] {
        const std::shared_ptr<cQuickLaunchButton> button = default_button();
        if (!button) return;
        const std::wstring name = default_name(*button);
        if (!cmdDefaultAction) return;
        cmdDefaultAction.text(L"TooltipText");
        cmdDefaultAction.put(L"TooltipText", Variant(button->ofbButton().text(L"Caption")));
        cmdDefaultAction.put(L"Enabled", Variant(true));
        cmdDefaultAction.put(L"Visible", Variant(true));
        objDropDowns->subSetDropdownCaption(name, blnEnable);
        const LateObject& action = button->mobjAction;
        const std::wstring client_name = button->objOneContact ? button->objOneContact.text(L"TolvoName") : L"";
        // The online status is shown only for an action with ID 3 whose contact has a TolvoName.
        // With ID 3 and an empty name, or with another ID, the action's own picture is used; with
        // no action, the fixed bitmap.
        if (action && action.number(L"ID") == 3 && !client_name.empty()) {
            // Guarded on its own because the status query can fail; the button is then already
            // shown and enabled and only its picture is not updated.
            shared::ignoring_errors([&] {
                const long status = tec().number(L"TFindOnlineStatus", {Variant(client_name)});
                modCustomToolbarButtons::subLoadButtonImage(cmdDefaultAction, shared::online_status_bitmap(status), true);
            });
        } else if (action) {
            modCustomToolbarButtons::subAddActionPicture(action, cmdDefaultAction, true);
        } else {
            modCustomToolbarButtons::subLoadButtonImage(cmdDefaultAction, L"TOLVOOUT.BMP", true);
        }
    });
}

// Refreshes the caption alone, leaving the button's picture, tooltip and state untouched.
void cToolbar::subSetDDCaption(bool blnEnable) {
    shared::ignoring_errors([&] {
        if (IsTaskPane()) return;
        modErroHandling::subSetLastStep(L"Setting the default action caption");
        const std::shared_ptr<cQuickLaunchButton> button = default_button();
        if (!button) return;
        objDropDowns->subSetDropdownCaption(default_name(*button), blnEnable);
    });
}

void cToolbar::cmdDefaultAction_Click(const LateObject& ctrl, bool& cancel_default) {
    const Run running = run();
    shared::guarded(L"cToolbar.cmdDefaultAction_Click", [&] {
        if (IsTaskPane()) return;
        modErroHandling::subSetLastStep(L"Executing the defalt action");
        // A bar without a default candidate (nothing shown yet) has nothing to run.
        const std::shared_ptr<cQuickLaunchButton> button = objDropDowns ? objDropDowns->DefaultDropdown() : nullptr;
        if (button) button->ofbButton_Click(ctrl, cancel_default);
    });
}

// Replaces the button families with empty ones, without touching the bar's controls. IsTaskPane
// decides which families are made, so blnInspector must be set first. In error mode the existing
// families stay.
void cToolbar::ReInitialize() {
    const Run running = run();
    shared::guarded(L"cToolbar_ReInitialize", [&] {
        if (closed_ || modErroHandling::fncIsErrorMode()) return;
        modAPI::subTrace(L"cToolbar::ReInitialize started");
        objDropDowns = std::make_unique<cDropDownActions>();
        if (!IsTaskPane()) {
            objQuickLaunchButtons = std::make_unique<cQuickLaunchButtons>();
            objLeftDD = std::make_unique<cLeftDropDowns>();
        } else {
            // The entries of the family this one replaces leave the pane with it.
            objTaskPaneButtons = std::make_unique<addin::taskpane::cTaskPaneButtons>();
            objTaskPaneButtons->objParentToolbar = this;
        }
        m_nLastItemSize = 0;
        modAPI::subTrace(L"cToolbar::ReInitialize finished");
    });
}

// Builds the bar, or attaches to controls already on it. In task-pane mode, after closing or
// without a bar it does nothing.
void cToolbar::subAddButtons(bool& fIsContact) {
    const Run running = run();
    shared::guarded(L"cToolbar.AddButtons", [&] {
        if (closed_ || IsTaskPane() || !ofbCommandBar) return;
        modErroHandling::subSetLastStep(L"Adding Buttons to toolbar");
        if (blnRebuildButtons()) {
            subRemoveButtons();
            ReInitialize();
            // Cleared only after the old buttons are gone, so the rebuild is done once for each
            // time the flag is set.
            blnRebuildButtons() = false;
        }
        const LateObject controls = ofbCommandBar.object(L"Controls");
        // More than two controls count as a built bar, which also guarantees that the third item
        // looked up below exists. With 1 or 2 controls the bar is built anew.
        bool reuse = controls.number(L"Count") > 2;
        // The shortcut needs families that still hold their controls. After ReInitialize they are
        // empty, so the build goes on with reuse set and attaches them to the existing controls.
        if (reuse && objDropDowns && objDropDowns->objSenderDropdowns &&
            !objDropDowns->objSenderDropdowns->m_colButtons.empty() &&
            objDropDowns->objSenderDropdowns->m_colButtons.front()->ofbButton()) {
            // The buttons are still in place.
            if (objQuickLaunchButtons) objQuickLaunchButtons->EnableProperQuickLaunchButtons({}, {}, L"");
            return;
        }
        if (error_mode()) {
            objErrorButton = std::make_unique<cErrorToolbar>();
            objErrorButton->subAddErrorToolbar(controls);
            return;
        }
        // The bar still shows the error button of an earlier error mode.
        if (objErrorButton && controls.number(L"Count") == 1) {
            subRemoveButtons();
            // The families may hold controls of the bar before the error: they start afresh.
            ReInitialize();
        }
        objLeftDD = std::make_unique<cLeftDropDowns>();
        objLeftDD->AddButtons(controls, reuse);
        if (closed_) return;
        if (!reuse) {
            long& counter = nControlCounter();
            // Added after the left drop-downs and at the end of the bar, since a later reuse finds
            // this button by its position, third. The last argument makes it temporary, so Office
            // does not keep it after it exits.
            cmdDefaultAction = controls.call_object(
                L"Add", {Variant(1L), Variant(1L), kit::com::missing(), kit::com::missing(), Variant(true)});
            cmdDefaultAction.put(L"Tag", Variant(std::to_wstring(counter)));
            cmdDefaultAction.put(L"Width", Variant(20L));
            cmdDefaultAction.put(L"Style", Variant(1L));
            cmdDefaultAction.put(L"BeginGroup", Variant(true));
            // Starts disabled and hidden; subSetDefaultAction shows it once there is a default
            // button.
            cmdDefaultAction.put(L"Enabled", Variant(false));
            cmdDefaultAction.put(L"Visible", Variant(false));
            // Checked before the increment because signed overflow is undefined in C++. A counter
            // of 41 tags this control "41" and leaves 42 for the next.
            if (counter == LONG_MAX) throw shared::Fault(shared::vb_error::Overflow, L"Overflow");
            ++counter;
        } else {
            cmdDefaultAction = controls.object(L"Item", {Variant(3L)});
            cmdDefaultAction.put(L"Enabled", Variant(false));
            cmdDefaultAction.put(L"Visible", Variant(false));
        }
        // Bound in both cases: a reused control also needs its clicks led to this controller.
        default_click_.bind(cmdDefaultAction, [this](const LateObject& ctrl, bool& cancel_default) {
            cmdDefaultAction_Click(ctrl, cancel_default);
        });
        // ReInitialize makes no families in error mode, so they can still be missing here.
        if (!objDropDowns) objDropDowns = std::make_unique<cDropDownActions>();
        if (!objQuickLaunchButtons) objQuickLaunchButtons = std::make_unique<cQuickLaunchButtons>();
        // Each family's build can see the window close; the rest of the build is then skipped.
        objDropDowns->AddDropdown(controls, reuse);
        if (closed_) return;
        objQuickLaunchButtons->AddButtons(controls, reuse);
        if (closed_) return;
        objDropDowns->AddButtons(reuse, fIsContact);
        if (closed_) return;
        objQuickLaunchButtons->EnableProperQuickLaunchButtons({}, {}, L"");
    });
}

// Empties the bar but keeps the bar itself. In task-pane mode the entries are only hidden.
void cToolbar::subRemoveButtons() {
    shared::ignoring_errors([&] {
        if (IsTaskPane() && objTaskPaneButtons) objTaskPaneButtons->HideAll();
        if (IsTaskPane() || !ofbCommandBar) return;
        modErroHandling::subSetLastStep(L"Removing all buttons from toolbar");
        // The bar is hidden while its controls go and then gets back the visibility it had, so a
        // bar that the user had hidden does not appear.
        const bool visible = ofbCommandBar.flag(L"Visible");
        ofbCommandBar.put(L"Visible", Variant(false));
        const LateObject controls = ofbCommandBar.object(L"Controls");
        // Counts down because each deletion moves the later controls up: with three controls,
        // going upwards would delete the first and the third and then find no item 3.
        for (long i = controls.number(L"Count"); i >= 1; --i)
            controls.object(L"Item", {Variant(i)}).call(L"Delete", {Variant(true)});
        ofbCommandBar.put(L"Visible", Variant(visible));
    });
}

}  // namespace addin::toolbars
