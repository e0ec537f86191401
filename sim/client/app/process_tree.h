// Which processes a window's process descends from, so that the peer filter of a test
// also takes the processes the test started (a host that loads the automation library).
//
// Threads: any.
#pragma once

#include <vector>

namespace tolvo {

// The process and its running ancestors, nearest first. A parent that has ended, or one
// that started after its child (its id was used again), ends the chain.
std::vector<unsigned long> ProcessAndAncestors(unsigned long pid);

}  // namespace tolvo
