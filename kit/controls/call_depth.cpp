/*
 * Counts nested scopes per thread and holds work back until the outermost one ends, when its
 * destructor drains two queues, ordinary work before last work.
 */
#include "kit/controls/call_depth.h"

#include <deque>
#include <utility>

namespace kit::controls {
namespace {

thread_local int depth = 0;
using Queue = std::deque<std::function<void()>>;
thread_local Queue* pending = nullptr;
thread_local Queue* pending_last = nullptr;

void run(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (...) {
    }
}

}  // namespace

CallDepth::CallDepth() noexcept { ++depth; }

CallDepth::~CallDepth() {
    if (--depth > 0 || (!pending && !pending_last)) return;
    // Work run here may open scopes of its own and queue more; it all runs before we leave.
    ++depth;
    // With depth back at 1, a scope opened by the work goes 1, 2, 1 and returns without draining
    // again.
    for (;;) {
        // Chosen anew each round, so ordinary work queued by a last item runs before the remaining
        // last items.
        Queue* queue = pending && !pending->empty() ? pending : pending_last && !pending_last->empty() ? pending_last : nullptr;
        if (!queue) break;
        // Taken off the queue before it runs, since the work may push onto it.
        auto work = std::move(queue->front());
        queue->pop_front();
        run(work);
    }
    delete std::exchange(pending, nullptr);
    delete std::exchange(pending_last, nullptr);
    --depth;
}

bool CallDepth::inside() noexcept { return depth > 0; }

void after_outermost_call(std::function<void()> work, bool last) {
    if (depth == 0) {
        run(work);
        return;
    }
    Queue*& queue = last ? pending_last : pending;
    if (!queue) queue = new Queue();
    queue->push_back(std::move(work));
}

}  // namespace kit::controls
