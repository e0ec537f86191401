// The session's command ids: a stack of the ids under which lines are handled (commands sent
// meanwhile are counted under the top one), and how many replies each id still waits for.
//
// Pure logic: no COM, no windows. Threads: the host's user-interface thread only.
#pragma once

#include <deque>
#include <map>
#include <string>

namespace TCX::Trigger {

template <class Id>
class TCommandManager {
public:
    struct Released {
        bool known;
        bool finished;
    };

    bool Push(const Id& id) {
        if (id.empty()) return false;
        stack_.push_back(id);
        pending_.emplace(id, 0);
        return true;
    }
    bool Pop(const Id& id) {
        if (id.empty() || stack_.empty() || stack_.back() != id) return false;
        stack_.pop_back();
        return true;
    }
    bool CountUp(const Id& id) {
        if (id.empty()) return true;
        const auto found = pending_.find(id);
        if (found == pending_.end()) return false;
        ++found->second;
        return true;
    }
    Released Release(const Id& id) {
        if (id.empty()) return {true, false};
        const auto found = pending_.find(id);
        if (found == pending_.end()) return {false, false};
        if (--found->second <= 0) {
            pending_.erase(found);
            return {true, true};
        }
        return {true, false};
    }

    // The id on top of the stack, or empty.
    Id CurrentCommandId() const { return stack_.empty() ? Id() : stack_.back(); }
    int PendingCount(const Id& id) const {
        const auto found = pending_.find(id);
        return found == pending_.end() ? 0 : found->second;
    }

private:
    std::deque<Id> stack_;
    std::map<Id, int> pending_;
};

}  // namespace TCX::Trigger
