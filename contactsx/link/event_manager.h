// One-shot triggers that chain the steps of opening a chat: each is (action, event, text);
// the first trigger with an action and event is taken once, with its text.
//
// Pure logic: no COM, no windows. Threads: the host's user-interface thread only.
#pragma once

#include <list>
#include <string>
#include <tuple>

namespace TCX {

enum triggerid_type : int {
    trigChat = 1,         // a CHAT notification
    trigOpenChat = 2,     // action: send OPEN CHAT; event: an OPEN notification
    trigChatOpened = 3,   // action: tell the host the chat was opened
    trigChatMessage = 4,  // action: send the first CHATMESSAGE with the trigger's text
};

namespace Trigger {

template <class Action, class Event, class Text, int Reserved = 0>
class TEventManager {
public:
    void Add(Action action, Event event, const Text& text) { triggers_.emplace_back(action, event, text); }

    // Finds the first trigger with both ids, copies out its text and removes it.
    bool Take(Action action, Event event, Text& text) {
        for (auto it = triggers_.begin(); it != triggers_.end(); ++it) {
            if (std::get<0>(*it) == action && std::get<1>(*it) == event) {
                text = std::get<2>(*it);
                triggers_.erase(it);
                return true;
            }
        }
        return false;
    }

    size_t TriggerCount() const noexcept { return triggers_.size(); }

private:
    std::list<std::tuple<Action, Event, Text>> triggers_;
};

}  // namespace Trigger
}  // namespace TCX
