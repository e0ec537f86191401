// The text protocol of the simulated Outlook's control channel.
//
// A request is one line of fields separated by TAB: the command name, then its
// arguments. A reply is "ok" or "error" with a message in its first line, then rows of
// fields, one a line. Inside a field, backslash, TAB, CR and LF are written "\\", "\t",
// "\r" and "\n", so any text travels as one field.
//
// Transport (see README.md): requests go to the host's control window as WM_COPYDATA
// with dwData kRequestTag and the sender's reply window in wParam; the reply comes back
// to that window, before SendMessage returns, as WM_COPYDATA with dwData kReplyTag.
// Journal lines are pushed to subscribed windows with dwData kJournalTag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim::outlook::protocol {

// Window class of the host's (message-only) control window.
inline constexpr wchar_t kControlWindowClass[] = L"TolvoOutlookSimControl";
inline constexpr std::uint32_t kRequestTag = 0x54534D51;  // 'TSMQ'
inline constexpr std::uint32_t kReplyTag = 0x54534D52;    // 'TSMR'
inline constexpr std::uint32_t kJournalTag = 0x54534D4A;  // 'TSMJ'
inline constexpr std::uint32_t kReadyTag = 0x54534D59;    // 'TSMY': the host is up; the text is its control window

using Fields = std::vector<std::wstring>;

std::wstring escape_field(std::wstring_view text);
std::wstring unescape_field(std::wstring_view text);

std::wstring join_fields(const Fields& fields);
// A line holds at least one field: an empty line is one empty field.
Fields split_fields(std::wstring_view line);

struct Reply {
    bool ok = true;
    std::wstring message;
    std::vector<Fields> rows;

    static Reply success(std::wstring message = L"") { return {true, std::move(message), {}}; }
    static Reply failure(std::wstring message) { return {false, std::move(message), {}}; }
    Reply& row(Fields fields) {
        rows.push_back(std::move(fields));
        return *this;
    }
};

std::wstring format_reply(const Reply& reply);
// Nothing when the text is not a reply.
std::optional<Reply> parse_reply(std::wstring_view text);

// Numbers in requests: decimal, or hexadecimal with "0x".
std::optional<long long> parse_number(std::wstring_view text);

}  // namespace sim::outlook::protocol
