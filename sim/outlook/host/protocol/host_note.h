// A journal line written from inside the simulated Outlook, by an add-in it loaded: the
// "note" request to the host's control window of this process.
//
// Threads: the host's UI thread (the add-ins' thread).
#pragma once

#include <string>

#include "sim/outlook/host/protocol/control_protocol.h"

namespace sim::outlook::protocol {

// Writes the line `source` followed by `fields`. Lost when this process has no host
// control window (outside the simulated Outlook).
void note_to_host(const std::wstring& source, const Fields& fields);

}  // namespace sim::outlook::protocol
