/*
 * Moves what the client knows about a user into a contact, and sends directory searches for
 * contacts that lack a Tolvo name. The two fill functions read a user object or ask by handle,
 * collect the readable values in a Profile and write them in one go; phone numbers go through
 * add_phone_number. After the essential first steps a fill is best effort: a value that cannot be
 * read is left out and the call still succeeds. The searches share a process-wide counter, whose
 * numbers tie a command to its contact.
 */
#include "emailcomponent/addressbook/client_users.h"

#include <string>

#include "emailcomponent/addressbook/com_text.h"
#include "emailcomponent/addressbook/tolvo_name.h"
#include "emailcomponent/core/toolbar_log.h"
#include "kit/com/bstr.h"
#include "kit/com/module.h"

namespace tec::addressbook {

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// The process-wide counter that gives contacts the numbers their directory replies find
// them by; used on the main object's thread.
long directory_search_counter = 0;

// A value that is neither male nor female, including the -1 the callers start from, becomes
// unknown.
_TUserSex contact_sex(TClientUserSex sex) {
    switch (sex) {
        case csexMale: return _usexMale;
        case csexFemale: return _usexFemale;
        default: return _usexUnknown;
    }
}

// Taking the getter as a member pointer lets the home, mobile and office numbers share one path.
// An empty number counts as success and adds nothing, so the caller goes on to the next one.
HRESULT add_user_number(ITolvoUser* user, HRESULT (STDMETHODCALLTYPE ITolvoUser::*getter)(BSTR*), IABContact* contact,
                        IPhoneNumberCollection* list, const wchar_t* caption, bool mobile) {
    Bstr number;
    HRESULT hr = (user->*getter)(number.put());
    if (FAILED(hr)) return hr;
    if (number.length() == 0) return S_OK;
    Bstr name(caption);
    return add_phone_number(contact, list, number.get(), number.get(), name.get(), mobile ? VARIANT_TRUE : VARIANT_FALSE);
}

// Copies the profile values that could be read to the contact.
struct Profile {
    // An unset optional means the read failed, and the contact's own value stays. A text that was
    // read but is empty is still set, and is written over the old one.
    std::optional<Bstr> country;
    std::optional<DATE> birthday;
    std::optional<TClientUserSex> sex;
    std::optional<Bstr> homepage;
    std::optional<Bstr> city;

    void give_to(IABContact* contact) const {
        if (country) contact->AddCountry(country->get());
        if (birthday) contact->put_Birthday(*birthday);
        if (sex) contact->put_Sex(contact_sex(*sex));
        if (homepage) contact->put_Homepage(homepage->get());
        if (city) contact->put_City(city->get());
    }
};

// Turns a failed read into nullopt, which keeps it apart from a successful read of an empty text.
template <class Read>
std::optional<Bstr> read_bstr(Read read) {
    Bstr value;
    if (FAILED(read(value.put()))) return std::nullopt;
    return value;
}

}  // namespace

void log_line(const wchar_t* text) { WriteLog(kit::com::Module::folder(), text); }

HRESULT client_of(ITEC* tec, ComPtr<ITolvo>& out, HRESULT none, HRESULT not_client) {
    ComPtr<IDispatch> object;
    HRESULT hr = tec->get_Tolvo(object.put());
    if (FAILED(hr)) return hr;
    if (!object) return none;
    // The failure code of get_Tolvo has already been passed on unchanged; the caller's own codes
    // cover just a missing object and one that does not answer ITolvo.
    return SUCCEEDED(object.query(out)) && out ? S_OK : not_client;
}

HRESULT add_phone_number(IABContact* contact, IPhoneNumberCollection* list, BSTR number, BSTR display, BSTR name,
                         VARIANT_BOOL mobile) {
    if (!contact || !list) return E_INVALIDARG;
    ComPtr<IPhoneNumber> made;
    HRESULT hr = contact->CreatePhoneNumber(made.put());
    if (FAILED(hr)) return hr;
    if (!made) return E_UNEXPECTED;
    if (FAILED(hr = made->put_NumberToCall(number))) return hr;
    if (FAILED(hr = made->put_NumberToDisplay(display))) return hr;
    if (FAILED(hr = made->put_Name(name))) return hr;
    if (FAILED(hr = made->put_IsMobile(mobile))) return hr;
    // The number joins the list last, so a setter that fails never leaves a half-filled entry
    // there. Other success codes, such as S_FALSE, are folded into S_OK.
    hr = list->Add(made.get());
    return FAILED(hr) ? hr : S_OK;
}

HRESULT add_phone_number(IABContact* contact, BSTR number, BSTR display, BSTR name, VARIANT_BOOL mobile) {
    if (!contact) return E_INVALIDARG;
    ComPtr<IPhoneNumberCollection> list;
    HRESULT hr = contact->get_PhoneNumbers(list.put());
    if (FAILED(hr)) return hr;
    if (!list) return E_UNEXPECTED;
    return add_phone_number(contact, list.get(), number, display, name, mobile);
}

HRESULT ContactPhonesFromUser(ITolvoUser* user, IABContact* contact, IPhoneNumberCollection* list) {
    if (!user || !contact || !list) return E_INVALIDARG;
    // The chain stops at the first failure: if the mobile number cannot be read, the office number
    // is not tried, but a home number already added stays in the list.
    HRESULT hr = add_user_number(user, &ITolvoUser::get_HomePhone, contact, list, kHomeCaption, false);
    if (SUCCEEDED(hr)) hr = add_user_number(user, &ITolvoUser::get_MobilePhone, contact, list, kMobileCaption, true);
    if (SUCCEEDED(hr)) hr = add_user_number(user, &ITolvoUser::get_OfficePhone, contact, list, kBusinessCaption, false);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT ContactPhonesFromUser(ITolvoUser* user, IABContact* contact) {
    if (!user || !contact) return E_INVALIDARG;
    ComPtr<IPhoneNumberCollection> list;
    HRESULT hr = contact->get_PhoneNumbers(list.put());
    if (FAILED(hr)) return hr;
    if (!list) return E_UNEXPECTED;
    return ContactPhonesFromUser(user, contact, list.get());
}

HRESULT contact_phones_of_handle(BSTR handle, ITolvo* client, IABContact* contact) {
    if (!client || !contact || SysStringLen(handle) == 0) return E_INVALIDARG;
    ComPtr<ITolvoUser> user;
    // The phone getters belong to the user object, so the handle is first resolved to one.
    HRESULT hr = client->get_User(handle, user.put());
    if (FAILED(hr)) return hr;
    if (!user) return E_UNEXPECTED;
    return ContactPhonesFromUser(user.get(), contact);
}

HRESULT FillContactFromUser(ITolvoUser* user, IABContact* contact) {
    if (!user || !contact) return E_INVALIDARG;
    Bstr handle;
    HRESULT hr = user->get_Handle(handle.put());
    if (FAILED(hr)) return hr;
    Bstr tolvo_name(tolvo_name_of_handle(handle.view()));
    VARIANT_BOOL is_number = VARIANT_FALSE;
    // The flag has three outcomes. A normal user gets a Tolvo name, a phone number user gets the
    // handle as a number instead, and when the flag cannot be read the contact gets neither.
    const bool flag_read = SUCCEEDED(user->get_IsPhoneNumber(&is_number));
    if (flag_read && is_number == VARIANT_FALSE) contact->put_TolvoName(tolvo_name.get());
    if (auto full = read_bstr([&](BSTR* out) { return user->get_FullName(out); })) contact->put_FullName(full->get());
    if (flag_read && is_number != VARIANT_FALSE) {
        Bstr empty(L"");
        add_phone_number(contact, handle.get(), handle.get(), empty.get(), VARIANT_FALSE);
    }
    // The result is ignored on purpose of the fill: missing phone numbers must not keep the
    // profile values from being copied.
    ContactPhonesFromUser(user, contact);
    Profile profile;
    profile.country = read_bstr([&](BSTR* out) { return user->get_Country(out); });
    DATE birthday = 0;
    if (SUCCEEDED(user->get_Birthday(&birthday))) profile.birthday = birthday;
    TClientUserSex sex = static_cast<TClientUserSex>(-1);
    if (SUCCEEDED(user->get_Sex(&sex))) profile.sex = sex;
    profile.homepage = read_bstr([&](BSTR* out) { return user->get_Homepage(out); });
    profile.city = read_bstr([&](BSTR* out) { return user->get_City(out); });
    profile.give_to(contact);
    return S_OK;
}

HRESULT FillContactFromHandle(ITolvo* client, BSTR handle, IABContact* contact) {
    if (!client || !contact) return E_INVALIDARG;
    // Two forms of the handle are needed: the contact stores the Tolvo name, while the client is
    // asked with the naked one.
    Bstr tolvo_name(tolvo_name_of_handle(kit::com::to_view(handle)));
    Bstr naked(naked_tolvo_name(kit::com::to_view(handle)));
    // This comes before the other writes because it also checks the handle; a refusal ends the
    // call before names or numbers are added.
    HRESULT hr = contact->put_TolvoName(tolvo_name.get());
    if (FAILED(hr)) {
        // A handle that is no Tolvo name leaves the contact as it was.
        log_line(L"Error filling a contact from a client handle: not a Tolvo name");
        return hr;
    }
    ComPtr<ITolvoUserInfo> info;
    if (FAILED(ComPtr<ITolvo>(client).query(info)) || !info) return E_NOINTERFACE;
    if (auto full = read_bstr([&](BSTR* out) { return info->get_FullName(naked.get(), out); }))
        contact->put_FullName(full->get());
    contact_phones_of_handle(naked.get(), client, contact);
    Profile profile;
    profile.country = read_bstr([&](BSTR* out) { return info->get_Country(naked.get(), out); });
    DATE birthday = 0;
    if (SUCCEEDED(info->get_Birthday(naked.get(), &birthday))) profile.birthday = birthday;
    TClientUserSex sex = static_cast<TClientUserSex>(-1);
    if (SUCCEEDED(info->get_Sex(naked.get(), &sex))) profile.sex = sex;
    profile.homepage = read_bstr([&](BSTR* out) { return info->get_Homepage(naked.get(), out); });
    profile.city = read_bstr([&](BSTR* out) { return info->get_City(naked.get(), out); });
    profile.give_to(contact);
    return S_OK;
}

HRESULT SearchDirectoryByEmail(ITEC* tec, IABContact* contact) {
    if (!tec || !contact) return E_INVALIDARG;
    ComPtr<ITolvo> client;
    HRESULT hr = client_of(tec, client, E_FAIL, E_NOINTERFACE);
    if (FAILED(hr)) return hr;
    ComPtr<IEmailsCollection> emails;
    hr = contact->get_Emails(emails.put());
    if (FAILED(hr)) return hr;
    if (!emails) return E_FAIL;
    long count = 0;
    hr = emails->get_Count(&count);
    if (FAILED(hr)) return hr;
    for (long i = 1; i <= count; ++i) {
        Bstr address;
        // An unreadable or empty address is skipped, and the remaining ones are still searched.
        if (FAILED(emails->get_Item(i, address.put())) || address.length() == 0) continue;
        Bstr text(L"SEARCH USERS " + address.str());
        long internal_id = 0;
        if (FAILED(contact->get_internalID(&internal_id))) continue;
        // Numbers of zero or less mean the contact has none yet. The counter is raised before use,
        // so the first contact numbered here gets 1, and a contact that already has a number keeps
        // it.
        if (internal_id <= 0) {
            internal_id = ++directory_search_counter;
            contact->put_internalID(internal_id);
        }
        Bstr expected(L"USERS ");
        ComPtr<ITolvoCommand> command;
        // The command number is 9999 plus the internalID, so contact 1 sends 10000 and contact 2
        // sends 10001. Several addresses of one contact share the number, since replies are
        // matched to the contact and not to the address.
        hr = client->CreateCommand(9999 + internal_id, text.get(), expected.get(), VARIANT_FALSE, 0, command.put());
        if (SUCCEEDED(hr) && command) hr = client->SendCommand(command.get());
        // A command that fails is logged and the loop goes on, so S_OK does not mean that a search
        // was sent.
        if (FAILED(hr) || !command) log_line(L"Error sending command to Tolvo API (SearchMatchDirectory)");
    }
    return S_OK;
}

HRESULT match_all_by_directory(IDispatch* tec_holder, IABContactsCollection* contacts) {
    ComPtr<ITEC> tec;
    if (!tec_holder || FAILED(tec_holder->QueryInterface(IID_ITEC, tec.put_void())) || !tec) return E_FAIL;
    ComPtr<ITolvo> client;
    HRESULT hr = client_of(tec.get(), client, E_FAIL, E_FAIL);
    if (FAILED(hr)) return hr;
    VARIANT_BOOL attached = VARIANT_FALSE;
    hr = tec->get_IsTolvoAttached(&attached);
    if (FAILED(hr)) return hr;
    // An existing client object is not enough; without an attached client the whole run ends
    // before any contact is looked at.
    if (attached != VARIANT_TRUE) return E_FAIL;
    ComPtr<IOptions> options;
    hr = tec->get_Options(options.put());
    if (FAILED(hr)) return hr;
    if (!options) return E_FAIL;
    long count = 0;
    if (FAILED(hr = contacts->get_Count(&count))) return hr;
    for (long i = 1; i <= count; ++i) {
        ComPtr<IABContact> contact;
        Bstr name;
        // Contacts that cannot be read are skipped just like those that already have a Tolvo name.
        if (FAILED(contacts->get_Item(i, contact.put())) || !contact || FAILED(contact->get_TolvoName(name.put())) ||
            name.length() > 0)
            continue;
        VARIANT_BOOL search = VARIANT_FALSE;
        // The option is read anew for each contact without a name, so switching it off during the
        // run stops further searches.
        if (FAILED(options->get_SearchTolvoDir(&search))) continue;
        if (search == VARIANT_TRUE) SearchDirectoryByEmail(tec.get(), contact.get());
    }
    return S_OK;
}

}  // namespace tec::addressbook
