// The fixture file that gives the simulated client its starting state.
//
// UTF-8 text; one "key = value" a line, blanks around "=" and at both ends removed; a line
// that starts with "#" is a comment; "[client]" starts the account section, "[friend <handle>]"
// and "[user <handle>]" a friend or a directory user, whose keys are the lower-case names of
// the user properties (UserFields). Emails are written "a@x, b@y".
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "sim/client/protocol/client_state.h"

namespace tolvo {

struct FixtureError {
    size_t line = 0;  // 1-based; 0 for the file as a whole
    std::wstring message;
};

// The state the text describes, or the first error found in it.
std::variant<ClientState, FixtureError> ParseFixture(std::wstring_view text);

}  // namespace tolvo
