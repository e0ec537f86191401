/*
 * Keeps one contact's data in a record and in three lists, for e-mail addresses, countries and
 * phone numbers, and tells its watchers when a value they look it up by changes. Setters of such
 * values write the record and then call changed(), which sends the contact's identity with a
 * change mask; changes made inside a list arrive through content_changed() and go out the same
 * way. final_construct() makes the lists and starts watching them, and final_release() undoes this
 * before the contact goes.
 */
#include "emailcomponent/addressbook/ab_contact.h"

#include "emailcomponent/addressbook/com_text.h"
#include "emailcomponent/addressbook/contact_lists.h"
#include "emailcomponent/addressbook/holder_property.h"
#include "kit/com/guard.h"
#include "emailcomponent/core/holder.h"
#include "emailcomponent/class_table.h"
#include "kit/com/factory.h"

using kit::com::guarded;

namespace tec {

using addressbook::copy_optional;
using addressbook::kFieldsChanged;
using addressbook::kNumbersChanged;
using addressbook::optional_text;
using kit::com::ComPtr;

namespace {

// Answered only by CABContact: lets the component reach its own contacts' data directly.
const GUID kABContactSelf = {0xb6a4d2e0, 0x5c1f, 0x4b7a, {0x8e, 0x3d, 0x9a, 0x0c, 0x6f, 0x4e, 0x2b, 0x17}};

// Sends no notice, so a setter whose field is used for look-ups must call changed() itself, as
// put_FullName() does.
HRESULT put_text(std::optional<std::wstring>& field, BSTR value) {
    field = optional_text(value);
    return S_OK;
}

}  // namespace

// Asks for a private IID that query_extra() answers, so a foreign implementation of IABContact
// gives null instead of a wrong cast. The pointer returned carries no reference: the caller's own
// must keep the contact alive.
CABContact* CABContact::from(IABContact* contact) {
    if (!contact) return nullptr;
    IABContact* self = nullptr;
    if (FAILED(contact->QueryInterface(kABContactSelf, reinterpret_cast<void**>(&self))) || !self)
        return nullptr;
    // The way down through Dispatch<IABContact> must match the base pointer that query_extra()
    // hands out.
    auto* found = static_cast<CABContact*>(static_cast<kit::com::Dispatch<IABContact>*>(self));
    self->Release();
    return found;
}

HRESULT CABContact::query_extra(REFIID riid, void** ppv) {
    if (!IsEqualIID(riid, kABContactSelf)) return E_NOINTERFACE;
    return kit::com::hand_out(static_cast<IABContact*>(this), ppv);
}

// A list that cannot be made ends construction with its error. A missing self holder is tolerated
// and only means that new phone numbers get a null parent.
HRESULT CABContact::final_construct() {
    return guarded([&] {
        if (SUCCEEDED(TXHolderImpl<IABContact>::create(self_holder_)) &&
            FAILED(self_holder_->SetHoldee(identity())))
            self_holder_ = nullptr;
        HRESULT hr = addressbook::make_emails(emails_);
        if (SUCCEEDED(hr)) hr = addressbook::make_countries(countries_);
        if (SUCCEEDED(hr)) hr = addressbook::make_phone_numbers(phones_);
        if (FAILED(hr)) return hr;
        // Watching starts after all three lists exist, so an early error return leaves no list
        // with this contact as its watcher.
        watch_list(emails_, emails_watched_);
        watch_list(countries_, countries_watched_);
        watch_list(phones_, phones_watched_);
        return S_OK;
    });
}

// A client may still hold one of the lists after the contact is gone. The lists were given this
// object as their watcher, so the contact withdraws here, or a later change would call a dead
// object.
void CABContact::final_release() {
    holders_.notify_gone();
    unwatch_list(emails_, emails_watched_);
    unwatch_list(countries_, countries_watched_);
    unwatch_list(phones_, phones_watched_);
    // The self holder is registered with this contact; its list keeps a reference to it.
    self_holder_ = nullptr;
}

// Leaves the flag false for a null list and for one without IContentWatch, such as a foreign list
// set through put_Emails(). fully_watched() builds on these flags.
template <class List>
void CABContact::watch_list(const ComPtr<List>& list, bool& watched) {
    watched = false;
    if (!list) return;
    if (auto w = list.template try_query<IContentWatch>()) {
        w->watch(this);
        watched = true;
    }
}

// Withdraws only where watch_list() succeeded, so the two calls stay paired, and a second call
// does nothing.
template <class List>
void CABContact::unwatch_list(const ComPtr<List>& list, bool& watched) {
    if (list && watched)
        if (auto w = list.template try_query<IContentWatch>()) w->unwatch(this);
    watched = false;
}

// A missing list counts as watched, since nothing in it can change unseen.
bool CABContact::fully_watched() const {
    return (!emails_ || emails_watched_) && (!countries_ || countries_watched_) && (!phones_ || phones_watched_);
}

// Replaces the list by the contact as the source, because collections look their members up by
// contact identity.
void CABContact::content_changed(IUnknown*, unsigned changes) { changed(changes); }

// The new number gets the contact's holders but is not put into its phone list; that is left to
// the caller.
STDMETHODIMP CABContact::CreatePhoneNumber(IPhoneNumber** ppNumber) {
    if (!ppNumber) return E_INVALIDARG;
    *ppNumber = nullptr;
    return guarded([&] {
        ComPtr<IPhoneNumber> number;
        HRESULT hr = addressbook::make_phone_number(number);
        if (FAILED(hr)) return hr;
        number->put_TEC(tec_holder_.get());
        number->put_Parent(self_holder_.get());
        *ppNumber = number.detach();
        return S_OK;
    });
}

// A null or empty address counts as done: it adds nothing and sends no notice.
STDMETHODIMP CABContact::AddEmail(BSTR Email) {
    return guarded([&] {
        if (!emails_) return E_FAIL;
        if (SysStringLen(Email) == 0) return S_OK;
        HRESULT hr = emails_->Add(Email);
        // Sent even when Add failed; at worst the watchers read the contact again without need.
        changed(kFieldsChanged);
        return hr;
    });
}

STDMETHODIMP CABContact::get_FirstName(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return copy_optional(record_.first_name, pVal); });
}
STDMETHODIMP CABContact::put_FirstName(BSTR newVal) {
    return guarded([&] { return put_text(record_.first_name, newVal); });
}

STDMETHODIMP CABContact::get_FullName(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return copy_optional(record_.full_name, pVal); });
}
STDMETHODIMP CABContact::put_FullName(BSTR newVal) {
    return guarded([&] {
        put_text(record_.full_name, newVal);
        changed(kFieldsChanged);
        // S_FALSE is a success code: the name has been stored and announced by then.
        return S_FALSE;
    });
}

STDMETHODIMP CABContact::get_TolvoName(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return copy_optional(record_.tolvo_name(), pVal); });
}

// An empty name clears the old one without asking the main object; any other name is checked by it
// first. The old name stays on every failure: E_UNEXPECTED without a holder, E_NOINTERFACE when
// the holder yields no main object, E_FAIL when the name is not valid.
STDMETHODIMP CABContact::put_TolvoName(BSTR newVal) {
    return guarded([&] {
        if (SysStringLen(newVal) == 0) {
            record_.clear_tolvo_name();
            changed(kFieldsChanged);
            return S_OK;
        }
        if (!tec_holder_) return E_UNEXPECTED;
        ComPtr<ITEC> tec = held_tec(tec_holder_.get());
        if (!tec) return E_NOINTERFACE;
        VARIANT_BOOL valid = VARIANT_FALSE;
        HRESULT hr = tec->TVerifyTolvoName(newVal, &valid);
        if (FAILED(hr)) return hr;
        if (valid != VARIANT_TRUE) return E_FAIL;
        record_.set_tolvo_name(kit::com::to_view(newVal));
        changed(kFieldsChanged);
        return S_OK;
    });
}

// Hands out the contact's own list, so what a caller adds to it is added to the contact. A missing
// list gives S_OK with a null pointer.
STDMETHODIMP CABContact::get_PhoneNumbers(IPhoneNumberCollection** pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = nullptr;
    if (phones_) phones_.copy_to(pVal);
    return S_OK;
}

STDMETHODIMP CABContact::get_Emails(IEmailsCollection** pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = nullptr;
    if (emails_) emails_.copy_to(pVal);
    return S_OK;
}

STDMETHODIMP CABContact::put_Emails(IEmailsCollection* newVal) {
    return guarded([&] {
        // Takes a reference before the old list is let go, so that setting the list the contact
        // already has does not destroy it.
        ComPtr<IEmailsCollection> replacement(newVal);
        // Must come before the move; afterwards emails_ names the new list and the old one would
        // keep its watcher.
        unwatch_list(emails_, emails_watched_);
        emails_ = std::move(replacement);
        watch_list(emails_, emails_watched_);
        changed(kFieldsChanged);
        return S_OK;
    });
}

STDMETHODIMP CABContact::get_ID(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return copy_optional(record_.upper_id, pVal); });
}
STDMETHODIMP CABContact::put_ID(BSTR newVal) {
    return guarded([&] {
        record_.set_id(optional_text(newVal));
        changed(kFieldsChanged);
        return S_OK;
    });
}

// S_FALSE with csUnknown means that the contact has no Tolvo name. E_FAIL means that no main
// object was reached, and the output is then left untouched.
STDMETHODIMP CABContact::get_OnlineStatus(TContactStatus* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] {
        ComPtr<ITEC> tec = held_tec(tec_holder_.get());
        if (!tec) return E_FAIL;
        *pVal = csUnknown;
        if (!record_.has_tolvo_name()) return S_FALSE;
        kit::com::Bstr naked(*record_.naked_name);
        return tec->TFindOnlineStatus(naked.get(), pVal);
    });
}

STDMETHODIMP CABContact::get_Countries(ICountryCollection** pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = nullptr;
    if (countries_) countries_.copy_to(pVal);
    return S_OK;
}

STDMETHODIMP CABContact::AddCountry(BSTR Country) {
    return guarded([&] {
        if (!countries_) return E_FAIL;
        if (SysStringLen(Country) == 0) return S_OK;
        countries_->Add(Country);
        // Countries take part in cleaning phone numbers, so a new one outdates the number keys but
        // not those for names or addresses.
        changed(kNumbersChanged);
        return S_OK;
    });
}

STDMETHODIMP CABContact::get_longID(long* pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = record_.long_id;
    return S_OK;
}
// The profile values from here on are not looked up by collections, so their setters send no
// notice.
STDMETHODIMP CABContact::put_longID(long newVal) {
    record_.long_id = newVal;
    return S_OK;
}

STDMETHODIMP CABContact::get_internalID(long* pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = record_.internal_id;
    return S_OK;
}
STDMETHODIMP CABContact::put_internalID(long newVal) {
    record_.internal_id = newVal;
    return S_OK;
}

STDMETHODIMP CABContact::get_Birthday(DATE* pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = record_.birthday;
    return S_OK;
}
STDMETHODIMP CABContact::put_Birthday(DATE newVal) {
    record_.birthday = newVal;
    return S_OK;
}

STDMETHODIMP CABContact::get_Sex(_TUserSex* pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = static_cast<_TUserSex>(record_.sex);
    return S_OK;
}
STDMETHODIMP CABContact::put_Sex(_TUserSex newVal) {
    record_.sex = newVal;
    return S_OK;
}

STDMETHODIMP CABContact::get_Homepage(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return copy_optional(record_.homepage, pVal); });
}
STDMETHODIMP CABContact::put_Homepage(BSTR newVal) {
    return guarded([&] { return put_text(record_.homepage, newVal); });
}

STDMETHODIMP CABContact::get_City(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return copy_optional(record_.city, pVal); });
}
STDMETHODIMP CABContact::put_City(BSTR newVal) {
    return guarded([&] { return put_text(record_.city, newVal); });
}

STDMETHODIMP CABContact::get_TEC(IDispatch** pVal) { return addressbook::get_holder_property(tec_holder_, pVal); }

STDMETHODIMP CABContact::put_TEC(IDispatch* newVal) {
    return guarded([&] {
        HRESULT hr = addressbook::put_holder_property(tec_holder_, newVal);
        if (hr == S_OK) changed(kNumbersChanged);
        return FAILED(hr) ? hr : S_OK;
    });
}

// FindByID() passes the ID in upper case, despite the parameter's name. No match is S_FALSE, also
// a success code, so callers compare with S_OK.
STDMETHODIMP CABContact::Q_IsEqualID_LC(BSTR strID_LowerCased) {
    return record_.has_id_key(kit::com::to_view(strID_LowerCased)) ? S_OK : S_FALSE;
}

STDMETHODIMP CABContact::Q_IsEqualTolvoName_LC_N(BSTR strName_LowerCased_Naked) {
    return record_.has_tolvo_key(kit::com::to_view(strName_LowerCased_Naked)) ? S_OK : S_FALSE;
}

// Holders registered here are the ones final_release() tells that the contact is gone.
STDMETHODIMP CABContact::AddHolder(IXHolder* pHolder) {
    return guarded([&] { return holders_.add(pHolder); });
}

STDMETHODIMP CABContact::RemoveHolder(IXHolder* pHolder) {
    return guarded([&] { return holders_.remove(pHolder); });
}

}  // namespace tec

TEC_CLASS_FACTORY(ABContact, kit::com::ClassFactory<tec::CABContact, true>)
