/*
 * Turns host names, contact texts and program paths into the tags, URIs, command lines and column
 * limits used by the dialogs. The functions share no state. conference_uri joins its parts without
 * escaping, so targets have to pass is_callable_target first; client_command_line then wraps the
 * finished URI with quote_argument.
 */
#include "dlgactions/action_rules.h"
#include "shared/runtime/status_pictures.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace dlgactions {
namespace {

// Covers the control characters below the blank, DEL, and the range 0x80 to 0x9f.
bool is_control(wchar_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// Strips blanks only; tabs and line breaks count as text.
std::wstring trimmed(const std::wstring& text) {
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The longest command line CreateProcess takes, its terminating NUL included.
constexpr size_t kMaxCommandLine = 32767;

}  // namespace

std::wstring call_origin_tag(const std::wstring& short_name) {
    std::wstring tag;
    // The order matters for "Outlook Express": it first gets "OLTB" and then "OETB", which is the
    // tag that stays.
    if (short_name.find(L"Thunderbird") != std::wstring::npos) tag = L"TBTB";
    if (short_name.find(L"Outlook") != std::wstring::npos) tag = L"OLTB";
    if (short_name.find(L"Express") != std::wstring::npos) tag = L"OETB";
    return tag;
}

std::wstring conference_uri(const std::wstring& targets, const std::wstring& tag) {
    return L"tolvo:" + targets + L"?call&origin=" + tag;
}

bool is_callable_target(const std::wstring& target) {
    if (trimmed(target).empty()) return false;
    return std::none_of(target.begin(), target.end(), [](wchar_t c) {
        return is_control(c) || c == L';' || c == L'?' || c == L'&' || c == L'#' || c == L'"';
    });
}

// Backslashes are counted and held back until the next character is known, because they are
// special only in front of a double quote. One backslash before a quote becomes three, one before
// a letter stays one.
std::wstring quote_argument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::optional<std::wstring> client_command_line(const std::wstring& path, const std::wstring& uri) {
    if (path.empty() || std::any_of(path.begin(), path.end(), [](wchar_t c) { return c == L'"' || is_control(c); }))
        return std::nullopt;
    std::wstring line = L"\"" + path + L"\" " + quote_argument(L"/uri:" + uri);
    // The size leaves out the terminating NUL, so 32766 characters is the longest line accepted.
    if (line.size() >= kMaxCommandLine) return std::nullopt;
    return line;
}

std::vector<std::wstring> split_recipients(const std::wstring& handles) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= handles.size()) {
        // Without a further ";" the search gives npos, which min turns into the text's end; start
        // then passes the size and the loop stops. "a; ;b" gives "a" and "b".
        const size_t end = std::min(handles.find(L';', start), handles.size());
        std::wstring part = trimmed(handles.substr(start, end - start));
        if (!part.empty()) parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

EmailLimit email_limit(int largest, const std::wstring& short_name) {
    // Fewer addresses than the cap keep their own column count: an Outlook host with at most 2
    // gets 2 columns and a limit of 3, with 5 it gets 3 and 3. Another host with 5 gets 5 columns
    // and a limit of 6.
    EmailLimit limit{largest, largest + 1};
    if (limit.columns > 2 && contains_no_case(short_name, L"Outlook") && !contains_no_case(short_name, L"Express"))
        limit = {3, 3};
    if (limit.columns > 1 && contains_no_case(short_name, L"Thunderbird")) limit = {2, 2};
    return limit;
}

std::optional<long> email_column_width(long list_width, int columns) {
    if (columns < 2) return std::nullopt;
    // The count includes the name column, whose 2000 twips are taken off first. A list of 6720
    // with 3 columns gives 4360 / 2 = 2180 for each e-mail column.
    return (list_width - 2000 - 360) / (columns - 1);
}

bool contains_no_case(const std::wstring& text, const std::wstring& part) {
    return lower(text).find(lower(part)) != std::wstring::npos;
}

}  // namespace dlgactions

namespace dlgactions {

std::wstring fncOnlineStatusToBitmapFileName(long status) { return shared::online_status_bitmap(status); }

}  // namespace dlgactions
