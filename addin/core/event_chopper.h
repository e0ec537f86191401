// cEventChopper, the rule-trigger watcher: it listens to Outlook's ItemSend, NewMailEx,
// Reminder and Quit and to the client library's call and message events, turns each into
// a TriggerInfo of the e-mail component, has the e-mail component load and match the
// user's rules, and carries out every rule action that comes back (a chat message, an SMS
// or an e-mail).
//
// Outlook's user-interface thread only (the client library raises its events there too).
#pragma once

#include <string>
#include <vector>

#include "kit/com/event_sink.h"
#include "shared/runtime/late_object.h"

class cEventChopper {
public:
    cEventChopper() = default;
    ~cEventChopper();
    cEventChopper(const cEventChopper&) = delete;
    cEventChopper& operator=(const cEventChopper&) = delete;

    void StartWatch(const shared::LateObject& outlook);

    // The trigger types of the e-mail component.
    enum TriggerType : long { Unknown = 0, IncomingCall = 1, OutgoingCall = 2, IncomingMail = 3, OutgoingMail = 4,
                              IncomingMessage = 5 };

    void m_OutApp_ItemSend(const shared::LateObject& item);
    void m_OutApp_NewMailEx(const std::wstring& entry_ids);
    void m_OutApp_Reminder(const shared::LateObject& item);
    void m_OutApp_Quit();
    void m_TolvoApp_CallStatus(const shared::LateObject& call, long status);
    void m_TolvoApp_MessageStatus(const shared::LateObject& message, long status);

private:
    void on_outlook_event(DISPID id, DISPPARAMS* params);
    void on_client_event(DISPID id, DISPPARAMS* params);
    void incoming_mail(const std::wstring& entry_id);
    void Fire(TriggerType type, const wchar_t* procedure, const shared::LateObject& contact, const std::wstring* text,
              const std::wstring* subject);
    void ChopEvents(const shared::LateObject& trigger);
    void ExecuteAction(const shared::LateObject& action);
    shared::LateObject address_book() const;

    shared::LateObject m_OutApp;
    shared::LateObject m_TolvoApp;
    kit::com::AdvisedSink outlook_events_;
    kit::com::AdvisedSink client_events_;
    // The rule mail being sent: its own ItemSend is no new trigger.
    shared::LateObject sending_;
};

namespace modRules {

// The first contact that has this phone number, or nothing.
shared::LateObject CreateABContactFromTolvoOut(const std::wstring& number);
// The contact with this client name, or nothing.
shared::LateObject CreateABContactFromHandle(const std::wstring& handle);

}  // namespace modRules

namespace addin {

// The entry IDs of a NewMailEx notice (comma-separated, blanks around them dropped).
std::vector<std::wstring> split_entry_ids(const std::wstring& text);

}  // namespace addin
