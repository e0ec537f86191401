/*
 * Turns the item events of one Outlook folder into changes of the e-mail component's address book.
 * The sink hands an event to on_event, which sorts it by its id; an added or changed contact is
 * then looked up by its ID and rewritten in place, or created and added when the book does not
 * have it. A removal only calls the contact_removed hook. The handlers swallow their errors, so a
 * failed update does not travel back into Outlook's event call.
 */
#include "addin/contacts/contacts_to_monitor.h"

#include <cwctype>

#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/contact_fields.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/outlook_contact.h"
#include "idl/outlook_events.h"
#include "shared/runtime/guard.h"

namespace addin::contacts {

using kit::com::Bstr;
using shared::LateObject;

namespace {

bool is_contact_class(const std::wstring& message_class) {
    // Only the first eleven characters count, so a custom form such as "IPM.Contact.Customer" is a
    // contact too. A shorter class gives a shorter head and does not match.
    std::wstring head = message_class.substr(0, 11);
    for (wchar_t& c : head) c = static_cast<wchar_t>(std::towupper(c));
    return head == L"IPM.CONTACT";
}

// The item an event carries as its one argument.
LateObject event_item(DISPPARAMS* params) {
    if (!params || params->cArgs < 1) return nullptr;
    VARIANT& arg = params->rgvarg[0];
    // The argument may come wrapped in a by-reference variant, which is unwrapped one level before
    // its type is tested. A null reference or any other type gives an empty object, which the
    // handlers ignore.
    VARIANT* value = V_VT(&arg) == (VT_VARIANT | VT_BYREF) ? V_VARIANTREF(&arg) : &arg;
    if (V_VT(value) == VT_DISPATCH) return LateObject(V_DISPATCH(value));
    if (V_VT(value) == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(value)) return LateObject(*V_DISPATCHREF(value));
    return nullptr;
}

}  // namespace

// The event callback holds a bare `this`, so the subscription has to end before the object does.
cContacsToMonitor::~cContacsToMonitor() { set_ouiContacts(nullptr); }

void cContacsToMonitor::set_ouiContacts(const LateObject& items) {
    // The old subscription ends before the new Items object is stored, so the previous folder can
    // no longer call in. The object is kept in items_ because Outlook raises these events only
    // while someone holds it.
    events_.reset();
    items_ = items;
    if (!items_) return;
    events_.advise(items_.dispatch(), outlook_events::ItemsEvents::iid,
                   [this](DISPID id, DISPPARAMS* params) { on_event(id, params); });
}

void cContacsToMonitor::on_event(DISPID id, DISPPARAMS* params) {
    switch (id) {
        case outlook_events::ItemsEvents::ItemAdd: ouiContacts_ItemAdd(event_item(params)); break;
        case outlook_events::ItemsEvents::ItemChange: ouiContacts_ItemChange(event_item(params)); break;
        case outlook_events::ItemsEvents::ItemRemove: ouiContacts_ItemRemove(); break;
        default: break;
    }
}

void cContacsToMonitor::ouiContacts_ItemAdd(const LateObject& item) {
    shared::ignoring_errors([&] {
        if (item && is_contact_class(item.text(L"MessageClass"))) subUpdateAllContacts(item);
    });
}

// A change takes the same path as an addition because the update looks the contact up first and so
// serves both cases.
void cContacsToMonitor::ouiContacts_ItemChange(const LateObject& item) { ouiContacts_ItemAdd(item); }

void cContacsToMonitor::ouiContacts_ItemRemove() {
    shared::ignoring_errors([] {
        modAPI::subTraceInfo(L"cContacsToMonitor::ouiContacts_ItemRemove", L"SOMETHING WAS REMOVED!");
        if (contacts_hooks().contact_removed) contacts_hooks().contact_removed();
    });
}

void cContacsToMonitor::subUpdateAllContacts(const LateObject& item) {
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(
            L"Reacting to a contact item change event - updating catched items in memory");
        ComPtr<ITEC> tec = settings_tec();
        if (!tec || !item) return;
        ComPtr<IABContactsCollection> book;
        checked(tec->get_ABContacts(book.put()));
        if (!book) return;
        // The entry ID and the store ID together form the key. A new contact gets the same key as
        // its ID below, which is how the next event for this item finds it.
        const std::wstring key = contact_id(item.text(L"EntryID"), item.object(L"Parent").text(L"StoreID"));
        ComPtr<IABContact> contact;
        checked(book->FindByID(Bstr(key).get(), contact.put()));
        const bool is_new = !contact;
        // A new contact is filled completely first and joins the book only in the last step, so a
        // failure on the way leaves no half-filled entry behind.
        if (is_new) checked(tec->CreateABContact(contact.put()));
        if (!contact) return;

        ComPtr<IEmailsCollection> emails;
        checked(contact->get_Emails(emails.put()));
        // The old addresses go first, so one that was deleted in Outlook does not stay in the
        // address book. Countries and phone numbers below follow the same pattern.
        if (emails) checked(emails->RemoveAll());
        add_missing_emails(contact.get(), modRedemption::fncGetContactEmails(item));
        put_text(contact.get(), &IABContact::put_FullName, item.text(L"FullName"));

        std::wstring old_field;
        // This read has its own guard: when it fails, old_field stays empty and the rest of the
        // update goes on.
        shared::ignoring_errors([&] { old_field = item.text(kOldClientNameField); });
        const std::wstring handle = stored_client_handle(item.text(kClientNameField), old_field);
        // A failure here costs only the client name. It is traced and the name is emptied, so that
        // an existing contact does not keep its former name, and countries and numbers are still
        // updated.
        if (!shared::ignoring_errors(
                [&] { put_text(contact.get(), &IABContact::put_TolvoName, client_name_of_handle(handle)); })) {
            modAPI::subTraceError(L"cContacsToMonitor::subUpdateAllContacts",
                                  L"Failed to put TolvoName for '" + handle + L"'.");
            put_text(contact.get(), &IABContact::put_TolvoName, L"");
        }

        ComPtr<ICountryCollection> countries;
        checked(contact->get_Countries(countries.put()));
        if (countries) checked(countries->RemoveAll());
        std::vector<std::wstring> country_texts;
        for (const wchar_t* field : watcher_country_fields()) country_texts.push_back(item.text(field));
        add_missing_countries(contact.get(), country_texts);

        ComPtr<IPhoneNumberCollection> phones;
        checked(contact->get_PhoneNumbers(phones.put()));
        if (phones) checked(phones->RemoveAll());
        for (const PhoneField& field : watcher_phone_fields()) {
            std::wstring number = item.text(field.member);
            modTolvoCommands::subCheckPhoneNumber(contact.get(), number, modTolvoCommands::fncPhoneCaption(field), field.mobile, false);
        }
        if (is_new) {
            put_text(contact.get(), &IABContact::put_ID, key);
            checked(book->Add(contact.get()));
        }
    });
}

}  // namespace addin::contacts
