/*
 * Converts between what Outlook stores about a contact and the values the address book uses,
 * without touching COM or shared mutable state. Contact IDs are joined and split at the bar;
 * stored handles lose their prefix and outer blanks on the way in and get the prefix back for the
 * address book. Change stamps are reduced to whole seconds before they are compared. The field
 * tables are built on first use and handed out by reference to storage that lasts until the
 * program ends.
 */
#include "addin/contacts/contact_fields.h"

#include <cmath>
#include <cwctype>

namespace addin::contacts {

namespace {

constexpr std::wstring_view kScheme = L"tolvo:";

// Each match is skipped whole and the scan goes on right behind it, so "tolvo:tolvo:anna" gives
// "anna". Near the end substr returns fewer characters than the prefix has, which cannot compare
// equal, so no length check is needed.
std::wstring without_scheme(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, kScheme.size()) == kScheme) {
            i += kScheme.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

}  // namespace

std::wstring contact_id(std::wstring_view entry_id, std::wstring_view store_id) {
    std::wstring id(entry_id);
    id += L'|';
    id += store_id;
    return id;
}

// "E1|S1" gives E1 and S1, and "E1|" gives E1 and an empty store ID; "E1" and "E1|S1|X" give none.
std::optional<std::pair<std::wstring, std::wstring>> split_contact_id(std::wstring_view id) {
    const size_t bar = id.find(L'|');
    if (bar == std::wstring_view::npos || id.find(L'|', bar + 1) != std::wstring_view::npos) return std::nullopt;
    return std::make_pair(std::wstring(id.substr(0, bar)), std::wstring(id.substr(bar + 1)));
}

// Cuts at the first bar and accepts further ones, unlike split_contact_id: "E1|S1|X" gives "S1|X".
std::wstring store_part_of_id(std::wstring_view id) {
    const size_t bar = id.find(L'|');
    return std::wstring(bar == std::wstring_view::npos ? id : id.substr(bar + 1));
}

std::wstring stored_client_handle(std::wstring_view radio_field, std::wstring_view old_field) {
    // The prefix goes before the blanks do: "tolvo: anna" becomes " anna" and then "anna", while
    // trimming first would keep the inner blank. A radio field holding just the prefix or blanks
    // also ends up empty, so the old field is read then too.
    std::wstring handle = trimmed(without_scheme(radio_field));
    if (handle.empty()) handle = trimmed(without_scheme(old_field));
    return handle;
}

std::wstring client_name_of_handle(std::wstring_view handle) {
    // Without this an empty handle would become a bare "tolvo:".
    if (handle.empty()) return L"";
    return std::wstring(kScheme) + std::wstring(handle);
}

std::wstring handle_of_client_name(std::wstring_view client_name) { return without_scheme(client_name); }

std::wstring trimmed(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) return L"";
    // A character other than a blank exists by now, so last is valid: in "  ab " first is 2 and
    // last is 3, which gives length 2.
    const size_t last = text.find_last_not_of(L' ');
    return std::wstring(text.substr(first, last - first + 1));
}

bool outlook_email_taken(std::wstring_view address, std::wstring_view type) {
    return !address.empty() && (type == L"EX" || type == L"SMTP");
}

bool library_email_taken(std::wstring_view address, std::wstring_view type) {
    return type == L"SMTP" && address.find(L'@') != std::wstring_view::npos;
}

bool same_text_no_case(std::wstring_view a, std::wstring_view b) {
    // Equal lengths also keep b[i] in range in the loop below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

std::vector<std::wstring> missing_entries(const std::vector<std::wstring>& present,
                                          const std::vector<std::wstring>& wanted) {
    std::vector<std::wstring> missing;
    auto held = [](const std::vector<std::wstring>& list, const std::wstring& entry) {
        for (const std::wstring& e : list)
            if (same_text_no_case(e, entry)) return true;
        return false;
    };
    for (const std::wstring& entry : wanted) {
        // Checking the result list too drops repeats within wanted, and the first spelling wins:
        // with "Germany" present, wanted "germany", "France", "FRANCE" and "" gives just "France".
        if (entry.empty() || held(present, entry) || held(missing, entry)) continue;
        missing.push_back(entry);
    }
    return missing;
}

const std::vector<PhoneField>& outlook_item_phone_fields() {
    static const std::vector<PhoneField> fields = {
        {L"PrimaryTelephoneNumber", L"LNGPRIMARYPHONE", false, false},
        {L"BusinessTelephoneNumber", L"LNGBUSINESSPHONE", false, false},
        {L"Business2TelephoneNumber", L"LNGBUSINESSPHONE", true, false},
        {L"CarTelephoneNumber", L"LNGCARPHONE", false, true},
        {L"MobileTelephoneNumber", L"LNGMOBILE", false, true},
        {L"AssistantTelephoneNumber", L"LNGASSISTANTPHONE", false, false},
        {L"HomeTelephoneNumber", L"LNGHOMEPHONE", false, false},
        {L"Home2TelephoneNumber", L"LNGHOMEPHONE", true, false},
        {L"OtherTelephoneNumber", L"LNGOTHER", false, false},
        {L"TTYTDDTelephoneNumber", L"LNGTTYTDDPHONE", false, false},
    };
    return fields;
}

const std::vector<PhoneField>& library_item_phone_fields() {
    static const std::vector<PhoneField> fields = {
        {L"PrimaryTelephoneNumber", L"LNGPRIMARYPHONE", false, false},
        {L"AssistantTelephoneNumber", L"LNGASSISTANTPHONE", false, false},
        {L"Business2TelephoneNumber", L"LNGBUSINESSPHONE", true, false},
        {L"BusinessTelephoneNumber", L"LNGBUSINESSPHONE", false, false},
        {L"MobileTelephoneNumber", L"LNGMOBILE", false, true},
        {L"OtherTelephoneNumber", L"LNGOTHER", false, false},
        {L"HomeTelephoneNumber", L"LNGHOMEPHONE", false, false},
        {L"Home2TelephoneNumber", L"LNGHOMEPHONE", true, false},
        {L"CarTelephoneNumber", L"LNGCARPHONE", false, true},
    };
    return fields;
}

const std::vector<PhoneField>& watcher_phone_fields() {
    static const std::vector<PhoneField> fields = {
        {L"PrimaryTelephoneNumber", L"LNGPRIMARYPHONE", false, false},
        {L"BusinessTelephoneNumber", L"LNGBUSINESSPHONE", false, false},
        {L"MobileTelephoneNumber", L"LNGMOBILE", false, true},
        {L"HomeTelephoneNumber", L"LNGHOMEPHONE", false, false},
        {L"CarTelephoneNumber", L"LNGCARPHONE", false, true},
        {L"AssistantTelephoneNumber", L"LNGASSISTANTPHONE", false, false},
        {L"Business2TelephoneNumber", L"LNGBUSINESSPHONE", true, false},
        {L"CompanyMainTelephoneNumber", L"LNGCOMPANYMAIN", false, false},
        {L"Home2TelephoneNumber", L"LNGHOMEPHONE", true, false},
        {L"OtherTelephoneNumber", L"LNGOTHER", false, false},
        {L"TTYTDDTelephoneNumber", L"LNGTTYTDDPHONE", false, false},
    };
    return fields;
}

const std::vector<const wchar_t*>& outlook_item_country_fields() {
    static const std::vector<const wchar_t*> fields = {L"BusinessAddressCountry", L"HomeAddressCountry",
                                                       L"MailingAddressCountry", L"OtherAddressCountry"};
    return fields;
}

const std::vector<const wchar_t*>& library_item_country_fields() {
    static const std::vector<const wchar_t*> fields = {L"BusinessAddressCountry", L"HomeAddressCountry",
                                                       L"OtherAddressCountry"};
    return fields;
}

const std::vector<const wchar_t*>& watcher_country_fields() {
    static const std::vector<const wchar_t*> fields = {L"MailingAddressCountry", L"BusinessAddressCountry",
                                                       L"HomeAddressCountry", L"OtherAddressCountry"};
    return fields;
}

// A day has 86400000 milliseconds, so 0.5 gives 43200000 ms and second 43200.
long long stamp_second(double ole_date) {
    const long long ms = std::llround(ole_date * 86400000.0);
    // Negative values round down, not towards zero: -1 ms gives -(1000 / 1000) = -1 and -1000 ms
    // gives -(1999 / 1000) = -1. Plain division would put -1 ms and 1 ms both into second 0.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Compares seconds, not a distance: 1.000 s and 1.999 s match, but 1.999 s and 2.000 s do not.
bool same_change_stamp(double a, double b) { return stamp_second(a) == stamp_second(b); }

}  // namespace addin::contacts
