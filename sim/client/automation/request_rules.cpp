/*
 * Checks texts before they go into a line and turns replies into text, error codes and yes-or-no
 * answers, without keeping any state.
 */
#include "sim/client/automation/request_rules.h"

namespace tolvo4com {

bool IsHandleWord(std::wstring_view handle) {
    if (handle.empty() || handle.size() > 64) return false;
    for (wchar_t c : handle)
        if (c < 0x20 || c == L' ' || c == L',' || c == L';' || c == 0x7F) return false;
    return true;
}

bool IsLineText(std::wstring_view text) { return text.find(L'\0') == std::wstring_view::npos; }

std::wstring JoinHandles(const std::vector<std::wstring>& handles) {
    std::wstring out;
    for (const auto& handle : handles) {
        if (!out.empty()) out += L", ";
        out += handle;
    }
    return out;
}

namespace {
std::wstring ReplyLineOf(const Reply& reply) {
    return reply.rest.empty() ? reply.head : reply.head + L" " + reply.rest;
}
}  // namespace

std::wstring CommandReplyText(long number, const Reply& reply) {
    return L"#" + std::to_wstring(number) + L" " + ReplyLineOf(reply);
}

bool ReplyMeetsExpectation(const Reply& reply, std::wstring_view expected) {
    // The blank is added even after a bare head, so expecting "USERS " also accepts a reply with
    // an empty rest.
    return (reply.head + L" " + reply.rest).compare(0, expected.size(), expected) == 0;
}

ClientError ParseClientError(const Reply& reply) {
    ClientError error;
    const size_t blank = reply.rest.find(L' ');
    const std::wstring code = reply.rest.substr(0, blank);
    // A single digit from 1 to 9 counts as a code: "2 unknown command" gives 2 and "unknown
    // command", while "12 x" gives 0 and the whole rest as text.
    if (code.size() == 1 && code[0] >= L'1' && code[0] <= L'9') error.code = code[0] - L'0';
    error.text = error.code && blank != std::wstring::npos ? reply.rest.substr(blank + 1) : reply.rest;
    return error;
}

}  // namespace tolvo4com
