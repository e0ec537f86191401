/*
 * Turns text views into new strings through the Windows case, collation and code page calls, and
 * tests ASCII prefixes and substrings without the system. The Windows wrappers pass explicit
 * lengths, since a view need not end in a zero, and settle empty text before they call.
 * locale_compare and locale_key use the same locale and no comparison flags, so that their
 * equalities agree; a change to one must be made to the other.
 */
#include "emailcomponent/addressbook/text_services.h"

#include <windows.h>

#include <vector>

namespace tec::addressbook {

namespace {

int length_of(std::wstring_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::wstring lower_case(std::wstring_view text) {
    std::wstring out(text);
    if (!out.empty()) CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

std::wstring upper_case(std::wstring_view text) {
    std::wstring out(text);
    if (!out.empty()) CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

int locale_compare(std::wstring_view a, std::wstring_view b) {
    // CompareStringW rejects a null pointer, which an empty view may hold, so empty text is
    // ordered here: "" against "a" gives -1, two empty texts give 0.
    if (a.empty() || b.empty()) return a.empty() ? (b.empty() ? 0 : -1) : 1;
    int r = CompareStringW(LOCALE_USER_DEFAULT, 0, a.data(), length_of(a), b.data(), length_of(b));
    // CompareStringW returns 1, 2 or 3, and taking away CSTR_EQUAL (2) makes that -1, 0 or 1; a
    // return of 0 means failure and falls back to code unit order.
    return r == 0 ? a.compare(b) : r - CSTR_EQUAL;
}

std::string locale_key(std::wstring_view text) {
    if (text.empty()) return std::string();
    // Most keys fit this buffer, which saves asking for the size first.
    char buffer[512];
    // With LCMAP_SORTKEY the output is bytes and the size counts bytes, despite the LPWSTR cast; a
    // key longer than the buffer returns 0 and leads to the sizing call below.
    int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text.data(), length_of(text),
                            reinterpret_cast<LPWSTR>(buffer), sizeof buffer);
    if (size > 0) return std::string(buffer, static_cast<size_t>(size));
    size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text.data(), length_of(text), nullptr, 0);
    if (size <= 0) {
        // No sort key: fall back to the code units, which only loses equalities.
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    }
    std::string key(static_cast<size_t>(size), '\0');
    LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text.data(), length_of(text),
                 reinterpret_cast<LPWSTR>(key.data()), size);
    return key;
}

std::wstring ansi_round_trip(std::wstring_view text) {
    if (text.empty()) return std::wstring();
    int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length_of(text), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::wstring();
    std::vector<char> ansi(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length_of(text), ansi.data(), bytes, nullptr, nullptr);
    int chars = MultiByteToWideChar(CP_THREAD_ACP, 0, ansi.data(), bytes, nullptr, 0);
    if (chars <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, ansi.data(), bytes, out.data(), chars);
    return out;
}

namespace {

wchar_t ascii_lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The caller must ensure at + part.size() <= text.size(); nothing here checks it.
bool equal_no_case_at(std::wstring_view text, size_t at, std::wstring_view part) {
    for (size_t i = 0; i < part.size(); ++i)
        if (ascii_lower(text[at + i]) != ascii_lower(part[i])) return false;
    return true;
}

}  // namespace

bool starts_with_no_case(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && equal_no_case_at(text, 0, prefix);
}

bool contains_no_case(std::wstring_view text, std::wstring_view part) {
    if (part.size() > text.size()) return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at)
        if (equal_no_case_at(text, at, part)) return true;
    return false;
}

}  // namespace tec::addressbook
