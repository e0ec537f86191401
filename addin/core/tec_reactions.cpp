// The settings owner's reactions to the e-mail component's events: the call buttons follow
// the client's call state, incoming and outgoing calls become journal entries (repeats of
// one call skipped), the caller's contact is opened, client names found for Outlook
// contacts are written into them (into the one field the whole suite keeps them in), and a
// forced upgrade switches the add-in's state.
#include "addin/contacts/contact_fields.h"
#include "addin/core/call_journal.h"
#include "addin/core/contacts_services.h"
#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

using kit::com::Variant;
using shared::guarded;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

// True for two states only. ForcedUpgrade and Loading give false, so a handler that must also stay
// idle while loading has to test Loading itself, as the two handlers that write client names into
// contacts do.
bool is_error_state(int state) { return state == ErrorState::ClientNotFound || state == ErrorState::ComponentsMissing; }

// Events can arrive while no timer form exists. The refresh is then skipped silently instead of
// asking for a form that is not there.
void refresh_all_toolbars() {
    if (GlobalVariables::has_timer_form()) GlobalVariables::timer_form().RefreshAllToolbars();
}

// The address-book ID of an Outlook contact: its entry ID, "|" and its folder's store ID.
std::wstring contact_id(const LateObject& outlook_contact) {
    return addin::contacts::contact_id(outlook_contact.text(L"EntryID"), outlook_contact.object(L"Parent").text(L"StoreID"));
}

// Only sets the field on the item in memory. The caller has to call Save afterwards, or the name
// does not reach the stored contact.
void write_client_name(const LateObject& outlook_contact, const std::wstring& client_name) {
    outlook_contact.put(addin::contacts::kClientNameField, Variant(addin::contacts::handle_of_client_name(client_name)));
}

}  // namespace

// Tracing runs in its own error-ignoring block, so a failure while logging cannot keep the call
// buttons from following the client. The error-state test comes after it, so an event that is then
// dropped is still traced.
void cSettings::objTEC_CallStatus(bool in_call) {
    ignoring_errors([&] {
        modAPI::subTrace(L"cSettings::objTEC_CallStatus starts");
        modErroHandling::subSetLastStep(std::wstring(L"Reacting to call status change event ") +
                                        (in_call ? L"True" : L"False"));
    });
    if (is_error_state(intErrorState)) return;
    // The end of a call clears both remembered names. Without this, calling the same contact again
    // right after hanging up could be taken for a repeat and get no journal entry.
    if (!in_call) {
        incoming_.forget_name();
        outgoing_.forget_name();
    }
    ignoring_errors([&] { modTolvoCommands::subCheckHangUp(in_call); });
    ignoring_errors([] { modAPI::subTrace(L"cSettings::objTEC_CallStatus ends"); });
}

// A lost connection is handled like a hang-up for the call buttons, but the remembered call names
// stay. A restored connection needs no action here, because the next call status event sets the
// buttons.
void cSettings::objTEC_ConnectionStatus(bool connected) {
    if (!connected) ignoring_errors([] { modTolvoCommands::subCheckHangUp(false); });
}

void cSettings::objTEC_FriendsReady() {}

void cSettings::objTEC_IncomingCall(const LateObject& contact) {
    if (!modMain::fncMayProceed() || is_error_state(intErrorState)) return;
    guarded(L"cSettings::objTEC_IncomingCall", [&] {
        modErroHandling::subSetLastStep(L"Reacting to incoming call event");
        modAPI::subTrace(L"cSettings::objTEC_IncomingCall starts");
        // With no contact there is no name to compare, so the previous one is dropped and cannot
        // match the next call.
        if (!contact) {
            incoming_.forget_name();
            modAPI::subTraceError(L"cSettings::objTEC_IncomingCall", L"pABContact Is Nothing");
            return;
        }
        const std::wstring name = contact.text(L"TolvoName");
        // Taken once, so the trace line and the repeat check work with the same time text.
        const std::wstring now = addin::now_text();
        modAPI::subTrace(L"INCOMING CALL. FULLNAME:'" + contact.text(L"FullName") + L"', TOLVONAME: '" + name +
                         L"'. LASTHANDLE:'" + incoming_.name() + L"', LastTime:'" + incoming_.when() + L"', NOW: '" +
                         now + L"'.");
        // No other line here gives the memory a name, so this test is also what records the call.
        // It must therefore follow the trace above, which still shows the previous call's name and
        // time.
        if (incoming_.skip_repeat(name, addin::clock_seconds(), now)) {
            modAPI::subTrace(L"INCOMING CALL IS SKIPPED for '" + incoming_.name() + L"' contact");
            return;
        }
        // Read anew at each call, so a changed option applies from the next call on.
        LateObject options = objTEC.object(L"Options");
        // A caller without an ID has no Outlook contact to look up, so no window opens. An ID that
        // leads to no contact is passed over in the same way.
        if (options.flag(L"OpenContactOnIncomingCall") && !contact.text(L"ID").empty()) {
            LateObject outlook_contact = addin::outlook_contact_of(contact);
            if (outlook_contact) outlook_contact.call(L"Display");
        }
        if (options.flag(L"CreateJournalIncomingCalls"))
            modJournal::subLogCall(addin::outlook_contact_of(contact), L"", L"");
        modAPI::subTrace(L"cSettings::objTEC_IncomingCall ends");
    });
}

void cSettings::objTEC_TriggerOutingCall(const LateObject& contact) {
    if (!modMain::fncMayProceed() || is_error_state(intErrorState)) return;
    guarded(L"cSettings::objTEC_TriggerOutingCall", [&] {
        modAPI::subTrace(L"cSettings::objTEC_TriggerOutingCall starts");
        modErroHandling::subSetLastStep(std::wstring(L"Reacting to outgoing call event ") +
                                        (contact ? L"ABContact" : L"Nothing"));
        const std::wstring now = addin::now_text();
        // Unlike the incoming side, the current time goes to the memory together with the request
        // to forget.
        if (!contact) {
            outgoing_.forget(addin::clock_seconds(), now);
            modAPI::subTraceError(L"cSettings::objTEC_TriggerOutingCall", L"pABContact Is Nothing");
            return;
        }
        const std::wstring name = contact.text(L"TolvoName");
        modAPI::subTrace(L"OUTING CALL. FULLNAME:'" + contact.text(L"FullName") + L"', TOLVONAME: " + name +
                         L"'. LASTHANDLE:'" + outgoing_.name() + L"', LastTime:'" + outgoing_.when() + L"', NOW: '" +
                         now + L"'.");
        if (outgoing_.skip_repeat(name, addin::clock_seconds(), now)) {
            modAPI::subTrace(L"OUTING CALL IS SKIPPED for '" + outgoing_.name() + L"' contact");
            return;
        }
        // Outgoing calls have their own journal option, separate from the one for incoming calls,
        // and no contact window is opened for them.
        if (objTEC.object(L"Options").flag(L"CreateJournalItems"))
            modJournal::subLogCall(addin::outlook_contact_of(contact), L"", L"");
        modAPI::subTrace(L"cSettings::objTEC_TriggerOutingCall ends");
    });
}

// Gives a client name to a contact that has none yet. The checks run from the add-in's state to
// the two arguments and then to their names, and nothing is written until all have passed. From
// there the Outlook contact is found or created, named and saved, and its ID goes back into the
// client's contact.
void cSettings::objTEC_OnMatchFound(const LateObject& contact, const LateObject& found) {
    guarded(L"cSettings::objTEC_OnMatchFound", [&] {
        constexpr wchar_t kPlace[] = L"cSettings::objTEC_OnMatchFound";
        modErroHandling::subSetLastStep(L"Reacting to match found event");
        modAPI::subTrace(L"cSettings::objTEC_OnMatchFound starts");
        if (!modMain::fncMayProceed() || is_error_state(intErrorState) || intErrorState == ErrorState::Loading) {
            modAPI::subTrace(L"cSettings::objTEC_OnMatchFound exited [1]");
            return;
        }
        if (!objTEC || !objTEC.object(L"ABContacts") || !objTEC.object(L"Options")) return;
        // The trace function returns nothing, so returning its call logs the reason and leaves the
        // lambda in one statement.
        if (!contact) return modAPI::subTraceError(kPlace, L"pABContact Is Nothing");
        if (!found) return modAPI::subTraceError(kPlace, L"pABContactFound Is Nothing");
        const std::wstring found_name = found.text(L"TolvoName");
        if (found_name.empty()) return modAPI::subTraceError(kPlace, L"Invalid contact is found");
        if (!contact.text(L"TolvoName").empty()) return modAPI::subTraceError(kPlace, L"Contact already has assigned tolvo name");
        LateObject outlook_contact;
        if (!contact.text(L"ID").empty()) outlook_contact = addin::outlook_contact_of(contact);
        // Covers both a contact without an ID and an ID that no longer leads anywhere. A contact
        // is created only if the user's option allows it; otherwise the match is dropped below.
        if (!outlook_contact && objTEC.object(L"Options").flag(L"AutoCreateContacts"))
            outlook_contact = modTolvoCommands::subCreateContact(contact, false);
        if (!outlook_contact) return;
        // A failed write or save is logged and goes no further, so the ID and the toolbars are
        // still updated.
        try {
            write_client_name(outlook_contact, found_name);
            outlook_contact.call(L"Save");
        } catch (...) {
            const shared::ErrorDetails e = shared::current_error(kPlace);
            modAPI::subTraceErrorLine(e.number, e.line, e.procedure, e.description);
        }
        // Has to follow Save, because Outlook gives a new item its entry ID only when it is first
        // saved.
        contact.put(L"ID", Variant(contact_id(outlook_contact)));
        refresh_all_toolbars();
        modAPI::subTrace(L"cSettings::objTEC_OnMatchFound ends");
    });
}

void cSettings::objTEC_ResultFound(const LateObject& contact, const LateObject& found) {
    guarded(L"cSettings::objTEC_ResultFound", [&] {
        constexpr wchar_t kPlace[] = L"cSettings::objTEC_ResultFound";
        modErroHandling::subSetLastStep(L"Reacting to match found event");
        modAPI::subTrace(L"cSettings::objTEC_ResultFound starts");
        if (!modMain::fncMayProceed() || is_error_state(intErrorState) || intErrorState == ErrorState::Loading) {
            modAPI::subTrace(L"cSettings::objTEC_ResultFound exited [1]");
            return;
        }
        // The friends worker may report a result without the contact it was for.
        if (!contact) return modAPI::subTraceError(kPlace, L"pABContact Is Nothing");
        if (!found) return modAPI::subTraceError(kPlace, L"pABContactFound Is Nothing");
        const std::wstring found_name = found.text(L"TolvoName");
        // Both tests leave when no name was found; this one merely adds a trace line when the
        // contact has no name either. Below them found_name is never empty.
        if (found_name.empty() && contact.text(L"TolvoName").empty())
            return modAPI::subTrace(L"cSettings::objTEC_ResultFound exited [2]");
        if (found_name.empty()) return;
        LateObject contacts = objTEC.object(L"ABContacts");
        LateObject outlook_contact;
        // An ID leads straight to the Outlook contact. Without one, the address book is searched
        // by full name, and a contact is created if that finds nobody. Unlike the match handler,
        // this does not ask the AutoCreateContacts option.
        if (!contact.text(L"ID").empty()) {
            outlook_contact = addin::outlook_contact_of(contact);
        } else {
            LateObject known = contacts.call_object(L"FindByName", {Variant(contact.text(L"FullName"))});
            outlook_contact = known ? addin::outlook_contact_of(known)
                                    : modTolvoCommands::subCreateContact(contact, false);
        }
        // Catches an ID or an address-book entry that led to no Outlook contact.
        if (!outlook_contact) outlook_contact = modTolvoCommands::subCreateContact(contact, false);
        if (outlook_contact) {
            // Each step ignores its own errors, so a failed write still lets the save, the new ID
            // and the address-book update go ahead.
            ignoring_errors([&] { write_client_name(outlook_contact, found_name); });
            ignoring_errors([&] { outlook_contact.call(L"Save"); });
            ignoring_errors([&] { contact.put(L"ID", Variant(contact_id(outlook_contact))); });
        }
        // Looks up the ID as it stands after the step above and removes the entry holding it, so
        // that the Add below does not leave two entries for one ID.
        ignoring_errors([&] {
            LateObject old = contacts.call_object(L"FindByID", {Variant(contact.text(L"ID"))});
            if (old) contacts.call(L"DeleteByContact", {Variant(old.dispatch())});
        });
        // Runs even when no Outlook contact could be found or created.
        ignoring_errors([&] { contacts.call(L"Add", {Variant(contact.dispatch())}); });
        if (GlobalVariables::blnRebuildButtons) refresh_all_toolbars();
        modAPI::subTrace(L"cSettings::objTEC_ResultFound ends");
    });
}

// A missing client or component takes precedence and is not overwritten by the upgrade state. An
// upgrade that is not forced changes nothing, and no event handler here leaves the forced state
// again.
void cSettings::objTEC_UpgradeMode(bool forced) {
    if (is_error_state(intErrorState)) return;
    guarded(L"cSettings::objTEC_UpgradeMode", [&] {
        modErroHandling::subSetLastStep(L"Reacting to TEC upgrade mode event");
        if (!forced) return;
        blnErrorMode = true;
        intErrorState = ErrorState::ForcedUpgrade;
    });
}
