/*
 * Collects address-book contacts for the people behind the current Outlook selection or mail,
 * while a progress window offers to cancel. In a selection, contacts are converted directly, and
 * distribution lists are opened through the Redemption session and followed into the lists they
 * contain. A mail gives its sender and recipients without the user's own addresses; if there is no
 * single mail to read, the selection walk takes over. The cancel flag is shared: a gathering
 * clears it at its start and looks at it again after letting Outlook process messages. A cancelled
 * gathering returns null, not a partial collection.
 */
#include "addin/contacts/gathering.h"

#include <cwctype>
#include <functional>
#include <utility>

#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/item_rules.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/contacts/outlook_contact.h"
#include "addin/contacts/progress_dialog.h"
#include "addin/core/error_handling.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

using addin::contacts::checked;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

namespace {

// The selection gathering's error that ends it without a report.
constexpr long kSilentGatheringError = static_cast<long>(0x8E620009L);

ComPtr<IABContactsCollection> new_collection() {
    ComPtr<IABContactsCollection> contacts;
    // required_tec raises error 91 when there is no e-mail component, so that case does not come
    // back as a null collection.
    checked(addin::contacts::required_tec()->CreateABContactsCollection(contacts.put()));
    return contacts;
}

// The rule of the client-names-only flag.
bool wanted(IABContact* contact, bool client_names_only) {
    if (!contact) return false;
    // A contact with a client name always passes. Without one it needs at least one phone number,
    // and that helps only while client_names_only is off: a nameless contact with two numbers is
    // taken with the flag off and refused with it on.
    if (!addin::contacts::tolvo_name_of(contact).empty()) return true;
    if (client_names_only) return false;
    ComPtr<IPhoneNumberCollection> phones;
    checked(contact->get_PhoneNumbers(phones.put()));
    long count = 0;
    if (phones) checked(phones->get_Count(&count));
    return count > 0;
}

void add_wanted(IABContactsCollection* contacts, IABContact* contact, bool client_names_only) {
    if (wanted(contact, client_names_only)) checked(contacts->Add(contact));
}

addin::contacts::rdo::DistListItem library_list(const LateObject& list, bool with_store) {
    const modRedemption::Session session = modRedemption::current_session();
    // Without a session the result is an empty list object, which the callers test before they ask
    // for members.
    if (!session) return {};
    const std::wstring store = with_store ? list.object(L"Parent").text(L"StoreID") : L"";
    return addin::contacts::rdo::DistListItem(ComPtr<IDispatch>(session.GetMessageFromID(list.text(L"EntryID"), store).dispatch()));
}

// What tells one list from another, as the library shows no identity of a nested list:
// its members' names and addresses, letter case ignored.
std::wstring members_key(long count, const std::function<std::pair<std::wstring, std::wstring>(long)>& member) {
    // Members are numbered from 1. A single member "Ann" with the address "A1" gives "ann|a1;".
    // The order matters, so the same members in another order give a different key.
    std::wstring key;
    for (long i = 1; i <= count; ++i) {
        const auto [name, address] = member(i);
        key += name + L"|" + address + L";";
    }
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(c));
    return key;
}

// The contact of a member address entry (its e-mail address and its name).
ComPtr<IABContact> member_contact(const addin::contacts::rdo::AddressEntry& member) {
    return modTolvoCommands::fncGetABContact(member.SMTPAddress(), member.Name());
}

}  // namespace

namespace modTolvoCommands {

ComPtr<IABContactsCollection> fncFindSelectedUsers(bool client_names_only, const std::wstring& heading) {
    ComPtr<IABContactsCollection> result;
    // The flag outlives a gathering, so without this reset an earlier cancel would end the new one
    // at its first item.
    addin::contacts::blnCancelGathering() = false;
    // Declared outside the try block so that the handler can close the window before it reports
    // the error.
    std::unique_ptr<addin::contacts::frmAnalyzingEmail> dialog;
    try {
        modErroHandling::subSetLastStep(L"Finding selected Tolvo users from selected Outlook Contacts");
        ComPtr<IABContactsCollection> contacts = new_collection();
        if (!contacts) {
            modAPI::subTraceError(L"modTolvoCommands::fncFindSelectedUsers", L"objColl Is Nothing");
            return nullptr;
        }
        modErroHandling::subSetLastStep(L"Finding selected users");
        dialog = addin::contacts::frmAnalyzingEmail::show(heading);
        const LateObject selection = modOutlookCode::oua.object(L"ActiveExplorer").object(L"Selection");
        const long count = selection.number(L"Count");
        dialog->set_max(count);
        for (long i = 1; i <= count; ++i) {
            // The click on cancel arrives as a window message, so messages are processed first and
            // the flag is read afterwards.
            addin::contacts::yield_to_host();
            if (addin::contacts::blnCancelGathering()) return nullptr;
            const LateObject item = selection.call_object(L"Item", {Variant(i)});
            dialog->set_current(std::to_wstring(i) + L" (" + std::to_wstring(count) + L") " + item.text(L"Subject"));
            dialog->set_value(i);
            const std::wstring message_class = item.text(L"MessageClass");
            if (addin::contacts::is_contact_class(message_class)) {
                // Items that are neither contacts nor lists, such as mails, move the progress on
                // but add nothing.
                ComPtr<IABContact> contact = fncOutlookContactToTECContact(item);
                add_wanted(contacts.get(), contact.get(), client_names_only);
            } else if (addin::contacts::is_dist_list_class(message_class)) {
                AddDistListToCollection(item, contacts.get(), client_names_only);
            }
        }
        dialog.reset();
        result = contacts;
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"fncFindSelectedUsers");
        dialog.reset();
        if (e.number != kSilentGatheringError) modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
        // A failure in the middle drops the contacts collected so far; the caller gets null, as it
        // does after a cancel.
        return nullptr;
    }
    return result;
}

void AddDistListToCollection(const LateObject& list, IABContactsCollection* contacts, bool client_names_only) {
    shared::guarded(L"AddDistListToCollection", [&] {
        const addin::contacts::rdo::DistListItem library = library_list(list, true);
        if (!library) return;
        const long members = library.MemberCount();
        // The key of the outer list goes into the set before the walk. If list A holds B and B
        // holds A, then A is known from the start, B is added when it is entered, and A is
        // recognised inside B, which ends the descent.
        std::set<std::wstring> followed{members_key(members, [&](long i) {
            const addin::contacts::rdo::AddressEntry m = library.GetMember(i);
            return std::make_pair(m.Name(), m.SMTPAddress());
        })};
        for (long i = 1; i <= members; ++i) {
            const addin::contacts::rdo::AddressEntry member = library.GetMember(i);
            // An entry with members of its own is a nested list and is walked; an entry without
            // them is a person and is looked up by address and name.
            const LateObject nested = member.Members();
            if (nested) {
                AddAddressListToCollection(nested, contacts, client_names_only, &followed);
            } else {
                ComPtr<IABContact> contact = member_contact(member);
                add_wanted(contacts, contact.get(), client_names_only);
            }
        }
    });
}

void AddAddressListToCollection(const LateObject& members, IABContactsCollection* contacts, bool client_names_only,
                                std::set<std::wstring>* followed) {
    shared::guarded(L"AddAddressListToCollection", [&] {
        std::set<std::wstring> own;
        // A call without a set starts with an empty one of its own, and the nested calls below
        // pass the same set on. All levels must share it, or a loop through several lists would go
        // unnoticed.
        std::set<std::wstring>& seen = followed ? *followed : own;
        const long count = members.number(L"Count");
        // Building the key reads the whole list once before the walk reads it again, because the
        // list must be recognised before any of its members is added.
        const std::wstring key = members_key(count, [&](long i) {
            const LateObject e = members.call_object(L"Item", {Variant(i)});
            return std::make_pair(e.text(L"Name"), e.text(L"SMTPAddress"));
        });
        // A list met again (it holds itself, directly or through others) is not walked twice.
        if (!seen.insert(key).second) return;
        for (long i = 1; i <= count; ++i) {
            const LateObject entry = members.call_object(L"Item", {Variant(i)});
            const LateObject nested = entry.object(L"Members");
            if (nested) {
                AddAddressListToCollection(nested, contacts, client_names_only, &seen);
            } else {
                ComPtr<IABContact> contact = fncGetABContact(entry.text(L"SMTPAddress"), entry.text(L"Name"));
                add_wanted(contacts, contact.get(), client_names_only);
            }
        }
    });
}

ComPtr<IABContact> ResolveSinglePersonDistList(const LateObject& list) {
    ComPtr<IABContact> contact;
    shared::guarded(L"ResolveSinglePersonDistList", [&] {
        const addin::contacts::rdo::DistListItem library = library_list(list, false);
        // An empty list, a list with several members and a missing session all give null. If the
        // one member is itself a list, it is not opened but looked up by its own address and name.
        if (!library || library.MemberCount() != 1) return;
        contact = member_contact(library.GetMember(1));
    });
    return contact;
}

}  // namespace modTolvoCommands

namespace modRedemption {

ComPtr<IABContactsCollection> fncFindInspectorUsers(const std::wstring& heading) {
    addin::contacts::blnCancelGathering() = false;
    // There is no handler in this function: an error goes on to the caller, and the unique_ptr
    // closes the window on the way out, as it does on the early returns after a cancel.
    std::unique_ptr<addin::contacts::frmAnalyzingEmail> dialog = addin::contacts::frmAnalyzingEmail::show(heading);
    ComPtr<IABContactsCollection> contacts = new_collection();
    addin::contacts::yield_to_host();
    if (addin::contacts::blnCancelGathering()) return nullptr;

    LateObject mail;
    const LateObject window = modOutlookCode::oua.object(L"ActiveWindow");
    // A mail open in its own window takes precedence over the selection in the folder window.
    // Without an active window the selection is used.
    if (window && addin::contacts::rdo::Object(ComPtr<IDispatch>(window.dispatch())).type_name() == L"Inspector") {
        mail = modOutlookCode::oua.object(L"ActiveInspector").object(L"CurrentItem");
    } else {
        const LateObject selection = modOutlookCode::oua.object(L"ActiveExplorer").object(L"Selection");
        if (selection.number(L"Count") == 1) mail = selection.call_object(L"Item", {Variant(1L)});
        // Anything but one mail (several items, one contact or one distribution list) is
        // the selection's own gathering: a contact or a list has no sender to read.
        const std::wstring message_class = mail ? mail.text(L"MessageClass") : L"";
        if (!mail || addin::contacts::is_contact_class(message_class) ||
            addin::contacts::is_dist_list_class(message_class)) {
            // The selection walk shows its own progress window, so this one is closed first. The
            // collection made above is dropped, and false lets contacts without a client name
            // through if they have a phone number.
            dialog.reset();
            return modTolvoCommands::fncFindSelectedUsers(false, heading);
        }
    }
    addin::contacts::yield_to_host();
    const Session session = current_session();
    if (!session) shared::raise(shared::vb_error::ObjectNotSet, L"objRDOSession Is Nothing");
    // The mail is opened a second time through the Redemption session, found by its entry ID and
    // its folder's store ID. The sender and the recipients below come from this object, not from
    // Outlook's own.
    const addin::contacts::rdo::Mail library(ComPtr<IDispatch>(
        session.GetMessageFromID(mail.text(L"EntryID"), mail.object(L"Parent").text(L"StoreID")).dispatch()));
    if (addin::contacts::blnCancelGathering()) return nullptr;
    addin::contacts::yield_to_host();

    const LateObject recipients(ComPtr<IDispatch>(library.Recipients().dispatch()));
    // The sender counts as the first step: a mail with three recipients has a total of 4, the loop
    // runs i from 1 to 3, and the display goes from 2 to 4.
    const long total = recipients.number(L"Count") + 1;
    dialog->set_max(total);
    long step = 1;
    const addin::contacts::rdo::AddressEntry sender = library.Sender();
    if (!sender) shared::raise(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
    dialog->set_current(std::to_wstring(step) + L" (" + std::to_wstring(total) + L") " + sender.Name());
    dialog->set_value(step);
    std::wstring address = sender.SMTPAddress();
    // The user's own address is left out here and among the recipients, so the result holds only
    // the other people.
    if (!fncIsMyEmailAddress(address)) {
        ComPtr<IABContact> contact = modTolvoCommands::fncGetABContact(address, sender.Name());
        // Whatever contact the lookup returns is added. The test for a client name or a phone
        // number, which the selection walk applies, is not made for mails.
        if (contact) checked(contacts->Add(contact.get()));
    }
    if (addin::contacts::blnCancelGathering()) return nullptr;
    for (long i = 1; i < total; ++i) {
        addin::contacts::yield_to_host();
        if (addin::contacts::blnCancelGathering()) return nullptr;
        ++step;
        const LateObject recipient = recipients.call_object(L"Item", {Variant(i)});
        const std::wstring name = recipient.text(L"Name");
        dialog->set_current(std::to_wstring(step) + L" (" + std::to_wstring(total) + L") " + name);
        dialog->set_value(step);
        std::wstring to = recipient.object(L"AddressEntry").text(L"SMTPAddress");
        ComPtr<IABContact> contact;
        if (!fncIsMyEmailAddress(to)) contact = modTolvoCommands::fncGetABContact(to, name);
        // The flag is read again after the lookup, so a cancel that came in meanwhile takes effect
        // before the contact is added.
        if (addin::contacts::blnCancelGathering()) return nullptr;
        if (contact) checked(contacts->Add(contact.get()));
    }
    dialog.reset();
    // The collection may be empty, for instance when the user is both the sender and the only
    // recipient.
    return contacts;
}

}  // namespace modRedemption
