/*
 * Owns the e-mail component and the add-in's settings, and decides whether the add-in may leave
 * error mode. The constructor creates the component, connects its events and records in
 * intErrorState what is missing. GetSettings then reads the registry, migrates an old settings
 * item if there is one, fills the contact list and refreshes the open toolbars; UpdateOLSettings
 * later re-reads the folders and reloads the contacts if these changed. The methods share objTEC,
 * objRegistry, intErrorState and blnErrorMode, and many steps have a guard of their own so that
 * one failure doesn't stop the next.
 */
#include "addin/core/settings_owner.h"

#include "TolvoEmailComponent.h"

#include "addin/contacts/contact_list_cache.h"
#include "addin/core/contacts_services.h"
#include "addin/core/error_handling.h"
#include "addin/core/event_args.h"
#include "addin/core/globals.h"
#include "addin/core/inspector_events.h"
#include "addin/core/lang_keys.h"
#include "addin/core/languages.h"
#include "addin/core/main_module.h"
#include "addin/core/product.h"
#include "addin/core/settings_migration.h"
#include "addin/core/toolbar_services.h"
#include "addin/core/window_events.h"
#include "addin/core/windows_helpers.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

constexpr wchar_t kTecProgId[] = L"TolvoEmailComponent.TEC";
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TolvoForOutlook_is1";
constexpr wchar_t kUninstallValue[] = L"Uninstallstring";
constexpr wchar_t kAddinKeyNoSlash[] = L"Software\\Tolvo\\Toolbars\\Outlook";
constexpr HRESULT kHandleInvalid = static_cast<HRESULT>(0x80040003L);
constexpr HRESULT kLanguageInvalid = static_cast<HRESULT>(0x80040004L);

// The _ITECEvents DISPIDs the settings owner handles.
namespace tec_event {
// on_event compares these with the DISPID that arrives, so they must agree with the component's
// type library.
constexpr DISPID ResultFound = 1, IncomingCall = 2, UpgradeMode = 4, CallStatus = 5, FriendsReady = 6,
                 ConnectionStatus = 7, TriggerOutingCall = 11, OnMatchFound = 12;
}

// These two states are lasting: GetSettings doesn't set them back to Loading, and they suppress
// the first-run dialog. ForcedUpgrade isn't among them.
bool is_error_state(int state) { return state == ErrorState::ClientNotFound || state == ErrorState::ComponentsMissing; }

// Resets a flag when the scope ends, however it ends.
class FlagScope {
public:
    // The end of the scope stores false, not the earlier value, so two nested scopes on one flag
    // would clear it when the inner one ends.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

using addin::object_arg;

// An argument that event_arg can't supply reads as False.
bool flag_arg(DISPPARAMS* params, UINT i) {
    const VARIANT* v = addin::event_arg(params, i);
    return v && shared::flag_of(Variant(*v));
}

}  // namespace

cSettings::cSettings() : incoming_(addin::clock_seconds()), outgoing_(addin::clock_seconds()) { construct(); }

// Error mode is on from the start and stays on even when all goes well here; only GetSettings
// turns it off. A failure inside the try is traced and becomes ComponentsMissing, so the object
// still comes into being.
void cSettings::construct() {
    fLoaded = false;
    blnErrorMode = true;
    try {
        ToolbarVersion = addin::version_text();
        objJournalFolder = std::make_shared<shared::cOutlookFolder>();
        kit::com::ComPtr<IDispatch> tec;
        shared::check(kit::com::create_instance(kTecProgId, tec, CLSCTX_SERVER), L"ActiveX component can't create object");
        objTEC = LateObject(tec);
        // The events are connected before Initialize and Connect, so that those raised during
        // these calls already reach on_event.
        advise_events();
        objTEC.call(L"Initialize", {Variant(addin::kProductTitle), Variant(addin::kHostName), Variant(ToolbarVersion)});
        const std::wstring path = objTEC.text(L"TolvoPath");
        // The client path is tested first, so a missing client is reported as ClientNotFound even
        // if components are missing as well. Connect is called only when both tests pass.
        if (path.empty() || !modScriptingReplacements::fncFileExists(path)) {
            intErrorState = ErrorState::ClientNotFound;
        } else if (objTEC.flag(L"IsComponentsMissing")) {
            intErrorState = ErrorState::ComponentsMissing;
        } else {
            intErrorState = ErrorState::Loading;
            objTEC.call(L"Connect");
            LateObject contacts = objTEC.object(L"ABContacts");
            // An empty list matters later: GetSettings loads the contacts only when Count is 0.
            if (contacts.number(L"Count") >= 1) contacts.call(L"RemoveAll");
        }
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"cSettings::Class_Initialize");
        // Tracing has its own guard, since an error thrown here would leave the constructor and
        // skip setting the state.
        ignoring_errors([&] { modAPI::subTraceErrorLine(e.number, e.line, e.procedure, e.description); });
        intErrorState = ErrorState::ComponentsMissing;
    }
}

// An exception leaving a destructor would end the process, hence the guards. The event sink goes
// before objTEC because its handler holds a plain pointer to this object.
cSettings::~cSettings() {
    ignoring_errors([&] { objJournalFolder.reset(); });
    ignoring_errors([] { modGenericLanguages::LNG_Unload(); });
    ignoring_errors([&] { colContactItems.Clear(); });
    ignoring_errors([&] { colContactFolders.reset(); });
    tec_events_.reset();
    objTEC.reset();
    ignoring_errors([&] { FreeBusyStatus.reset(); });
}

void cSettings::advise_events() {
    tec_events_.advise(objTEC.dispatch(), DIID__ITECEvents, [this](DISPID id, DISPPARAMS* params) { on_event(id, params); });
}

void cSettings::on_event(DISPID id, DISPPARAMS* params) {
    // Every handler guards itself; reading a malformed argument is dropped here.
    ignoring_errors([&] {
        switch (id) {
            case tec_event::CallStatus: objTEC_CallStatus(flag_arg(params, 0)); break;
            case tec_event::ConnectionStatus: objTEC_ConnectionStatus(flag_arg(params, 0)); break;
            case tec_event::FriendsReady: objTEC_FriendsReady(); break;
            case tec_event::IncomingCall: objTEC_IncomingCall(object_arg(params, 0)); break;
            case tec_event::OnMatchFound: objTEC_OnMatchFound(object_arg(params, 0), object_arg(params, 1)); break;
            case tec_event::ResultFound: objTEC_ResultFound(object_arg(params, 0), object_arg(params, 1)); break;
            case tec_event::TriggerOutingCall: objTEC_TriggerOutingCall(object_arg(params, 0)); break;
            case tec_event::UpgradeMode: objTEC_UpgradeMode(flag_arg(params, 0)); break;
            default: break;
        }
    });
}

// Looks in the parent of the default contacts folder (10) for the item called "Tolvo Toolbar for
// Outlook Settings". Any failure, including no such item, gives an empty object, which GetSettings
// takes as nothing to migrate.
LateObject cSettings::fncGetSettingsItem() {
    LateObject item;
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Getting Outlook Settings item - for backwards compability with 1.0");
        LateObject parent = modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(10L)}).object(L"Parent");
        LateObject items = parent.object(L"Items");
        if (items.number(L"Count") < 1) return;
        item = items.call_object(L"Item", {Variant(std::wstring(addin::kProductTitle) + L" Settings")});
    });
    return item;
}

// Returns the entry IDs joined in reading order, which UpdateOLSettings compares as a fingerprint.
// A repeated path is skipped: folders A, B, A give the IDs of A and B once each. The new list
// replaces colContactFolders only at the end, so an error on the way keeps the old one.
std::wstring cSettings::read_contact_folders() {
    auto folders = std::make_shared<addin::contacts::ContactFolders>();
    std::wstring ids;
    for (const shared::cOutlookFolder& folder : shared::read_contact_folder_references(objRegistry)) {
        if (folders->find_item(folder.Path)) continue;
        folders->Add(std::make_shared<shared::cOutlookFolder>(folder), folder.Path);
        ids += folder.EntryID;
    }
    colContactFolders = folders;
    return ids;
}

// The free/busy object is made only if the SetTolvoStatus option is on once DisplayOptions has
// returned.
void cSettings::show_first_run_dialog() {
    kit::com::ComPtr<ITolvoLangTranslator> translator = modGenericLanguages::LNG_GetTranslator();
    LateObject options = objTEC.object(L"Options");
    options.call(L"DisplayOptions", {Variant(static_cast<IDispatch*>(translator.get()))});
    if (options.flag(L"SetTolvoStatus")) FreeBusyStatus = std::make_shared<cOutlookFreeBusy>();
}

// Deleting the item is what makes the move happen once. It comes after the last option is set, so
// an error before it leaves the item in place for another try.
void cSettings::migrate_settings_item(const LateObject& item) {
    modErroHandling::subSetLastStep(L"Getting settings from Outlook item in subfolder");
    objJournalFolder->GetFromOutlookProps(item, shared::kJournalFolderPrefix);
    LateObject options = objTEC.object(L"Options");
    for (const addin::MigratedOption& migrated : addin::migrated_options()) {
        Variant value = migrated.default_value;
        if (migrated.user_property)
            value = modOutlookCode::fncGetItemProperty(item, migrated.user_property, migrated.type, migrated.default_value);
        // Compared as a wstring, because comparing two wide-character pointers would compare
        // addresses and not text.
        if (std::wstring(migrated.option) == L"DefaultPrefix") value = Variant(addin::default_prefix_number(value));
        options.put(migrated.option, value);
    }
    item.call(L"Delete");
    if (!is_error_state(intErrorState)) show_first_run_dialog();
}

// Errors outside the inner guards end the loading in the catch block, and fLoaded is then not set
// by this call.
void cSettings::GetSettings() {
    const FlagScope running(getting_settings_);
    modAPI::subTrace(L"cSettings::GetSettings started");
    try {
        objRegistry.RegRoot = shared::kHkeyLocalMachine;
        objRegistry.RegPath = kUninstallKey;
        UninstallPath = shared::text_of(objRegistry.ReadValue(kUninstallValue, Variant(L"")));
        // The machine-wide uninstall entry comes first; the add-in's own key of the current user
        // is read only if that gave no text.
        if (UninstallPath.empty()) {
            objRegistry.RegRoot = shared::kHkeyCurrentUser;
            objRegistry.RegPath = kAddinKeyNoSlash;
            UninstallPath = shared::text_of(objRegistry.ReadValue(kUninstallValue, Variant(L"")));
        }
        // objRegistry stays on the options key from here on. The journal folder and contact folder
        // reads below, and those in UpdateOLSettings, rely on it.
        objRegistry.RegRoot = shared::kHkeyCurrentUser;
        objRegistry.RegPath = addin::kOptionsKey;
        const LateObject item = fncGetSettingsItem();
        if (objTEC && !item) {
            ignoring_errors([&] {
                modErroHandling::subSetLastStep(L"Getting settings from registry");
                objJournalFolder->GetFromRegProps(objRegistry, shared::kJournalFolderPrefix);
            });
            ignoring_errors([&] {
                LateObject options = objTEC.object(L"Options");
                // Both button lists empty is taken as a first run. If the options can't be read,
                // the guard skips the dialog and loading goes on.
                const bool first_run = options.text(L"ButtonsDropDown").empty() &&
                                       options.text(L"ButtonsQuickLaunch").empty() && !is_error_state(intErrorState);
                if (first_run) show_first_run_dialog();
            });
        }
        if (objTEC && item) migrate_settings_item(item);
        // A ForcedUpgrade left by an earlier call is set back to Loading here and decided afresh
        // from IsUpgradeMode further down.
        if (!is_error_state(intErrorState)) intErrorState = ErrorState::Loading;
        blnErrorMode = true;
        if (intErrorState == ErrorState::Loading) {
            ignoring_errors([&] { read_contact_folders(); });
            ignoring_errors([&] {
                if (objTEC.object(L"ABContacts").number(L"Count") == 0) modContactListCache::subGetAllContacts(true);
            });
        }
        if (!modMain::fncMayProceed()) return;
        if (objTEC) {
            ignoring_errors([&] {
                if (objTEC.flag(L"IsUpgradeMode")) {
                    blnErrorMode = true;
                    intErrorState = ErrorState::ForcedUpgrade;
                }
            });
            ignoring_errors([&] {
                LateObject options = objTEC.object(L"Options");
                // One of the three options is enough to start the matching.
                if (options.flag(L"AutoAddTolvoNames") || options.flag(L"AutoCreateContacts") ||
                    options.flag(L"SearchTolvoDir"))
                    objTEC.object(L"ABContacts").call(L"MatchAllAsynch");
            });
        }
        // ForcedUpgrade makes this False, so error mode stays on; the toolbars then still get
        // their buttons but no selection update.
        const bool loading = intErrorState == ErrorState::Loading;
        if (loading) blnErrorMode = false;
        ignoring_errors([&] {
            const auto hub = GlobalVariables::objCalendarReactions;
            if (!hub) return;
            // The toolbars are gathered first and held by shared pointers, so a change to the
            // hub's collections while buttons are added can't upset the loop.
            std::vector<std::shared_ptr<cToolbar>> toolbars;
            for (const auto& explorer : hub->colExplorers)
                if (explorer && explorer->objToolbar) toolbars.push_back(explorer->objToolbar);
            for (const auto& inspector : hub->colInspectors)
                if (inspector && inspector->objToolbar) toolbars.push_back(inspector->objToolbar);
            for (const auto& toolbar : toolbars)
                ignoring_errors([&] {
                    bool contact_inspector = false;
                    toolbar->subAddButtons(contact_inspector);
                    if (loading) toolbar->subNewSelection();
                });
        });
        fLoaded = true;
        modAPI::subTrace(L"cSettings::GetSettings finished");
    } catch (...) {
        // Two error numbers have messages of their own; all others go to the general handler with
        // their place of origin.
        const shared::ErrorDetails e = shared::current_error(L"cSettings.GetSettings");
        if (e.number == kHandleInvalid) {
            modErroHandling::fncGlobalErrorMessage(modLangs::TOLVOHANDLEINVALID());
        } else if (e.number == kLanguageInvalid) {
            modErroHandling::fncGlobalErrorMessage(modLangs::TOLVOLNGIDINVALID());
        } else {
            modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
        }
    }
}

void cSettings::UpdateOLSettings() {
    ignoring_errors([] { modAPI::subTrace(L"cSettings::UpdateOLSettings started"); });
    ignoring_errors([&] { objJournalFolder->GetFromRegProps(objRegistry, shared::kJournalFolderPrefix); });
    // Taken before read_contact_folders replaces colContactFolders, and joined in the same way so
    // that the two texts can be compared.
    std::wstring old_ids;
    ignoring_errors([&] {
        if (colContactFolders)
            for (const auto& entry : *colContactFolders) old_ids += entry.item->EntryID;
    });
    std::wstring new_ids;
    ignoring_errors([&] { new_ids = read_contact_folders(); });
    if (old_ids != new_ids) {
        ignoring_errors([&] {
            modAPI::subTraceInfo(L"cSettings::UpdateOLSettings",
                                 L"Contact folders:'" + old_ids + L"' -> '" + new_ids + L"'.");
        });
        // The list is emptied before the reload, otherwise contacts of a folder no longer chosen
        // would stay in it.
        ignoring_errors([&] { objTEC.object(L"ABContacts").call(L"RemoveAll"); });
        ignoring_errors([] { modContactListCache::subGetAllContacts(true); });
    }
    ignoring_errors([] { modAPI::subTrace(L"cSettings::UpdateOLSettings finished"); });
}
