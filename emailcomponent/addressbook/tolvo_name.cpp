/*
 * Adds and removes the "tolvo:" scheme and checks the form of names, ignoring ASCII case in the
 * prefixes. The form check has two steps: tolvo_name_body removes the prefixes and settles the
 * length, then tolvo_name_form looks at the characters that are left.
 */
#include "emailcomponent/addressbook/tolvo_name.h"

#include "emailcomponent/addressbook/text_services.h"

namespace tec::addressbook {

// Repeats where tolvo_name_search_key strips once: "tolvo:tolvo:abcd" gives "abcd" here and
// "tolvo:abcd" there.
std::wstring naked_tolvo_name(std::wstring_view name) {
    while (starts_with_no_case(name, kTolvoScheme)) name.remove_prefix(kTolvoScheme.size());
    return std::wstring(name);
}

std::wstring scheme_tolvo_name(std::wstring_view naked) {
    if (naked.empty()) return std::wstring();
    std::wstring out(kTolvoScheme);
    out += naked;
    return out;
}

std::wstring tolvo_name_of_handle(std::wstring_view handle) {
    if (starts_with_no_case(handle, kTolvoScheme)) return std::wstring(handle);
    std::wstring out(kTolvoScheme);
    out += handle;
    return out;
}

std::wstring tolvo_name_search_key(std::wstring_view name) {
    if (starts_with_no_case(name, kTolvoScheme)) name.remove_prefix(kTolvoScheme.size());
    return lower_case(name);
}

// The result is a view into the caller's text, which must outlive it.
std::optional<std::wstring_view> tolvo_name_body(std::wstring_view name) {
    if (starts_with_no_case(name, kTolvoScheme)) name.remove_prefix(kTolvoScheme.size());
    constexpr std::wstring_view kUndisclosed = L"undisclosed_pstn:";
    const bool undisclosed = starts_with_no_case(name, kUndisclosed);
    if (undisclosed) name.remove_prefix(kUndisclosed.size());
    const size_t n = name.size();
    // The minimum of 4 holds with either prefix; 25 characters pass on their own but not after
    // "undisclosed_pstn:", where 20 is the limit.
    if (n == 0 || (undisclosed && (n < 2 || n > 20)) || n < 4 || n > 32) return std::nullopt;
    return name;
}

TolvoNameForm tolvo_name_form(std::wstring_view handle) {
    const auto body = tolvo_name_body(handle);
    if (!body) return TolvoNameForm::Unfit;
    const std::wstring_view name = *body;
    const size_t n = name.size();
    auto ascii_alnum = [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    };
    bool word = true;
    for (wchar_t c : name) word = word && (ascii_alnum(c) || c == L',' || c == L'_' || c == L'.' || c == L'-');
    // name[0] exists because the body has at least 4 characters. "+123" passes only as a number;
    // "+12a" fits neither form.
    bool number = name[0] == L'+';
    for (size_t i = 1; i < n; ++i) number = number && name[i] >= L'0' && name[i] <= L'9';
    return word || number ? TolvoNameForm::Valid : TolvoNameForm::Invalid;
}

}  // namespace tec::addressbook
