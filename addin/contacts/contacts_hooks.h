// What the Outlook contacts need of the add-in's core: its settings owner (the e-mail
// component, the error state, the configured contact folders and the folder watchers),
// the proceed test, and what a removed contact asks of the timer form. The add-in object
// fills these in at start-up; until then every hook answers as "nothing there": no
// settings owner, may not proceed.
//
// Also the two objects of the phone-number engine that the add-in keeps (objPNR and
// objParserSimple), created on first need here and released at close-down.
//
// Outlook's user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "shared/outlook/outlook_folder.h"
#include "shared/runtime/keyed_collection.h"
#include "shared/runtime/late_object.h"

namespace addin::contacts {

class cContacsToMonitor;
// The watchers of the contact folders, keyed by the folder's entry ID (colContactItems).
using ContactWatchers = shared::KeyedCollection<std::shared_ptr<cContacsToMonitor>>;
// The configured contact folders, keyed by path (colContactFolders).
using ContactFolders = shared::KeyedCollection<std::shared_ptr<shared::cOutlookFolder>>;

// The settings owner's error states (intErrorState).
inline constexpr short kErrorNone = 0;
inline constexpr short kErrorComponentsMissing = 2;

struct ContactsHooks {
    // Whether the settings owner exists (objCommonSettings is not Nothing).
    std::function<bool()> has_settings;
    // Its e-mail component (objTEC); null without one.
    std::function<kit::com::ComPtr<ITEC>()> tec;
    // Its error mode (blnErrorMode) and the setting of mode and state together.
    std::function<bool()> error_mode;
    std::function<void(bool error_mode, short error_state)> set_error_state;
    // Its configured contact folders and the folder watchers; null when it has none.
    std::function<ContactFolders*()> contact_folders;
    std::function<ContactWatchers*()> contact_watchers;
    // modMain::fncMayProceed: False in error mode or while Outlook quits.
    std::function<bool()> may_proceed;
    // A contact was removed from a watched folder: the core sets its contacts-refresh
    // flag and shortens the timer form's periodic timer to 500 ms.
    std::function<void()> contact_removed;
    // Called at every point where a long walk lets Outlook process its messages, after
    // the messages were processed; none by default.
    std::function<void()> yielded;
};

void set_contacts_hooks(ContactsHooks hooks);
const ContactsHooks& contacts_hooks();

// The hooks' answers, with the defaults of a core that has not started.
bool has_settings();
kit::com::ComPtr<ITEC> settings_tec();
// The same, raising error 91 when there is none; and its Options, called by name.
kit::com::ComPtr<ITEC> required_tec();
shared::LateObject tec_options();
// VB's text of a date: the locale's short date, and its time unless it is midnight.
std::wstring vb_date_text(double date);
bool settings_error_mode();
void set_error_state(bool error_mode, short error_state);
ContactFolders* contact_folders();
ContactWatchers* contact_watchers();
bool may_proceed();

// VB's DoEvents: processes the messages waiting in this thread's queue, then tells the
// `yielded` hook.
void yield_to_host();

// The yields of a long walk: after every 101 items, and sooner once the walk has kept
// Outlook waiting for 25 ms since its last yield, so that the window never waits long.
class WalkYield {
public:
    WalkYield();
    // Counts one item and yields when due; true when a batch of 101 items ended with it.
    bool step();

private:
    long batch_ = 0;
    unsigned long long last_ = 0;
};

// The phone-number engine objects (GlobalVariables::objPNR and objParserSimple).
struct PhoneEngineObjects {
    kit::com::ComPtr<IDispatch> objPNR;
    kit::com::ComPtr<IDispatch> objParserSimple;
};
PhoneEngineObjects& phone_engine();

}  // namespace addin::contacts
