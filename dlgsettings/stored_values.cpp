/*
 * Turns registry values held in variants into a flag, a short or a text, and button lists into ids
 * and back. The three readers go by the variant's type and give nothing for a type they do not
 * take; the flag and the short share whole_number for numbers stored as text. The writer ends a
 * list with an underscore and the reader drops the last character, so non-empty ids without an
 * underscore survive the round trip.
 */
#include "dlgsettings/stored_values.h"

#include <cwchar>
#include <cwctype>

namespace dlgsettings {
namespace {

// A whole decimal number, with optional blanks around and a sign.
std::optional<long long> whole_number(const std::wstring& text) {
    size_t i = 0, end = text.size();
    while (i < end && text[i] == L' ') ++i;
    while (end > i && text[end - 1] == L' ') --end;
    if (i == end) return std::nullopt;
    bool negative = false;
    if (text[i] == L'+' || text[i] == L'-') negative = text[i++] == L'-';
    // A lone sign ends here. With at most 18 digits, leading zeros counted, n stays below 10^18
    // and the loop cannot overflow.
    if (i == end || end - i > 18) return std::nullopt;
    long long n = 0;
    for (; i < end; ++i) {
        if (!std::iswdigit(text[i])) return std::nullopt;
        n = n * 10 + (text[i] - L'0');
    }
    return negative ? -n : n;
}

}  // namespace

std::optional<bool> stored_flag(const kit::com::Variant& value) {
    if (V_VT(&value.get()) == VT_I4) return V_I4(&value.get()) != 0;
    const auto text = value.as_string();
    if (V_VT(&value.get()) != VT_BSTR || !text) return std::nullopt;
    if (_wcsicmp(text->c_str(), L"True") == 0) return true;
    if (_wcsicmp(text->c_str(), L"False") == 0) return false;
    if (const auto n = whole_number(*text)) return *n != 0;
    return std::nullopt;
}

std::optional<short> stored_short(const kit::com::Variant& value) {
    std::optional<long long> n;
    if (V_VT(&value.get()) == VT_I4) n = V_I4(&value.get());
    else if (V_VT(&value.get()) == VT_BSTR && value.as_string()) n = whole_number(*value.as_string());
    // Checked before the cast, so 40000 gives nothing instead of wrapping to a negative short.
    if (!n || *n < -32768 || *n > 32767) return std::nullopt;
    return static_cast<short>(*n);
}

std::optional<std::wstring> stored_text(const kit::com::Variant& value) {
    if (V_VT(&value.get()) == VT_I4) return std::to_wstring(V_I4(&value.get()));
    if (V_VT(&value.get()) == VT_BSTR) return value.as_string();
    return std::nullopt;
}

std::vector<std::wstring> read_button_list(const std::wstring& text) {
    std::vector<std::wstring> ids;
    if (text.size() <= 1) return ids;
    const std::wstring rest = text.substr(0, text.size() - 1);
    size_t start = 0;
    // For "4_6_", rest is "4_6": the first pass adds "4" and moves start to 2, the second finds no
    // bar, adds "6" and stops.
    for (;;) {
        const size_t bar = rest.find(L'_', start);
        ids.push_back(rest.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    return ids;
}

std::wstring write_button_list(const std::vector<std::wstring>& ids) {
    std::wstring text;
    for (size_t i = 0; i < ids.size(); ++i) text += (i ? L"_" : L"") + ids[i];
    return text + L"_";
}

}  // namespace dlgsettings
