// The default fixture (sim/outlook/fixtures/default.txt), built into the module that holds
// the object model as resource "OUTLOOK_FIXTURE".
#pragma once

#include <string>

#include "sim/outlook/model/store.h"

namespace sim::outlook {

// The fixture's text; empty when the module does not carry it.
std::wstring default_fixture_text();
// Loads it into the store; false when the module does not carry it.
bool load_default_fixture(Store& store);

}  // namespace sim::outlook
