// What the library checks before a text goes into one of its lines, and the texts it
// builds from the client's replies.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/client/automation/reply_router.h"

namespace tolvo4com {

// A handle that may stand as one word of a line: 1 to 64 characters, no blank, ",", ";"
// or character below U+0020 (so it can neither end the word nor start another one).
bool IsHandleWord(std::wstring_view handle);

// A free text (message, topic, search text): anything but the zero character.
bool IsLineText(std::wstring_view text);

// Handles joined as the client's lists take them: "a, b, c".
std::wstring JoinHandles(const std::vector<std::wstring>& handles);

// The reply text of a numbered command: "#" + number, one blank, the reply's head and
// rest ("#10004 USERS alice,bob").
std::wstring CommandReplyText(long number, const Reply& reply);

// Whether the client's reply (head, one blank, rest, even an empty rest) begins with the
// expected text; an empty expectation accepts every reply.
bool ReplyMeetsExpectation(const Reply& reply, std::wstring_view expected);

// "ERROR <code> <text...>" from the client.
struct ClientError {
    int code = 0;  // 1 syntax, 2 unknown command, 3 invalid argument, 4 unknown object, 5 not logged in
    std::wstring text;
};
// The error of a reply whose head is ERROR; code 0 when the rest has no number.
ClientError ParseClientError(const Reply& reply);

}  // namespace tolvo4com
