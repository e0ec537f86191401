/*
 * Adds the toolbar's leading controls or picks up existing ones, connects their clicks to member
 * functions and carries out what each entry asks for. AddButtons is the way in: it adds the
 * controls unless told to reconnect, fetches them by position, then calls bind_clicks and
 * CheckButtonStates. The settings click compares two snapshots of the options with settings_change
 * and lets selection_refresh decide what each toolbar does next. Controls, options and the client
 * component are late-bound objects, so the handlers wrap calls to them in error guards.
 */
#include "addin/toolbars/left_drop_downs.h"

#include "addin/contacts/contact_list_cache.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/core/error_handling.h"
#include "addin/core/lang_keys.h"
#include "addin/core/languages.h"
#include "addin/core/runtime_hooks.h"
#include "addin/toolbars/button_pictures.h"
#include "addin/toolbars/toolbar.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/runtime/guard.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;

namespace {

constexpr long kControlButton = 1;
constexpr long kControlPopup = 10;
// The two clicks that call TFocus drop a fault with this code without a message; cmdSettings_Click
// has no such case and reports it through the general handler.
const HRESULT kNotRunning = static_cast<HRESULT>(0x80040001L);
const HRESULT kHandleInvalid = static_cast<HRESULT>(0x80040003L);
const HRESULT kLanguageInvalid = static_cast<HRESULT>(0x80040004L);

LateObject tec() { return addin::runtime_hooks().tec ? addin::runtime_hooks().tec() : LateObject(); }

// The arguments are Office's Type, Id, Parameter, Before and Temporary. Leaving out Before appends
// the control, which the lookups by position in AddButtons rely on; a temporary control goes when
// the application closes.
LateObject add_control(const LateObject& controls, long type) {
    return controls.call_object(
        L"Add", {Variant(type), kit::com::missing(), kit::com::missing(), kit::com::missing(), Variant(true)});
}

void dress(const LateObject& button, const std::wstring& tag, long style, const std::wstring& caption,
           const wchar_t* picture) {
    button.put(L"Tag", Variant(tag));
    button.put(L"Style", Variant(style));
    button.put(L"Caption", Variant(caption));
    if (picture) modCustomToolbarButtons::subLoadButtonImage(button, picture, true);
}

// Copies the values out because the dialog works on the same options object: read only afterwards,
// the old values would be gone and nothing would compare as changed.
OptionsSeen read_options(const LateObject& options) {
    OptionsSeen seen;
    seen.country_name = options.text(L"CountryName");
    seen.assume_country = options.flag(L"AssumeCountry");
    seen.quick_launch = options.text(L"ButtonsQuickLaunch");
    seen.drop_down = options.text(L"ButtonsDropDown");
    return seen;
}

}  // namespace

SettingsChange settings_change(const OptionsSeen& before, const OptionsSeen& after) {
    SettingsChange change;
    change.quick_launch_changed = before.quick_launch != after.quick_launch;
    change.drop_down_changed = before.drop_down != after.drop_down;
    // A new country name counts only if the country is assumed afterwards: NL to BE with the
    // option off reloads nothing. Switching the option on or off reloads even when the name stays
    // the same.
    change.reload_contacts = (after.country_name != before.country_name && after.assume_country) ||
                             after.assume_country != before.assume_country;
    return change;
}

SelectionRefresh selection_refresh(const std::wstring& entry_key, bool reload_contacts) {
    // rfind from position 0 is a prefix test: a key starting with "[1]" matches, one starting with
    // "[12]" does not and ends as MultiSelect. The reload is tested before the empty key, so with
    // it even an empty key gives Analyse.
    if (entry_key.rfind(L"[1]", 0) == 0 || entry_key.rfind(L"[0]", 0) == 0 || reload_contacts)
        return SelectionRefresh::Analyse;
    if (!entry_key.empty()) return SelectionRefresh::MultiSelect;
    return SelectionRefresh::None;
}

// Reading Count is the probe: ignoring_errors returns false when the read raises an error, and
// AddButtons then leaves the bar alone.
bool cLeftDropDowns::fncControlsInvalid(const LateObject& ofbControls) const {
    return !shared::ignoring_errors([&] { ofbControls.number(L"Count"); });
}

// With blnReconnect true the adding part is skipped and the lookup by position picks up the
// controls already on the bar. Both paths share the lookup, the binding and the state check.
// Binding comes after the lookup because bind_clicks hands over whatever the members hold at that
// moment.
void cLeftDropDowns::AddButtons(const LateObject& ofbControls, bool& blnReconnect) {
    shared::guarded(L"cLeftDropDowns.AddButtons", [&] {
        modErroHandling::subSetLastStep(L"Adding buttons to Left side of toolbar");
        if (fncControlsInvalid(ofbControls)) return;
        if (!blnReconnect) {
            long& counter = nControlCounter();
            // One number serves the whole menu: with the counter at 7, the options entry gets the
            // tag tolvo_tbb_options7 and the about entry tolvo_tbb_about7.
            const std::wstring n = std::to_wstring(counter);
            cmdTolvo = add_control(ofbControls, kControlButton);
            // The bar gave no control and raised no error: nothing can be built on it.
            if (!cmdTolvo) return;
            cmdTolvo.put(L"Tag", Variant(kTagOpenTolvo + n));
            cmdTolvo.put(L"Style", Variant(1L));
            cmdTolvo.put(L"Width", Variant(16L));
            modCustomToolbarButtons::subLoadButtonImage(cmdTolvo, L"TOLVOLOGO.BMP", true);
            ofpMainPopup = add_control(ofbControls, kControlPopup);
            ofpMainPopup.put(L"Caption", Variant(L" "));
            ofpMainPopup.put(L"Width", Variant(10L));
            const LateObject menu = ofpMainPopup.object(L"Controls");
            // The adding order fixes the positions read back below: run, settings, Tools and about
            // are items 1 to 4 of the popup, updates and uninstall items 1 and 2 of Tools.
            // Inserting an entry shifts those numbers.
            cmdRunTolvo = add_control(menu, kControlButton);
            dress(cmdRunTolvo, kTagRunTolvo + n, 3, modLangs::LNGRUNTOLVO(), L"TOLVOLOGO.BMP");
            cmdSettings = add_control(menu, kControlButton);
            dress(cmdSettings, kTagOptions + n, 3, modLangs::sMAINMENU_FILE_OPTIONS(), L"TOLVOSETTINGS.BMP");
            ofpToolsPopup = add_control(menu, kControlPopup);
            ofpToolsPopup.put(L"Caption", Variant(modLangs::LNGTOOLS()));
            const LateObject tools = ofpToolsPopup.object(L"Controls");
            objCheckUpgrade = add_control(tools, kControlButton);
            dress(objCheckUpgrade, kTagUpdates + n, 3, modLangs::LNGCHECKFORUPDATES(), L"WEBLINK.BMP");
            objUninstall = add_control(tools, kControlButton);
            dress(objUninstall, kTagUninstall + n, 3, modLangs::LNGUNINSTALL(), L"UNINSTALL.BMP");
            cmdAboutT4O = add_control(menu, kControlButton);
            dress(cmdAboutT4O, kTagAbout + n, 2, modLangs::LNGABOUT(), nullptr);
            cmdAboutT4O.put(L"BeginGroup", Variant(true));
            // Tested before the increment because overflowing a signed long is undefined. At
            // LONG_MAX the fault leaves the guarded block, so the lookup and the binding below do
            // not run.
            if (counter == LONG_MAX) throw shared::Fault(shared::vb_error::Overflow, L"Overflow");
            ++counter;
        }
        const long count = ofbControls.number(L"Count");
        if (count >= 1) cmdTolvo = ofbControls.object(L"Item", {Variant(1L)});
        if (count > 2) ofpMainPopup = ofbControls.object(L"Item", {Variant(2L)});
        if (ofpMainPopup) {
            const LateObject menu = ofpMainPopup.object(L"Controls");
            cmdRunTolvo = menu.object(L"Item", {Variant(1L)});
            cmdSettings = menu.object(L"Item", {Variant(2L)});
            ofpToolsPopup = menu.object(L"Item", {Variant(3L)});
            cmdAboutT4O = menu.object(L"Item", {Variant(4L)});
        }
        if (ofpToolsPopup) {
            const LateObject tools = ofpToolsPopup.object(L"Controls");
            objCheckUpgrade = tools.object(L"Item", {Variant(1L)});
            objUninstall = tools.object(L"Item", {Variant(2L)});
        }
        bind_clicks();
        CheckButtonStates();
    });
}

// Row i of the table goes with clicks_[i]; the six rows fill the array exactly, so another row
// needs a larger array. The lambdas hold a plain this pointer, so the object must stay at its
// address while its clicks are bound.
void cLeftDropDowns::bind_clicks() {
    const struct {
        const LateObject& button;
        void (cLeftDropDowns::*handler)(bool&);
    } bindings[] = {
        {cmdTolvo, &cLeftDropDowns::cmdTolvo_Click},           {cmdRunTolvo, &cLeftDropDowns::cmdRunTolvo_Click},
        {cmdSettings, &cLeftDropDowns::cmdSettings_Click},     {objCheckUpgrade, &cLeftDropDowns::objCheckUpgrade_Click},
        {objUninstall, &cLeftDropDowns::objUninstall_Click},   {cmdAboutT4O, &cLeftDropDowns::cmdAboutT4O_Click},
    };
    for (size_t i = 0; i < std::size(bindings); ++i) {
        const auto handler = bindings[i].handler;
        clicks_[i].bind(bindings[i].button, [this, handler](const LateObject&, bool& cancel) { (this->*handler)(cancel); });
    }
}

// Sets the update entry to the opposite of IsUpdateBusy: busy gives Enabled false. Without the
// entry, the settings or the component it keeps its state.
void cLeftDropDowns::CheckButtonStates() {
    shared::guarded(L"cLeftDropDowns::CheckButtonStates", [&] {
        if (!objCheckUpgrade || !has_settings()) return;
        const LateObject component = tec();
        if (!component) return;
        objCheckUpgrade.put(L"Enabled", Variant(!component.flag(L"IsUpdateBusy")));
    });
}

void cLeftDropDowns::cmdTolvo_Click(bool&) {
    try {
        modErroHandling::subSetLastStep(L"");
        tec().call(L"TFocus");
    } catch (const shared::Fault& fault) {
        if (fault.code() != kNotRunning) modErroHandling::subErrorHandler(fault.description(), fault.number(), fault.line(), L"cmdTolvo_Click");
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"cmdTolvo_Click");
        modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
    }
}

void cLeftDropDowns::cmdRunTolvo_Click(bool& CancelDefault) {
    try {
        modErroHandling::subSetLastStep(L"Activating Tolvo");
        tec().call(L"TFocus");
        CancelDefault = true;
    } catch (const shared::Fault& fault) {
        if (fault.code() != kNotRunning)
            modErroHandling::subErrorHandler(fault.description(), fault.number(), fault.line(), L"cmdRunTolvo_Click");
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"cmdRunTolvo_Click");
        modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
    }
}

void cLeftDropDowns::objCheckUpgrade_Click(bool&) {
    shared::guarded(L"objCheckUpgrade_Click", [&] {
        modErroHandling::subSetLastStep(L"Checking for upgrade");
        const std::wstring version = toolbar_hooks().toolbar_version ? toolbar_hooks().toolbar_version() : L"";
        tec().call(L"CheckUpdate", {Variant(version)});
    });
}

void cLeftDropDowns::objUninstall_Click(bool& CancelDefault) {
    shared::guarded(L"objUninstall_Click", [&] {
        modErroHandling::subSetLastStep(L"Attempting to uninstall ");
        if (toolbar_hooks().uninstall) toolbar_hooks().uninstall();
        CancelDefault = true;
    });
}

// Each step has its own guard, so a failing TAbout does not skip lock_dec and leave the earlier
// lock_inc unmatched.
void cLeftDropDowns::cmdAboutT4O_Click(bool&) {
    const auto& hooks = addin::runtime_hooks();
    shared::ignoring_errors([&] {
        if (hooks.lock_inc) hooks.lock_inc();
    });
    shared::ignoring_errors([&] { tec().call(L"TAbout"); });
    shared::ignoring_errors([&] {
        if (hooks.lock_dec) hooks.lock_dec();
    });
}

// Works in two stages. The try block shows the dialog, compares the options and reloads the
// contacts if needed; the toolbars are updated afterwards only if carry_on became true at its end.
// A fault leaves carry_on false, and a refusal from may_proceed inside the block returns at once,
// without the closing trace.
void cLeftDropDowns::cmdSettings_Click(bool&) {
    modAPI::subTrace(L"cLeftDropDowns::cmdSettings_Click started");
    SettingsChange change;
    bool carry_on = false;
    try {
        modErroHandling::subSetLastStep(L"Starting settings dialog");
        blnRebuildButtons() = true;
        const LateObject component = tec();
        const LateObject options = component.object(L"Options");
        const OptionsSeen before = read_options(options);
        const kit::com::ComPtr<ITolvoLangTranslator> translator = modGenericLanguages::LNG_GetTranslator();
        options.call(L"DisplayOptions", {Variant(static_cast<IDispatch*>(translator.get()))});
        if (!may_proceed()) return;
        const OptionsSeen after = read_options(options);
        change = settings_change(before, after);
        if (change.reload_contacts) {
            modAPI::subTraceInfo(L"cLeftDropDowns::cmdSettings_Click",
                                 L"COUNTRY NAME:'" + before.country_name + L"' -> '" + after.country_name + L"'");
            // The old contacts and their watchers go before the cache is filled again, so the
            // reload does not build on leftovers. The loop relies on each Remove(1) lowering
            // Count.
            component.object(L"ABContacts").call(L"RemoveAll");
            if (auto* watchers = addin::contacts::contact_watchers())
                while (watchers->Count() > 0) watchers->Remove(1);
            modContactListCache::subGetAllContacts(false);
        }
        if (!may_proceed()) return;
        if (has_settings() && toolbar_hooks().update_outlook_settings) toolbar_hooks().update_outlook_settings();
        carry_on = may_proceed();
    } catch (const shared::Fault& fault) {
        if (fault.code() == kHandleInvalid) modErroHandling::fncGlobalErrorMessage(modLangs::TOLVOHANDLEINVALID());
        else if (fault.code() == kLanguageInvalid) modErroHandling::fncGlobalErrorMessage(modLangs::TOLVOLNGIDINVALID());
        else modErroHandling::subErrorHandler(fault.description(), fault.number(), fault.line(), L"cLeftDropDowns::cmdSettings_Click");
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"cLeftDropDowns::cmdSettings_Click");
        modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
    }
    if (carry_on) {
        // Raised again so that it is set when the toolbars rebuild, whatever the dialog or the
        // settings hook did with it.
        blnRebuildButtons() = true;
        // The local vector shares ownership of the toolbars, so none is destroyed during the loop
        // even if a rebuild changes the list behind the hook.
        const auto toolbars = toolbar_hooks().all_toolbars ? toolbar_hooks().all_toolbars()
                                                           : std::vector<std::shared_ptr<cToolbar>>();
        for (const auto& toolbar : toolbars) {
            if (!toolbar) continue;
            // The rebuild and the selection refresh are guarded separately: when subAddButtons
            // fails, this toolbar still gets its refresh and the next one its turn.
            shared::ignoring_errors([&] {
                if (change.quick_launch_changed || change.drop_down_changed) {
                    bool is_contact = false;
                    toolbar->subAddButtons(is_contact);
                }
            });
            shared::ignoring_errors([&] {
                switch (selection_refresh(toolbar->strEntryID, change.reload_contacts)) {
                    case SelectionRefresh::Analyse:
                        toolbar->subNewSelection();
                        break;
                    case SelectionRefresh::MultiSelect:
                        toolbar->EnableMultiSelect();
                        break;
                    case SelectionRefresh::None:
                        break;
                }
            });
            if (!may_proceed()) break;
        }
        if (may_proceed() && toolbar_hooks().refresh_active_explorer)
            shared::ignoring_errors([&] { toolbar_hooks().refresh_active_explorer(); });
    }
    modAPI::subTrace(L"cLeftDropDowns::cmdSettings_Click finished");
}

}  // namespace addin::toolbars
