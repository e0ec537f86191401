/*
 * Copies an address-book contact into the plain record the cache file holds, and fills a contact
 * from such a record. Both directions go through small helpers that turn a failing HRESULT into a
 * shared::Fault, so the first refused call ends the whole copy. Reading tells a list the contact
 * lacks from one that is empty, and filling keeps that difference. The birthday travels as
 * locale-formatted text, so its two converters must stay a matching pair.
 */
#include "addin/contacts/ab_contact_access.h"

#include <oleauto.h>

#include "addin/contacts/contact_fields.h"
#include "shared/runtime/fault.h"

namespace addin::contacts {

namespace {

// Works for any collection whose get_Count and get_Item have these shapes. A null list gives
// nullopt, while a list with no entries gives an empty vector.
template <class List>
std::optional<std::vector<std::wstring>> entries_of(List* list) {
    if (!list) return std::nullopt;
    long count = 0;
    checked(list->get_Count(&count));
    std::vector<std::wstring> entries;
    // A negative count cast to size_t would become a huge reservation, so it is clamped to 0; the
    // loop below then runs zero times as well.
    entries.reserve(static_cast<size_t>(count > 0 ? count : 0));
    // The collection counts from 1, so the last index is count itself.
    for (long i = 1; i <= count; ++i) entries.push_back(read_text([&](BSTR* v) { return list->get_Item(i, v); }));
    return entries;
}

// VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE and any nonzero value reads as
// true.
bool flag(VARIANT_BOOL value) { return value != VARIANT_FALSE; }
VARIANT_BOOL variant_bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The day number of the earliest and latest date VB accepts (1 January 100, 31 December 9999).
constexpr double kFirstDate = -657434.0, kLastDate = 2958465.99999;

}  // namespace

// The default for `line` is evaluated where the call is written, so the fault carries the caller's
// line rather than this one.
void checked(HRESULT hr, long line) {
    if (FAILED(hr)) throw shared::Fault(hr, L"The address book refused the call", line);
}

std::wstring full_name_of(IABContact* c) { return read_text([&](BSTR* v) { return c->get_FullName(v); }); }
std::wstring id_of(IABContact* c) { return read_text([&](BSTR* v) { return c->get_ID(v); }); }
std::wstring tolvo_name_of(IABContact* c) { return read_text([&](BSTR* v) { return c->get_TolvoName(v); }); }

// Takes the setter as a member pointer and passes `line` on, so a fault points at the field being
// written and not at the shared call inside.
void put_text(IABContact* contact, HRESULT (STDMETHODCALLTYPE IABContact::*put)(BSTR), const std::wstring& value,
              long line) {
    kit::com::Bstr text(value);
    checked((contact->*put)(text.get()), line);
}

std::optional<std::vector<std::wstring>> emails_of(IABContact* contact) {
    ComPtr<IEmailsCollection> list;
    checked(contact->get_Emails(list.put()));
    return entries_of(list.get());
}

std::optional<std::vector<std::wstring>> countries_of(IABContact* contact) {
    ComPtr<ICountryCollection> list;
    checked(contact->get_Countries(list.put()));
    return entries_of(list.get());
}

void add_missing_emails(IABContact* contact, const std::vector<std::wstring>& emails) {
    // The present entries are read once, before the first append; a contact without a list counts
    // as having none.
    for (const std::wstring& e : missing_entries(emails_of(contact).value_or(std::vector<std::wstring>{}), emails))
        checked(contact->AddEmail(kit::com::Bstr(e).get()));
}

void add_missing_countries(IABContact* contact, const std::vector<std::wstring>& countries) {
    for (const std::wstring& c : missing_entries(countries_of(contact).value_or(std::vector<std::wstring>{}), countries))
        checked(contact->AddCountry(kit::com::Bstr(c).get()));
}

std::wstring date_text(DATE date) {
    kit::com::Bstr text;
    // The user's locale picks the decimal sign: 39000.5 becomes "39000,5" under German settings.
    // date_of_text must therefore parse with the same locale.
    if (FAILED(VarBstrFromR8(date, LOCALE_USER_DEFAULT, 0, text.put()))) return L"";
    return text.str();
}

DATE date_of_text(const std::wstring& text) {
    double number = 0;
    kit::com::Bstr value(text);
    // Unparsable text becomes day 0, which lies inside the range below and so comes back as 30
    // December 1899, not as the 2000 fallback.
    if (FAILED(VarR8FromStr(value.get(), LOCALE_USER_DEFAULT, 0, &number))) number = 0;
    // A number outside the range, such as 3000000, yields 36526 instead.
    if (number < kFirstDate || number > kLastDate) return 36526.0;  // 1 January 2000
    return number;
}

CachedContact cached_of(IABContact* c) {
    CachedContact cached;
    DATE birthday = 0;
    checked(c->get_Birthday(&birthday));
    cached.birthday = date_text(birthday);
    cached.city = read_text([&](BSTR* v) { return c->get_City(v); });
    cached.countries = countries_of(c);
    cached.emails = emails_of(c);
    cached.first_name = read_text([&](BSTR* v) { return c->get_FirstName(v); });
    cached.full_name = full_name_of(c);
    cached.homepage = read_text([&](BSTR* v) { return c->get_Homepage(v); });
    cached.id = id_of(c);
    checked(c->get_longID(&cached.long_id));
    ComPtr<IPhoneNumberCollection> phones;
    checked(c->get_PhoneNumbers(phones.put()));
    if (phones) {
        long count = 0;
        checked(phones->get_Count(&count));
        // Set before the loop, so a contact with an empty phone collection is recorded as having
        // an empty list rather than none.
        cached.phones.emplace();
        for (long i = 1; i <= count; ++i) {
            ComPtr<IPhoneNumber> p;
            checked(phones->get_Item(i, p.put()));
            if (!p) continue;
            CachedPhone phone;
            phone.number_to_call = read_text([&](BSTR* v) { return p->get_NumberToCall(v); });
            phone.number_to_display = read_text([&](BSTR* v) { return p->get_NumberToDisplay(v); });
            VARIANT_BOOL fax = VARIANT_FALSE, mobile = VARIANT_FALSE;
            checked(p->get_IsFax(&fax));
            checked(p->get_IsMobile(&mobile));
            phone.is_fax = flag(fax);
            phone.is_mobile = flag(mobile);
            phone.name = read_text([&](BSTR* v) { return p->get_Name(v); });
            cached.phones->push_back(std::move(phone));
        }
    }
    _TUserSex sex{};
    checked(c->get_Sex(&sex));
    cached.sex = static_cast<long>(sex);
    cached.tolvo_name = tolvo_name_of(c);
    return cached;
}

// Fields are written one by one with no rollback: a fault midway leaves the contact partly filled.
void fill_from_cached(IABContact* c, const CachedContact& cached) {
    checked(c->put_Birthday(date_of_text(cached.birthday)));
    put_text(c, &IABContact::put_City, cached.city);
    put_text(c, &IABContact::put_FirstName, cached.first_name);
    put_text(c, &IABContact::put_FullName, cached.full_name);
    put_text(c, &IABContact::put_Homepage, cached.homepage);
    put_text(c, &IABContact::put_ID, cached.id);
    if (cached.sex_read) checked(c->put_Sex(static_cast<_TUserSex>(cached.sex)));
    put_text(c, &IABContact::put_TolvoName, cached.tolvo_name);
    // E-mails and countries are merged with what the contact holds, but the phones below are added
    // without comparison, so the contact should be new.
    if (cached.emails) add_missing_emails(c, *cached.emails);
    if (cached.countries) add_missing_countries(c, *cached.countries);
    // Ends the whole function, so a step that does not depend on phones belongs above this line.
    if (!cached.phones) return;
    ComPtr<IPhoneNumberCollection> list;
    checked(c->get_PhoneNumbers(list.put()));
    for (const CachedPhone& phone : *cached.phones) {
        ComPtr<IPhoneNumber> p;
        checked(c->CreatePhoneNumber(p.put()));
        if (!p) continue;
        checked(p->put_NumberToCall(kit::com::Bstr(phone.number_to_call).get()));
        checked(p->put_NumberToDisplay(kit::com::Bstr(phone.number_to_display).get()));
        checked(p->put_IsFax(variant_bool(phone.is_fax)));
        checked(p->put_IsMobile(variant_bool(phone.is_mobile)));
        checked(p->put_Name(kit::com::Bstr(phone.name).get()));
        if (list) checked(list->Add(p.get()));
    }
}

}  // namespace addin::contacts
