// CTEC: running an action for a contact or a collection (ITEC::TExecuteTolvoAction). A step
// that fails ends its action quietly; the member fails only for a target that is no object.
#include <windows.h>
#include <shellapi.h>

#include "emailcomponent/actions/action_texts.h"
#include "emailcomponent/addressbook/client_users.h"
#include "emailcomponent/addressbook/com_text.h"
#include "emailcomponent/client/client_texts.h"
#include "emailcomponent/core/client_start.h"
#include "emailcomponent/core/registry_text.h"
#include "emailcomponent/core/tec.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/com/variant.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::guarded;
using tec::addressbook::read_text;

namespace {

// The host of the payment page: the value "PaymentHost" of the options' key, or the
// service's own host when there is no such value.
constexpr wchar_t kPaymentHostValue[] = L"PaymentHost";
constexpr wchar_t kPaymentHostDefault[] = L"www.paypal.com";

// The seed text of a chat: ExtraData when it holds a text, else the empty text.
Bstr seed_text_of(const VARIANT& extra) {
    // Only a plain string counts; a number or a string passed by reference gives the empty text.
    if (V_VT(&extra) == VT_BSTR) return Bstr(kit::com::to_view(V_BSTR(&extra)));
    return Bstr(L"");
}

// The number of the contact at the 1-based index ExtraData holds (converted from whatever
// type it has); nothing when it holds no index or there is no such number.
bool number_at_extra_index(IABContact* contact, const VARIANT& extra, Bstr& number) {
    // The index is not checked against the size of the collection here; a number that get_Item
    // does not deliver ends in false, and the callers then do nothing.
    const std::optional<long> index = kit::com::Variant::to_long(extra);
    if (!index) return false;
    ComPtr<IPhoneNumberCollection> numbers;
    ComPtr<IPhoneNumber> item;
    return SUCCEEDED(contact->get_PhoneNumbers(numbers.put())) && numbers &&
           SUCCEEDED(numbers->get_Item(*index, item.put())) && item &&
           SUCCEEDED(item->get_NumberToCall(number.put()));
}

// The contact's Tolvo name without "tolvo:"; empty when it has none or cannot be read.
std::wstring naked_name_of(IABContact* contact) {
    std::wstring name;
    if (FAILED(read_text(contact, &IABContact::get_TolvoName, name))) return std::wstring();
    return tec::WithoutTolvoScheme(name);
}

// The first e-mail address of the contact; empty when it has none.
std::wstring first_email_of(IABContact* contact) {
    ComPtr<IEmailsCollection> emails;
    long count = 0;
    Bstr address;
    // The order of the tests matters: each call uses what the one before it delivered, and the
    // count is checked so that item 1 is not asked of an empty collection.
    if (FAILED(contact->get_Emails(emails.put())) || !emails || FAILED(emails->get_Count(&count)) || count <= 0 ||
        FAILED(emails->get_Item(1, address.put())))
        return std::wstring();
    return address.str();
}

}  // namespace

// Finds out what the target is and hands the action to ExecuteForContact or ExecuteForCollection.
// The action type has no part in the choice; the identifier alone decides. Both helpers return
// nothing, so the caller gets S_OK even when the action could not be carried out or the object is
// neither a contact nor a collection.
STDMETHODIMP CTEC::TExecuteTolvoAction(TActionType, TActionID ActionID, VARIANT InputParameter, VARIANT ExtraData) {
    if (V_VT(&InputParameter) != VT_DISPATCH || !V_DISPATCH(&InputParameter)) return E_INVALIDARG;
    return guarded([&] {
        IDispatch* object = V_DISPATCH(&InputParameter);
        ComPtr<IABContact> contact;
        ComPtr<IABContactsCollection> collection;
        // The results of the two queries are not looked at; the pointers tell which interface the
        // object has.
        object->QueryInterface(IID_IABContact, contact.put_void());
        object->QueryInterface(IID_IABContactsCollection, collection.put_void());
        // An object that offers both interfaces is treated as a contact.
        if (contact) {
            ExecuteForContact(ActionID, contact.get(), ExtraData);
            return S_OK;
        }
        // Reached without a contact. The four actions named here run even for a collection or an
        // unknown object, with a null contact that their branches do not touch.
        switch (ActionID) {
            case Action_CreateNewContact:
            case Action_AddEmailToContact:
            case Action_OpenContact:
            case Action_Hangup:
                // These need no target.
                ExecuteForContact(ActionID, nullptr, ExtraData);
                break;
            default:
                if (collection) ExecuteForCollection(ActionID, collection.get(), ExtraData);
                break;
        }
        return S_OK;
    });
}

// The contact may be null, so every branch that uses it must test it first. Most branches bring
// the client up before they ask whether it is attached, since the start can change the answer.
void CTEC::ExecuteForContact(TActionID id, IABContact* contact, const VARIANT& extra) {
    switch (id) {
        case Action_Default:
            if (contact) client_.ExecuteDefaultAction(contact);
            return;
        case Action_SendInvitation: {
            client_.EnsureClientRunning();
            if (!contact) return;
            std::wstring full_name;
            read_text(contact, &IABContact::get_FullName, full_name);
            const std::wstring address = first_email_of(contact);
            std::wstring handle;
            // The handle stays empty when the client is not attached; the invitation is still
            // sent. A missing e-mail address is what stops it.
            if (client_.client() && client_.attached()) client_.CurrentUserHandle(handle);
            if (!address.empty())
                client_.SendInvitation(Bstr(address).get(), Bstr(full_name).get(), Bstr(handle).get());
            return;
        }
        case Action_FindTolvoUser:
        case Action_EditTolvoUser:
            client_.EnsureClientRunning();
            if (contact) FindAndMatchUser(contact);
            return;
        case Action_StartCall:
            // Goes out with an empty number and the contact; Action_TolvoOut below passes a chosen
            // number to the same method.
            if (contact) client_.Call(Bstr(L"").get(), contact);
            return;
        case Action_StartChat: {
            if (!contact) return;
            Bstr name;
            // A chat needs a name, which is passed on as the contact holds it; voicemail and
            // profile take it without the "tolvo:" prefix.
            if (SUCCEEDED(contact->get_TolvoName(name.put())) && name.length() > 0)
                client_.StartChat(name.get(), seed_text_of(extra).get());
            return;
        }
        case Action_SendVoicemail: {
            client_.EnsureClientRunning();
            if (!contact || !client_.client() || !client_.attached()) return;
            const std::wstring name = naked_name_of(contact);
            // Voicemail goes through an address handed to the client and not through a call on the
            // client object. A name that is empty without its prefix starts nothing.
            if (!name.empty()) tec::StartClientWithUri(tec::ClientVoicemailUri(name));
            return;
        }
        case Action_SendMoney: {
            if (!contact) return;
            const std::wstring address = first_email_of(contact);
            // Set before the registry is read, because that read is left out when there are no
            // options or their key name is missing or empty.
            std::wstring host = kPaymentHostDefault;
            std::wstring key;
            if (options_ && SUCCEEDED(read_text(options_.get(), &IOptions::get_RegKey, key)) && !key.empty())
                tec::RegOpenReadString(HKEY_CURRENT_USER, key.c_str(), kPaymentHostValue, host);
            // Gives nothing for a contact without an e-mail address or for a host value that is
            // not a plain host name, and then no page is opened.
            if (const std::optional<std::wstring> page = tec::actions::PaymentAddress(host, address))
                ShellExecuteW(nullptr, L"open", page->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            return;
        }
        case Action_ViewProfile: {
            client_.EnsureClientRunning();
            if (!contact || !client_.client() || !client_.attached()) return;
            const std::wstring name = naked_name_of(contact);
            ComPtr<ITolvoClientWindow> window;
            // The client pointer was tested above, so it may be used here. The window is asked for
            // only when there is a name to show.
            if (!name.empty() && SUCCEEDED(client_.Noticed(client_.client()->get_ClientWindow(window.put()))) && window)
                client_.Noticed(window->OpenProfile(Bstr(name).get()));
            return;
        }
        case Action_SendFile:
            client_.EnsureClientRunning();
            if (contact) contact->SendFile(Bstr(L"").get());
            return;
        case Action_TolvoOut: {
            Bstr number;
            if (contact && number_at_extra_index(contact, extra, number)) client_.Call(number.get(), contact);
            return;
        }
        case Action_SMS:
            client_.EnsureClientRunning();
            if (contact) client_.SendSmsTo(contact);
            return;
        case Action_CreateNewContact:
        case Action_AddEmailToContact:
        case Action_OpenContact:
            client_.EnsureClientRunning();
            return;
        case Action_SendFax: {
            Bstr number;
            // The number is looked up as for Action_TolvoOut, but it goes to NotSupported and no
            // call is made.
            if (contact && number_at_extra_index(contact, extra, number)) client_.NotSupported(number.get(), contact);
            return;
        }
        case Action_Hangup:
            client_.EnsureClientRunning();
            if (client_.attached()) client_.HangUpCall();
            return;
        default:
            return;
    }
}

// Runs the actions that make sense for several contacts; any other identifier does nothing.
// Calling several contacts means opening the conference dialog, and chatting with them means a
// multichat, so two identifiers lead to each of these.
void CTEC::ExecuteForCollection(TActionID id, IABContactsCollection* contacts, const VARIANT& extra) {
    switch (id) {
        case Action_StartCall:
            OpenConference(contacts, true);
            return;
        case Action_ConferenceCall:
            OpenConference(contacts, false);
            return;
        case Action_StartChat:
        case Action_Multichat:
            client_.StartMultichat(contacts, seed_text_of(extra).get());
            return;
        case Action_SendMessage: {
            client_.EnsureClientRunning();
            ComPtr<IDlgActions> dialog;
            long count = 0;
            // The dialog is made before the names are gathered, so a failure here saves the walk
            // through the collection.
            if (FAILED(client_.CreateActionsDialog(dialog)) || !dialog || FAILED(contacts->get_Count(&count))) return;
            std::wstring names;
            for (long i = 1; i <= count; ++i) {
                ComPtr<IABContact> contact;
                if (FAILED(contacts->get_Item(i, contact.put())) || !contact) continue;
                const std::wstring name = naked_name_of(contact.get());
                if (name.empty()) continue;
                // The separator goes in front of a name when others precede it, so skipped
                // contacts leave no gap: "a", no name, "b" gives "a; b".
                if (!names.empty()) names += L"; ";
                names += name;
            }
            // With no names at all the dialog is not opened. The temporary strings and pointers
            // live until the call returns.
            if (!names.empty()) dialog->OpenSendMessage(Bstr(names).get(), ComPtr<IDispatch>(client_.client()).get());
            return;
        }
        default:
            return;
    }
}

// `needs_attached` is true for Action_StartCall and false for Action_ConferenceCall. It demands an
// attached client and also decides whether an exception from the dialog is logged. A client object
// is needed either way, as the dialog gets it as an argument.
void CTEC::OpenConference(IABContactsCollection* contacts, bool needs_attached) {
    client_.EnsureClientRunning();
    if (!client_.client() || (needs_attached && !client_.attached())) return;
    ComPtr<IDlgActions> dialog;
    if (FAILED(client_.CreateActionsDialog(dialog)) || !dialog) return;
    try {
        dialog->OpenConference(contacts, ComPtr<IDispatch>(client_.client()).get());
    } catch (...) {
        // The exception ends here in both cases, so it does not reach the guard around the whole
        // member.
        if (needs_attached) WriteLog(L"Unknown error in Conference dialog");
    }
}

// Finds a Tolvo user for the contact and merges what was found. The search gives a name, the
// client gives the user of that name, and a new contact filled from the user goes to OnResultFound
// together with the original. The caller must have brought the client up; any failing step leaves
// quietly.
void CTEC::FindAndMatchUser(IABContact* contact) {
    if (!client_.client() || !client_.attached()) return;
    Bstr found;
    if (FAILED(client_.FindTolvoName(contact, found.put())) || found.length() == 0) return;
    const std::wstring name = tec::WithoutTolvoScheme(found.view());
    // Tested a second time because a result of just "tolvo:" is not empty until its prefix is
    // gone.
    if (name.empty()) return;
    ComPtr<ITolvoUser> user;
    if (FAILED(client_.Noticed(client_.client()->get_User(Bstr(name).get(), user.put()))) || !user) return;
    // A contact of its own receives the user's data, so a failure while filling it does not leave
    // the original half changed.
    ComPtr<IABContact> made;
    if (FAILED(CreateContact(made.put())) || !made || FAILED(tec::addressbook::FillContactFromUser(user.get(), made.get())))
        return;
    // The change of name is announced only after the result was taken over.
    if (SUCCEEDED(OnResultFound(contact, made.get()))) TolvoNameChanged();
}
