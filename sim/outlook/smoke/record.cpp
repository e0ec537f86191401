/*
 * Forwards each entry to the host as a note tagged "smoke".
 */
#include "sim/outlook/smoke/record.h"

#include "sim/outlook/host/protocol/host_note.h"

namespace sim::outlook::smoke {

void record(const std::vector<std::wstring>& fields) { protocol::note_to_host(L"smoke", fields); }

}  // namespace sim::outlook::smoke
