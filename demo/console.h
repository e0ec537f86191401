// What the demo programs share: printing a line as UTF-8, and pumping this thread's
// messages (the client's and the components' events come through them) until a condition
// holds or the time limit passes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace demo {

void print(const std::wstring& text);

// With poll_ms, done() is asked again at least that often, for what no message announces
// (the simulated client's record files).
bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = 10000, DWORD poll_ms = INFINITE);

}  // namespace demo
