// Until the component's own e-mail, country and phone-number classes exist, the tests
// register these in their process under the same class IDs: plain lists that tell their
// watchers of every change, and a phone number that cleans itself once through the main
// object, with its contact's countries. Used on the test's thread.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace tec::testing {

// Registers the stand-ins' class objects for this process (once).
void register_stand_in_lists();

}  // namespace tec::testing
