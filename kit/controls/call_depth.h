// Teardown that waits for the calls in progress: a host may release or destroy a control
// from inside one of the control's events, while the control's windows and objects are
// still on the stack (a list view inside its key handling, the control inside its
// notification handler). Every entry point of a control (its window procedures, its COM
// methods that fire events, the deliveries it receives) runs inside a CallDepth scope;
// work that would pull the ground from under them (destroying a window, the last release
// of the object) is handed to after_outermost_call and runs once the thread's outermost
// scope ends, or at once when none is running.
//
// Threads: per thread (each thread has its own depth and its own queue).
#pragma once

#include <functional>

namespace kit::controls {

class CallDepth {
public:
    CallDepth() noexcept;
    ~CallDepth();
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;

    // True while a scope runs on this thread.
    static bool inside() noexcept;
};

// Runs `work` now when no scope runs on this thread, else when the outermost one ends
// (in the order given). Work queued as `last` (the releases of objects held for the
// call) runs after all other queued work. Work must not throw; an exception it throws is
// dropped.
void after_outermost_call(std::function<void()> work, bool last = false);

}  // namespace kit::controls
