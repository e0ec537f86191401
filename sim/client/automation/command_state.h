// A text command of the library and, once the client has answered, its reply. Shared by
// the command object that the caller holds and the link that sends it.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>

namespace tolvo4com {

struct CommandState {
    long number = 0;
    std::wstring text;
    std::wstring expected_reply;
    bool blocking = false;
    long timeout = 0;        // ms for a blocking send; 0 = the application object's Timeout
    std::wstring reply;      // CommandReplyText of the client's answer; empty until then
    bool replied = false;
    bool reply_as_expected = false;
};

}  // namespace tolvo4com
