/*
 * Answers two identity questions by reading properties from COM objects and comparing them in
 * plain C++. Reads come first and the decision last, so a failed property read is returned instead
 * of a guess. Since S_FALSE counts as success, callers must compare with S_OK and not rely on
 * SUCCEEDED.
 */
#include "emailcomponent/addressbook/contact_matching.h"

#include <string>

#include "emailcomponent/addressbook/com_text.h"
#include "emailcomponent/addressbook/contact_compare.h"
#include "emailcomponent/addressbook/name_matching.h"
#include "emailcomponent/addressbook/text_services.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"

namespace tec::addressbook {

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// Both "ann" and "@x" give an empty text, which the caller takes as having no local part; "ann@x"
// gives "ann".
std::wstring local_part(const std::wstring& address) {
    const size_t at = address.find(L'@');
    return at == std::wstring::npos ? std::wstring() : address.substr(0, at);
}

}  // namespace

HRESULT ContactMatchesUser(IABContact* contact, ITolvoUser* user) {
    if (!contact || !user) return E_FAIL;
    std::wstring full_name;
    HRESULT hr = read_text(contact, &IABContact::get_FullName, full_name);
    if (FAILED(hr)) return hr;
    ComPtr<IEmailsCollection> emails;
    if (FAILED(hr = contact->get_Emails(emails.put()))) return hr;
    std::wstring address;
    long count = 0;
    // From here on, a failed read or an empty list only leaves the address empty, and the names
    // decide alone. The collection counts from 1.
    if (emails && SUCCEEDED(emails->get_Count(&count)) && count >= 1) {
        Bstr first;
        if (SUCCEEDED(emails->get_Item(1, first.put()))) address = first.str();
    }
    full_name = lower_case(full_name);
    const std::wstring local = local_part(lower_case(address));
    std::wstring display, user_full, handle;
    if (FAILED(hr = read_text(user, &ITolvoUser::get_DisplayName, display))) return hr;
    if (FAILED(hr = read_text(user, &ITolvoUser::get_FullName, user_full))) return hr;
    if (FAILED(hr = read_text(user, &ITolvoUser::get_Handle, handle))) return hr;
    display = lower_case(display);
    user_full = lower_case(user_full);
    handle = lower_case(handle);
    // The check for an empty local part keeps a contact without an address from matching a user
    // whose handle is empty.
    const bool matches = names_equal(full_name, user_full) || names_equal(full_name, display) ||
                         (!local.empty() && locale_equal(local, handle));
    return matches ? S_OK : S_FALSE;
}

HRESULT CompareContacts(long match_type, IABContact* a, IABContact* b) {
    if (!a || !b) return E_FAIL;
    ContactIdentity ia, ib;
    HRESULT hr;
    // The || stops at the first failure, so hr still holds that code when it is returned.
    if (FAILED(hr = a->get_longID(&ia.long_id)) || FAILED(hr = b->get_longID(&ib.long_id))) return hr;
    if (FAILED(hr = read_text(a, &IABContact::get_ID, ia.id)) || FAILED(hr = read_text(b, &IABContact::get_ID, ib.id)))
        return hr;
    if (FAILED(hr = read_text(a, &IABContact::get_TolvoName, ia.tolvo_name)) ||
        FAILED(hr = read_text(b, &IABContact::get_TolvoName, ib.tolvo_name)))
        return hr;
    if (FAILED(hr = read_text(a, &IABContact::get_FullName, ia.full_name)) ||
        FAILED(hr = read_text(b, &IABContact::get_FullName, ib.full_name)))
        return hr;
    return contact_filter_met(match_type, ia, ib) ? S_OK : S_FALSE;
}

}  // namespace tec::addressbook
