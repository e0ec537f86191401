/*
 * Hands out request ids and pairs the client's lines with them; an entry stays in open_ until its
 * reply is delivered, taken or closed.
 */
#include "sim/client/automation/reply_router.h"

#include <cwchar>

namespace tolvo4com {

std::wstring ReplyRouter::next_id() {
    wchar_t text[16];
    std::swprintf(text, 16, L"#%08X", static_cast<unsigned>(++counter_));
    return text;
}

std::wstring ReplyRouter::open() {
    std::wstring id = next_id();
    open_[id] = Entry{};
    return id;
}

std::wstring ReplyRouter::open(Handler handler) {
    std::wstring id = next_id();
    open_[id] = Entry{std::move(handler), std::nullopt};
    return id;
}

bool ReplyRouter::route(const tolvo::SplitLine& line) {
    if (line.id.empty()) return false;
    auto it = open_.find(line.id);
    // A reply still waiting for take() is kept: a second line with the same id is refused.
    if (it == open_.end() || it->second.reply) return false;
    Reply reply{line.head, line.rest};
    if (it->second.handler) {
        // The entry is erased before the handler runs, so the handler may open or close ids
        // itself.
        Handler handler = std::move(it->second.handler);
        open_.erase(it);
        handler(reply);
    } else {
        it->second.reply = std::move(reply);
    }
    return true;
}

std::optional<Reply> ReplyRouter::take(const std::wstring& id) {
    auto it = open_.find(id);
    // An id whose reply has not arrived stays open, so take() can be polled.
    if (it == open_.end() || !it->second.reply) return std::nullopt;
    std::optional<Reply> reply = std::move(it->second.reply);
    open_.erase(it);
    return reply;
}

void ReplyRouter::close(const std::wstring& id) { open_.erase(id); }

void ReplyRouter::close_all() { open_.clear(); }

}  // namespace tolvo4com
