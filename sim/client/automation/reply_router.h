// Request ids of the library's lines and the matching of the client's replies to them.
// Only the first line that carries an open id is its reply; later ones and unknown ids
// are not replies.
//
// Pure logic: no COM, no windows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sim/client/protocol/line.h"

namespace tolvo4com {

struct Reply {
    std::wstring head;
    std::wstring rest;
};

class ReplyRouter {
public:
    using Handler = std::function<void(const Reply&)>;

    // A new id ("#" and eight upper-case hex digits of a counter) whose reply take() gives.
    std::wstring open();
    // A new id whose reply goes to handler when it arrives.
    std::wstring open(Handler handler);

    // Takes the reply when line carries an open id; false otherwise.
    bool route(const tolvo::SplitLine& line);
    // The reply of id once it has arrived; the id is closed then.
    std::optional<Reply> take(const std::wstring& id);
    // No reply is expected for id any more.
    void close(const std::wstring& id);
    // No reply is expected for any id (the link is gone).
    void close_all();

    bool is_open(const std::wstring& id) const { return open_.count(id) != 0; }

private:
    struct Entry {
        Handler handler;
        std::optional<Reply> reply;
    };
    std::wstring next_id();

    std::uint32_t counter_ = 0;
    std::map<std::wstring, Entry> open_;
};

}  // namespace tolvo4com
