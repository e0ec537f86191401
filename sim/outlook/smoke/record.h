// Where the smoke add-in writes what it received: each entry goes to the host's journal
// through the host's control window (found in this process), so a test reads it over
// the control channel and can wait for it.
#pragma once

#include <string>
#include <vector>

namespace sim::outlook::smoke {

// Writes one entry: "smoke" followed by the fields. Entries written while the host has no
// control window are lost, which only happens outside the simulated Outlook.
void record(const std::vector<std::wstring>& fields);

}  // namespace sim::outlook::smoke
