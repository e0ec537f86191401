// How the rule objects that the main object loaded tell it that they were changed: the
// loader hands each of them one shared flag, and every member that changes an object
// raises its flag. Objects made elsewhere (a copy, a result of matching) carry none.
// Threads: the objects' apartment.
#pragma once

#include <memory>

namespace tec::rules {

struct ChangeFlag {
    bool changed = false;
};

class Tracked {
public:
    void track(std::shared_ptr<ChangeFlag> flag) { flag_ = std::move(flag); }

protected:
    void touched() {
        if (flag_) flag_->changed = true;
    }

private:
    std::shared_ptr<ChangeFlag> flag_;
};

}  // namespace tec::rules
