/*
 * Turns Outlook and client events into triggers and runs the rule actions that match them. The two
 * sinks decode an event's arguments and hand it to a handler, which filters it, looks up the
 * contact and calls Fire; Fire fills a trigger object, ChopEvents has the component match it, and
 * ExecuteAction carries out what comes back. The chain runs inside the event call, so a mail sent
 * by a rule re-enters the ItemSend handler, where sending_ identifies it. The rule component is
 * fetched from the shared settings owner when needed and can be absent.
 */
#include "addin/core/event_chopper.h"

#include "Tolvo4COM.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/core/error_handling.h"
#include "addin/core/event_args.h"
#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/settings_owner.h"
#include "idl/outlook_events.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

using kit::com::Variant;
using shared::guarded;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

// Outlook's Class numbers. The handlers drop other item kinds, so a meeting request sent by the
// user fires no trigger.
constexpr long kMailClass = 43, kAppointmentClass = 26;
constexpr long kRuleSendMessage = 1, kRuleSendSms = 2, kRuleSendEmail = 3;
constexpr long kMessageReceived = 2;
constexpr wchar_t kTriggerProgId[] = L"TolvoEmailComponent.TriggerInfo";

namespace client_event {
// These dispatch IDs must match the client's event interface, because on_client_event tells the
// events apart by ID alone.
constexpr DISPID CallStatus = 8, MessageStatus = 11;
}

// The local copy of the shared pointer keeps the settings owner alive while objTEC is read. The
// result is empty once the clean-up has released the owner, so it is fetched anew for each use and
// not stored.
LateObject tec() {
    const auto settings = GlobalVariables::objCommonSettings;
    return settings ? settings->objTEC : LateObject();
}

using addin::event_arg;
using addin::object_arg;

// Reads one text of an item; a failure is traced for the place and the text stays empty.
std::wstring read_text(const LateObject& item, const wchar_t* member, const wchar_t* place) {
    std::wstring text;
    shared::traced(place, [&] { text = item.text(member); });
    return text;
}

}  // namespace

namespace addin {

// Cuts at each comma and drops blank pieces. "A1, B2," gives "A1", then " B2" trimmed to "B2",
// then an empty piece at position 7, which is skipped. An empty text gives no IDs.
std::vector<std::wstring> split_entry_ids(const std::wstring& text) {
    std::vector<std::wstring> ids;
    size_t start = 0;
    // The start may equal the length (after a trailing comma, or for an empty text); substr allows
    // that and returns an empty piece. The next start is then past the length and ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) comma = text.size();
        std::wstring id = text.substr(start, comma - start);
        const size_t first = id.find_first_not_of(L' ');
        const size_t last = id.find_last_not_of(L' ');
        if (first != std::wstring::npos) ids.push_back(id.substr(first, last - first + 1));
        start = comma + 1;
    }
    return ids;
}

}  // namespace addin

// The sinks go before the objects they listen to: their callbacks capture this watcher and must
// not outlive it.
cEventChopper::~cEventChopper() {
    outlook_events_.reset();
    client_events_.reset();
    m_OutApp.reset();
    m_TolvoApp.reset();
}

// Outlook is connected first and outside the guard, so a failure there reaches the caller. A
// missing client is reported by the guard and leaves the Outlook events working.
void cEventChopper::StartWatch(const LateObject& outlook) {
    m_OutApp = outlook;
    if (m_OutApp)
        outlook_events_.advise(m_OutApp.dispatch(), outlook_events::ApplicationEvents_11::iid,
                               [this](DISPID id, DISPPARAMS* params) { on_outlook_event(id, params); });
    guarded(L"cEventChopper::StartWatch", [&] {
        kit::com::ComPtr<IDispatch> client;
        shared::check(kit::com::create_instance(CLSID_Tolvo, client, CLSCTX_SERVER), L"ActiveX component can't create object");
        m_TolvoApp = LateObject(client);
        client_events_.advise(m_TolvoApp.dispatch(), DIID__ITolvoEvents,
                              [this](DISPID id, DISPPARAMS* params) { on_client_event(id, params); });
    });
    // Runs when the client object was created, even if connecting its events failed. A client that
    // refuses the timeout or the attachment is tolerated; a failure of the first call skips the
    // second.
    if (m_TolvoApp)
        ignoring_errors([&] {
            m_TolvoApp.put(L"Timeout", Variant(1000L));
            m_TolvoApp.call(L"Attach", {Variant(5L), Variant(true)});
        });
}

// Errors in decoding the arguments are dropped here, while the mail and reminder handlers report
// their own through their guards. A NewMailEx without an argument becomes an empty text and so
// yields no mail.
void cEventChopper::on_outlook_event(DISPID id, DISPPARAMS* params) {
    using E = outlook_events::ApplicationEvents_11;
    ignoring_errors([&] {
        switch (id) {
            case E::ItemSend: m_OutApp_ItemSend(object_arg(params, 0)); break;
            case E::NewMailEx: {
                const VARIANT* ids = event_arg(params, 0);
                m_OutApp_NewMailEx(ids ? shared::text_of(Variant(*ids)) : L"");
                break;
            }
            case E::Reminder: m_OutApp_Reminder(object_arg(params, 0)); break;
            case E::Quit: m_OutApp_Quit(); break;
            default: break;
        }
    });
}

void cEventChopper::on_client_event(DISPID id, DISPPARAMS* params) {
    ignoring_errors([&] {
        // The object is argument 0 and the status argument 1, in declared order. A missing status
        // counts as 0, which is not kMessageReceived, so such a message fires nothing.
        const VARIANT* status = event_arg(params, 1);
        const long value = status ? shared::number_of(Variant(*status)) : 0;
        if (id == client_event::CallStatus) m_TolvoApp_CallStatus(object_arg(params, 0), value);
        if (id == client_event::MessageStatus) m_TolvoApp_MessageStatus(object_arg(params, 0), value);
    });
}

LateObject cEventChopper::address_book() const { return tec().object(L"ABContacts"); }

// Fires OutgoingMail for a mail being sent. Non-mail items and the watcher's own rule mail are
// left out before RDL_Open, so these early returns need no RDL_Close.
void cEventChopper::m_OutApp_ItemSend(const LateObject& item) {
    constexpr wchar_t kPlace[] = L"cEventChopper::m_OutApp_ItemSend";
    guarded(kPlace, [&] {
        if (!item || item.number(L"Class") != kMailClass) return;
        // A mail that a rule action sends is no new outgoing mail (its rule would run for ever).
        if (sending_ && item.is(sending_)) return;
        if (!modRedemption::RDL_Open()) return;
        // Each text is read under its own trace, so an unreadable body still lets the subject
        // through and the trigger still fires.
        const std::wstring body = read_text(item, L"Body", kPlace);
        const std::wstring subject = read_text(item, L"Subject", kPlace);
        LateObject recipients;
        shared::traced(kPlace, [&] { recipients = item.object(L"Recipients"); });
        std::wstring address;
        if (!recipients) {
            // A missing recipient list is only traced. The address then stays empty, and the
            // trigger is still fired with whatever the lookup returns.
            modAPI::subTraceError(kPlace, L"ptrRecipients Is Nothing");
        } else if (recipients.number(L"Count") > 0) {
            // Outlook collections count from 1. Only the first recipient decides the contact: a
            // mail to three people fires one trigger, not three.
            LateObject first = recipients.call_object(L"Item", {Variant(1L)});
            if (first) address = first.text(L"Address");
            else modAPI::subTraceError(kPlace, L"ptrRecipient Is Nothing");
        }
        LateObject contact = address_book().call_object(L"FindByEmail", {Variant(address)});
        // Matching and actions run inside this call, before RDL_Close. A rule that sends an e-mail
        // opens and closes RDL again within this pair, so the pairs nest.
        Fire(OutgoingMail, L"cEventChopper::Fire_TriggerOutingMail", contact, &body, &subject);
        modRedemption::RDL_Close();
    });
}

void cEventChopper::m_OutApp_NewMailEx(const std::wstring& entry_ids) {
    // Outlook lists every mail of one delivery, comma-separated: one trigger each.
    for (const std::wstring& id : addin::split_entry_ids(entry_ids)) incoming_mail(id);
}

// Each mail has its own guard, so with "A1,B2" a failure on A1 is reported and B2 is still
// handled.
void cEventChopper::incoming_mail(const std::wstring& entry_id) {
    constexpr wchar_t kPlace[] = L"cEventChopper::m_OutApp_NewMailEx";
    guarded(kPlace, [&] {
        if (!m_OutApp) return;
        LateObject mail = m_OutApp.call_object(L"GetNamespace", {Variant(L"MAPI")})
                              .call_object(L"GetItemFromID", {Variant(entry_id)});
        // The tests run left to right, so RDL_Open is reached only for an existing mail item, and
        // each successful open leads on to the close below.
        if (!mail || mail.number(L"Class") != kMailClass || !modRedemption::RDL_Open()) return;
        const std::wstring body = read_text(mail, L"Body", kPlace);
        const std::wstring subject = read_text(mail, L"Subject", kPlace);
        // The trigger's owner is the mail's sender, whom the rules' sender filters name.
        const std::wstring sender = read_text(mail, L"SenderEmailAddress", kPlace);
        LateObject contact = address_book().call_object(L"FindByEmail", {Variant(sender)});
        Fire(IncomingMail, L"cEventChopper::Fire_TriggerIncomingMail", contact, &body, &subject);
        modRedemption::RDL_Close();
    });
}

// Only appointments count; a reminder of a task or a flagged mail is dropped. The trigger carries
// no contact and the type Unknown (0), so rules can tell it only by that type and its texts.
void cEventChopper::m_OutApp_Reminder(const LateObject& item) {
    constexpr wchar_t kPlace[] = L"cEventChopper::m_OutApp_Reminder";
    guarded(kPlace, [&] {
        if (!item) return modAPI::subTraceError(kPlace, L"Item Is Nothing");
        if (item.number(L"Class") != kAppointmentClass) return;
        if (!modRedemption::RDL_Open()) return;
        const std::wstring body = read_text(item, L"Body", kPlace);
        const std::wstring subject = read_text(item, L"Subject", kPlace);
        Fire(Unknown, L"cEventChopper::Fire_TriggerAllertingAppointment", LateObject(), &body, &subject);
        modRedemption::RDL_Close();
    });
}

void cEventChopper::m_OutApp_Quit() {
    modAPI::subTrace(L"cEventChopper::m_OutApp_Quit started");
    modMain::subSetOutlookQuitting();
    modAPI::subTrace(L"cEventChopper::m_OutApp_Quit finished");
}

void cEventChopper::m_TolvoApp_CallStatus(const LateObject& call, long) {
    guarded(L"cEventChopper::m_TolvoApp_CallStatus", [&] {
        modAPI::subTrace(L"cEventChopper::m_TolvoApp_CallStatus starts");
        const std::wstring partner = call.text(L"PartnerHandle");
        const long kind = call.number(L"Type");
        // Types 0 and 2 are handled as incoming calls, all others as outgoing. An incoming call
        // needs a known contact to fire; an outgoing one fires even with an empty contact.
        if (kind == 0 || kind == 2) {
            LateObject contact = modRules::CreateABContactFromHandle(partner);
            if (contact) Fire(IncomingCall, L"cEventChopper::Fire_TriggerIncomingCall", contact, nullptr, nullptr);
        } else {
            LateObject contact = modRules::CreateABContactFromHandle(partner);
            if (!contact)
                contact = partner.rfind(L"+", 0) == 0 ? modRules::CreateABContactFromTolvoOut(partner)
                                                      : modRules::CreateABContactFromHandle(partner);
            Fire(OutgoingCall, L"cEventChopper::Fire_TriggerOutingCall", contact, nullptr, nullptr);
        }
        modAPI::subTrace(L"cEventChopper::m_TolvoApp_CallStatus ends");
    });
}

void cEventChopper::m_TolvoApp_MessageStatus(const LateObject& message, long status) {
    constexpr wchar_t kPlace[] = L"cEventChopper::m_TolvoApp_MessageStatus";
    guarded(kPlace, [&] {
        // The local copy keeps the settings owner alive for the whole handler, even if the shared
        // pointer is released during a call. The chain of checks then names in the trace exactly
        // which link is missing.
        const auto settings = GlobalVariables::objCommonSettings;
        if (!settings) return modAPI::subTraceError(kPlace, L"objCommonSettings Is Nothing");
        if (!settings->objTEC) return modAPI::subTraceError(kPlace, L"objCommonSettings.objTEC Is Nothing");
        LateObject contacts = settings->objTEC.object(L"ABContacts");
        if (!contacts) return modAPI::subTraceError(kPlace, L"objCommonSettings.objTEC.ABContacts Is Nothing");
        if (!message) return modAPI::subTraceError(kPlace, L"pMessage Is Nothing ");
        if (status != kMessageReceived) return;
        const std::wstring sender = message.text(L"FromHandle");
        // Without a sender there is no contact to look up. A sender unknown to the address book
        // also ends without a trigger.
        if (sender.empty()) return;
        const std::wstring text = message.text(L"Body");
        const std::wstring topic = message.object(L"Chat").text(L"Topic");
        LateObject contact = contacts.call_object(L"FindByTolvoName", {Variant(sender)});
        if (contact) Fire(IncomingMessage, L"cEventChopper::Fire_TriggerIncomingMessage", contact, &text, &topic);
    });
}

// Creates one trigger object for each call and passes it to ChopEvents. `procedure` is the name
// under which errors are reported, so each event kind keeps its own place in the trace.
void cEventChopper::Fire(TriggerType type, const wchar_t* procedure, const LateObject& contact, const std::wstring* text,
                         const std::wstring* subject) {
    guarded(procedure, [&] {
        kit::com::ComPtr<IDispatch> created;
        // The result code is not used; the empty pointer below shows the failure. Only outgoing
        // mail traces it, the other events end silently.
        kit::com::create_instance(kTriggerProgId, created, CLSCTX_SERVER);
        if (!created) {
            if (type == OutgoingMail) modAPI::subTraceError(procedure, L"trigger is nothing");
            return;
        }
        LateObject trigger(created);
        // Owner and recipient are the same contact, and both get a null object when the contact is
        // empty, as for reminders.
        trigger.put(L"Owner", Variant(contact.dispatch()));
        trigger.put(L"Recipient", Variant(contact.dispatch()));
        // A null pointer leaves the property unset, as for calls, whereas an empty text is written
        // as such.
        if (text) trigger.put(L"Text", Variant(*text));
        if (subject) trigger.put(L"Subject", Variant(*subject));
        // The enum value goes over as a long, so OutgoingMail arrives as 4. The enum's numbers are
        // part of the contract with the component and must not be renumbered.
        trigger.put(L"Type", Variant(static_cast<long>(type)));
        ChopEvents(trigger);
    });
}

void cEventChopper::ChopEvents(const LateObject& trigger) {
    guarded(L"cEventChopper::ChopEvents", [&] {
        if (!trigger) return modErroHandling::subGlobalErrorMessageRuntime(L"ChopEvents::trigger Is Nothing");
        LateObject component = tec();
        // The rules are loaded again for every trigger and must be in place before MatchRules uses
        // them.
        component.call(L"LoadRules");
        LateObject actions = component.call_object(L"MatchRules", {Variant(trigger.dispatch())});
        if (!actions) return modErroHandling::subGlobalErrorMessageRuntime(L"ChopEvents::ptrActions Is Nothing");
        const long count = actions.number(L"Count");
        for (long i = 1; i <= count; ++i) {
            LateObject action = actions.call_object(L"Item", {Variant(i)});
            // A missing action is reported and the loop goes on. ExecuteAction has its own guard,
            // so a failing action does not stop those after it.
            if (!action) modErroHandling::subGlobalErrorMessageRuntime(L"ChopEvents::ptrAction Is Nothing ");
            else ExecuteAction(action);
        }
    });
}

// Types 1 and 2 pass the whole recipient collection to the component in one call. Type 3 builds
// one Outlook mail for all recipients, and other types do nothing.
void cEventChopper::ExecuteAction(const LateObject& action) {
    constexpr wchar_t kPlace[] = L"cEventChopper::ExecuteAction";
    guarded(kPlace, [&] {
        if (!action) return;
        const long type = action.number(L"Type");
        LateObject recipients = action.object(L"Recipient");
        if (type == kRuleSendMessage || type == kRuleSendSms) {
            tec().call(type == kRuleSendMessage ? L"TSendMessage" : L"TSendSMS",
                       {Variant(recipients.dispatch()), Variant(action.text(L"Body")), Variant(action.text(L"Subject"))});
            return;
        }
        if (type != kRuleSendEmail || !modRedemption::RDL_Open()) return;
        // Declared only after RDL_Open succeeded, so each open gets one close on every early
        // return or exception below. As the first local here it is destroyed last, after the mail
        // object has been released.
        struct Close {
            ~Close() { modRedemption::RDL_Close(); }
        } close;
        if (!m_OutApp) return;
        LateObject mail = m_OutApp.call_object(L"CreateItem", {Variant(0L)});
        if (!mail) return;
        mail.put(L"Subject", Variant(action.text(L"Subject")));
        mail.put(L"Body", Variant(action.text(L"Body")));
        const long count = recipients ? recipients.number(L"Count") : 0;
        long addressed = 0;
        for (long i = 1; i <= count; ++i) {
            LateObject contact = recipients.call_object(L"Item", {Variant(i)});
            LateObject emails = contact ? contact.object(L"Emails") : LateObject();
            // A contact without an address gets no mail; the others still do.
            if (!emails || emails.number(L"Count") < 1) {
                modAPI::subTraceError(kPlace, L"The rule's recipient " + (contact ? contact.text(L"FullName") : L"") +
                                                  L" has no e-mail address");
                continue;
            }
            // Takes the first address of each contact only: a contact with two addresses gets the
            // mail once.
            mail.object(L"Recipients").call(L"Add", {emails.get(L"Item", {Variant(1L)})});
            ++addressed;
        }
        if (addressed == 0) return modAPI::subTraceError(kPlace, L"The rule's e-mail has no recipient");
        // Must be set before Send, which raises ItemSend while it runs. Sent then clears it
        // whether Send returns or throws, so a later mail of the user is not compared with a stale
        // one.
        sending_ = mail;
        struct Sent {
            LateObject& sending;
            ~Sent() { sending.reset(); }
        } sent{sending_};
        mail.call(L"Send");
    });
}

namespace modRules {

// The search returns a collection, of which the first entry is taken. No match or a failed call
// leaves the result empty, since the guard keeps errors from the caller.
LateObject CreateABContactFromTolvoOut(const std::wstring& number) {
    LateObject contact;
    guarded(L"CreateABContactFromTolvoOut", [&] {
        LateObject found = tec().object(L"ABContacts").call_object(L"FindByPhoneNumber", {Variant(number)});
        if (found && found.number(L"Count") >= 1) contact = found.call_object(L"Item", {Variant(1L)});
    });
    return contact;
}

// Returns an empty object both for an unknown name and after an error, so callers have to test the
// result.
LateObject CreateABContactFromHandle(const std::wstring& handle) {
    LateObject contact;
    guarded(L"CreateABContactFromHandle",
            [&] { contact = tec().object(L"ABContacts").call_object(L"FindByTolvoName", {Variant(handle)}); });
    return contact;
}

}  // namespace modRules
