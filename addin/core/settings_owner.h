// cSettings, the add-in's settings owner: it creates, initialises and connects the e-mail
// component and receives its events, keeps the add-in's error state, reads the settings
// that live on the add-in's side on the first ticks of the timer form (uninstall command,
// journal and contact folders, the one-time move of the old settings item into the
// options), fills the address book and builds every window's toolbar buttons.
//
// Outlook's user-interface thread only (the e-mail component's events arrive there).
#pragma once

#include <memory>
#include <string>

#include "addin/contacts/contacts_hooks.h"
#include "addin/core/call_repeat.h"
#include "kit/com/event_sink.h"
#include "shared/outlook/outlook_folder.h"
#include "shared/registry/simple_reg.h"
#include "shared/runtime/keyed_collection.h"
#include "shared/runtime/late_object.h"

class cOutlookFreeBusy;

// The values of cSettings::intErrorState.
namespace ErrorState {
constexpr int None = 0;
constexpr int ClientNotFound = 1;
constexpr int ComponentsMissing = 2;
constexpr int ForcedUpgrade = 4;
constexpr int Loading = 5;
}  // namespace ErrorState

class cSettings {
public:
    // Creates, initialises and connects the e-mail component, or sets the error state.
    cSettings();
    ~cSettings();
    cSettings(const cSettings&) = delete;
    cSettings& operator=(const cSettings&) = delete;

    std::shared_ptr<shared::cOutlookFolder> objJournalFolder;
    // The contact-folder watchers (kept by the Outlook-contacts code), keyed by entry ID.
    addin::contacts::ContactWatchers colContactItems;
    // The configured contact folders, keyed by path; none until the settings are read.
    std::shared_ptr<addin::contacts::ContactFolders> colContactFolders;
    std::shared_ptr<cOutlookFreeBusy> FreeBusyStatus;
    std::wstring UninstallPath;
    shared::cSimpleReg objRegistry;
    std::wstring ToolbarVersion;
    bool blnErrorMode = true;
    int intErrorState = ErrorState::None;
    bool fLoaded = false;
    shared::LateObject objTEC;

    void UpdateOLSettings();
    void GetSettings();
    shared::LateObject fncGetSettingsItem();

    // Handlers of the e-mail component's events.
    void objTEC_CallStatus(bool in_call);
    void objTEC_ConnectionStatus(bool connected);
    void objTEC_FriendsReady();
    void objTEC_IncomingCall(const shared::LateObject& contact);
    void objTEC_OnMatchFound(const shared::LateObject& contact, const shared::LateObject& found);
    void objTEC_ResultFound(const shared::LateObject& contact, const shared::LateObject& found);
    void objTEC_TriggerOutingCall(const shared::LateObject& contact);
    void objTEC_UpgradeMode(bool forced);

    // Whether GetSettings is running (its first-run dialog pumps messages meanwhile).
    bool settings_running() const noexcept { return getting_settings_; }
    // Stops receiving the e-mail component's events (the component is being released).
    void stop_events() { tec_events_.reset(); }

private:
    void construct();
    void advise_events();
    void on_event(DISPID id, DISPPARAMS* params);
    // Reads the contact folder references of the registry into a new colContactFolders;
    // their entry IDs joined.
    std::wstring read_contact_folders();
    void show_first_run_dialog();
    void migrate_settings_item(const shared::LateObject& item);

    addin::CallMemory incoming_;
    addin::CallMemory outgoing_;
    kit::com::AdvisedSink tec_events_;
    bool getting_settings_ = false;
};
