// CABContact: the members that need the client (through the main object's holder).
#include "emailcomponent/addressbook/ab_contact.h"

#include "emailcomponent/addressbook/client_users.h"
#include "emailcomponent/addressbook/contact_lists.h"
#include "emailcomponent/addressbook/contact_matching.h"
#include "emailcomponent/addressbook/text_services.h"
#include "emailcomponent/addressbook/tolvo_name.h"
#include "kit/com/guard.h"
#include "emailcomponent/core/holder.h"
#include "kit/com/bstr.h"

using kit::com::guarded;

namespace tec {

using addressbook::client_of;
using addressbook::log_line;
using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// Only VARIANT_TRUE counts as attached. The flag is written on failure too, so callers look at the
// returned code first.
HRESULT attached(ITEC* tec, bool& yes) {
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = tec->get_IsTolvoAttached(&value);
    yes = value == VARIANT_TRUE;
    return hr;
}

// The client has not attached the component.
constexpr HRESULT kNotAttached = static_cast<HRESULT>(0x80040001L);

}  // namespace

// Builds a new list from the user's data in the client on each call; the contact's own phone list
// is not touched. A contact without a Tolvo name gets an empty list and needs no main object. The
// output is filled only at the end, so a failure half-way leaves it null.
STDMETHODIMP CABContact::get_TolvoPhoneNumbers(IPhoneNumberCollection** pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = nullptr;
    return guarded([&] {
        ComPtr<IPhoneNumberCollection> list;
        HRESULT hr = addressbook::make_phone_numbers(list);
        if (FAILED(hr)) return hr;
        if (record_.has_tolvo_name()) {
            if (!tec_holder_) return E_UNEXPECTED;
            ComPtr<ITEC> tec = held_tec(tec_holder_.get());
            if (!tec) return E_NOINTERFACE;
            ComPtr<ITolvo> client;
            hr = client_of(tec.get(), client, E_UNEXPECTED, E_NOINTERFACE);
            if (FAILED(hr)) return hr;
            Bstr naked(*record_.naked_name);
            ComPtr<ITolvoUser> user;
            hr = client->get_User(naked.get(), user.put());
            if (FAILED(hr)) return hr;
            if (!user) return E_UNEXPECTED;
            hr = addressbook::ContactPhonesFromUser(user.get(), this, list.get());
            if (FAILED(hr)) return hr;
        }
        *pVal = list.detach();
        return S_OK;
    });
}

// Goes through the client's friends and adds this contact once for each friend that
// ContactMatchesUser() accepts, so three matching friends give a result with three entries of the
// same contact.
STDMETHODIMP CABContact::SearchMatchByName(IABContactsCollection** ppMatches) {
    if (!ppMatches) return E_INVALIDARG;
    *ppMatches = nullptr;
    return guarded([&] {
        ComPtr<ITEC> tec = held_tec(tec_holder_.get());
        if (!tec) return E_FAIL;
        bool is_attached = false;
        HRESULT hr = attached(tec.get(), is_attached);
        if (FAILED(hr)) return hr;
        // A client that is not attached is no error here, whereas SearchMatchByDirectory() answers
        // E_FAIL for the same state.
        if (!is_attached) return S_FALSE;
        ComPtr<ITolvo> client;
        if (FAILED(hr = client_of(tec.get(), client, E_FAIL, E_FAIL))) return hr;
        ComPtr<IABContactsCollection> matches;
        if (FAILED(hr = addressbook::make_contacts(matches))) return hr;
        if (FAILED(hr = matches->put_TEC(tec_holder_.get()))) return hr;
        Bstr own_handle;
        if (FAILED(hr = client->get_CurrentUserHandle(own_handle.put()))) return hr;
        ComPtr<ITolvoUserCollection> friends;
        if (FAILED(hr = client->get_Friends(friends.put()))) return hr;
        if (!friends) return E_UNEXPECTED;
        long count = 0;
        if (FAILED(hr = friends->get_Count(&count))) return hr;
        // These collections count from 1, so the last valid index is count itself.
        for (long i = 1; i <= count; ++i) {
            ComPtr<ITolvoUser> user;
            Bstr handle;
            // A friend that cannot be read is passed over, so one bad entry does not end the
            // search.
            if (FAILED(friends->get_Item(i, user.put())) || !user || FAILED(user->get_Handle(handle.put()))) continue;
            // The current user is left out even when listed among the friends, so the contact does
            // not take that user's handle.
            if (addressbook::locale_equal(handle.view(), own_handle.view())) continue;
            if (addressbook::ContactMatchesUser(this, user.get()) != S_OK) continue;
            // The first match gives the name and later ones do not replace it. If put_TolvoName()
            // refuses the handle, the contact still has no name and the next match is tried.
            if (!record_.has_tolvo_name()) put_TolvoName(handle.get());
            matches->Add(this);
        }
        *ppMatches = matches.detach();
        return S_OK;
    });
}

// Searches the client's users by each e-mail address and adds this contact once for each user
// found: two addresses with 2 and 1 users give 3 entries. Unreadable or empty addresses are
// skipped, but an error in a search or in reading a user ends the whole call with E_FAIL.
STDMETHODIMP CABContact::SearchMatchByDirectory(IABContactsCollection** ppMatches) {
    if (!ppMatches) return E_INVALIDARG;
    *ppMatches = nullptr;
    return guarded([&] {
        ComPtr<ITEC> tec = held_tec(tec_holder_.get());
        if (!tec) return E_FAIL;
        ComPtr<ITolvo> client;
        HRESULT hr = client_of(tec.get(), client, E_FAIL, E_FAIL);
        if (FAILED(hr)) return hr;
        bool is_attached = false;
        if (FAILED(hr = attached(tec.get(), is_attached))) return hr;
        if (!is_attached) return E_FAIL;
        ComPtr<IABContactsCollection> matches;
        if (FAILED(hr = addressbook::make_contacts(matches))) return hr;
        matches->put_TEC(tec_holder_.get());
        long count = 0;
        // Without a list the count stays 0, so the loop below, which uses emails_ unchecked, does
        // not run.
        if (emails_ && FAILED(hr = emails_->get_Count(&count))) return hr;
        for (long i = 1; i <= count; ++i) {
            Bstr address;
            if (FAILED(emails_->get_Item(i, address.put())) || address.length() == 0) continue;
            ComPtr<ITolvoUserCollection> users;
            long found = 0;
            hr = client->SearchUsersByEmail(address.get(), users.put());
            if (SUCCEEDED(hr) && !users) hr = E_UNEXPECTED;
            if (SUCCEEDED(hr)) hr = users->get_Count(&found);
            // The loop condition includes hr, so a failed search or count skips the users and goes
            // straight to the error branch.
            for (long u = 1; SUCCEEDED(hr) && u <= found; ++u) {
                ComPtr<ITolvoUser> user;
                Bstr handle;
                hr = users->get_Item(u, user.put());
                if (SUCCEEDED(hr) && !user) hr = E_UNEXPECTED;
                if (SUCCEEDED(hr)) hr = user->get_Handle(handle.put());
                if (FAILED(hr)) break;
                // As in the search by name, the first accepted name stays; here the handle goes
                // through tolvo_name_of_handle() first.
                if (!record_.has_tolvo_name()) {
                    Bstr name(addressbook::tolvo_name_of_handle(handle.view()));
                    put_TolvoName(name.get());
                }
                matches->Add(this);
            }
            if (FAILED(hr)) {
                // A search that failed half-way hands out nothing.
                log_line((L"Error searching users by email <" + address.str() + L">").c_str());
                return E_FAIL;
            }
        }
        *ppMatches = matches.detach();
        return S_OK;
    });
}

// Sends the client two commands, one to open the chat and one to open the file transfer, each
// ending in the contact's naked Tolvo name. kNotAttached tells that the client has not attached
// the component, and S_FALSE that the contact has no Tolvo name.
STDMETHODIMP CABContact::SendFile(BSTR) {
    return guarded([&] {
        if (!tec_holder_) {
            log_line(L"Critical, no TEC pointer in SendFile");
            return E_FAIL;
        }
        ComPtr<ITEC> tec = held_tec(tec_holder_.get());
        if (!tec) return E_FAIL;
        bool is_attached = false;
        HRESULT hr = attached(tec.get(), is_attached);
        if (FAILED(hr)) return hr;
        if (!is_attached) return kNotAttached;
        ComPtr<ITolvo> client;
        if (FAILED(hr = client_of(tec.get(), client, E_FAIL, E_FAIL))) return hr;
        if (!record_.has_tolvo_name()) return S_FALSE;
        Bstr none(L"");
        Bstr chat(L"OPEN CHAT " + *record_.naked_name);
        ComPtr<ITolvoCommand> open_chat;
        // The chat is a preliminary step: when its command cannot be created, the method goes on
        // to the transfer. A command that was created but cannot be sent ends it.
        if (SUCCEEDED(client->CreateCommand(0, chat.get(), none.get(), VARIANT_FALSE, 0, open_chat.put())) && open_chat &&
            FAILED(client->SendCommand(open_chat.get()))) {
            log_line(L"Error sending command to Tolvo API (SendFile)!");
            return E_FAIL;
        }
        Bstr transfer(L"OPEN FILETRANSFER " + *record_.naked_name);
        ComPtr<ITolvoCommand> open_transfer;
        hr = client->CreateCommand(0, transfer.get(), none.get(), VARIANT_FALSE, 0, open_transfer.put());
        if (SUCCEEDED(hr) && !open_transfer) return E_FAIL;
        ComPtr<ITolvoClientWindow> window;
        if (SUCCEEDED(hr)) hr = client->get_ClientWindow(window.put());
        // The window gets the focus before the transfer command goes out, and a failed Focus keeps
        // that command from being sent. A null window from a successful call is tolerated.
        if (SUCCEEDED(hr) && window) hr = window->Focus();
        if (SUCCEEDED(hr)) hr = client->SendCommand(open_transfer.get());
        if (FAILED(hr)) {
            log_line(L"Error sending command to Tolvo API (SendFile)!");
            return E_FAIL;
        }
        return S_OK;
    });
}

}  // namespace tec
