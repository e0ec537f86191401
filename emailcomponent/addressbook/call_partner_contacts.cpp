/*
 * Builds a new contact from a handle, either out of the matching friend in the client or out of
 * the handle and a display name alone. The friend route searches the friends list, fills a contact
 * from the user it finds and passes a miss on as S_FALSE. Once the arguments are accepted, both
 * routes set the out pointer to null and hand the contact over as the last step, so a failure on
 * the way leaves the caller nothing to release.
 */
#include "emailcomponent/addressbook/call_partner_contacts.h"

#include "emailcomponent/addressbook/client_users.h"
#include "emailcomponent/addressbook/text_services.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"

namespace tec::addressbook {

using kit::com::Bstr;
using kit::com::ComPtr;

HRESULT FindFriendByHandle(ITEC* tec, BSTR handle, ITolvoUser** friend_out) {
    // SysStringLen gives 0 for a null BSTR too, so null and empty handles are both refused.
    if (!friend_out || SysStringLen(handle) == 0) return E_INVALIDARG;
    *friend_out = nullptr;
    ComPtr<ITolvo> client;
    VARIANT_BOOL attached = VARIANT_FALSE;
    if (FAILED(client_of(tec, client, E_UNEXPECTED, E_UNEXPECTED)) || FAILED(tec->get_IsTolvoAttached(&attached)) ||
        attached != VARIANT_TRUE)
        return E_UNEXPECTED;
    ComPtr<ITolvoUserCollection> friends;
    HRESULT hr = client->get_Friends(friends.put());
    if (FAILED(hr)) return hr;
    if (!friends) return E_FAIL;
    long count = 0;
    if (FAILED(hr = friends->get_Count(&count))) return hr;
    const std::wstring_view wanted = kit::com::to_view(handle);
    for (long i = 1; i <= count; ++i) {
        ComPtr<ITolvoUser> user;
        hr = friends->get_Item(i, user.put());
        if (FAILED(hr)) return hr;
        if (!user) return E_FAIL;
        Bstr friend_handle;
        // A friend whose handle cannot be read is passed over, whereas a failed or null item ends
        // the search.
        if (FAILED(user->get_Handle(friend_handle.put()))) continue;
        if (friend_handle.view().size() == wanted.size() && locale_equal(friend_handle.view(), wanted)) {
            *friend_out = user.detach();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT ContactFromFriend(ITEC* tec, BSTR handle, IABContact** contact, bool use_handle) {
    if (!contact || SysStringLen(handle) == 0) return E_INVALIDARG;
    *contact = nullptr;
    ComPtr<ITolvoUser> user;
    HRESULT hr = FindFriendByHandle(tec, handle, user.put());
    // S_FALSE for a handle without a friend leaves here as well, so callers must compare with
    // S_OK; SUCCEEDED would accept a null contact.
    if (hr != S_OK) return hr;
    if (!user) return E_UNEXPECTED;
    ComPtr<IABContact> made;
    if (FAILED(hr = tec->CreateABContact(made.put()))) return hr;
    if (!made) return E_ABORT;
    if (FAILED(hr = FillContactFromUser(user.get(), made.get()))) return hr;
    // Comes after the fill so that the given handle replaces the name taken from the friend.
    if (use_handle) made->put_TolvoName(handle);
    *contact = made.detach();
    return S_OK;
}

HRESULT ContactForCallPartner(ITEC* tec, BSTR handle, BSTR display_name, IABContact** contact) {
    if (!contact || SysStringLen(handle) == 0) return E_INVALIDARG;
    *contact = nullptr;
    ComPtr<IABContact> made;
    HRESULT hr = tec->CreateABContact(made.put());
    if (FAILED(hr)) return hr;
    if (!made) return E_ABORT;
    if (FAILED(hr = made->put_TolvoName(handle))) {
        log_line(L"Error making a contact for a call partner: not a Tolvo name");
        return hr;
    }
    if (FAILED(hr = made->put_FullName(display_name))) return hr;
    Bstr empty(L"");
    if (FAILED(hr = add_phone_number(made.get(), handle, handle, empty.get(), VARIANT_FALSE))) return hr;
    *contact = made.detach();
    return S_OK;
}

}  // namespace tec::addressbook
