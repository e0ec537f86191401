// The last step and the central error handler that every guarded procedure reports to.
//
// Each library (the add-in, each dialog library) installs its own handler at start-up
// with `set_error_handler`; its copy of this module is its own (one per loaded library).
// The user-interface thread of the host calls these; the last step is also kept for
// traces from other threads, so it is guarded.
#pragma once

#include <functional>
#include <string>

namespace shared {

struct ErrorDetails {
    std::wstring description;
    long number = 0;
    long line = 0;
    std::wstring procedure;  // qualified name, such as "modMain::Main" or "LNG_Load"
};

// The library's own subErrorHandler; without one, errors are only traced.
void set_error_handler(std::function<void(const ErrorDetails&)> handler);
// Called with every recorded step (the dialogs' debug log); none by default.
void set_step_observer(std::function<void(const std::wstring&)> observer);

}  // namespace shared

namespace modErroHandling {

void subSetLastStep(const std::wstring& text);
std::wstring fncGetLastStep();
// Hands an error to the library's handler. Never throws: an error inside the handler is
// cleared, as the handler's own failures are.
void subErrorHandler(const std::wstring& description, long number, long line, const std::wstring& procedure) noexcept;

}  // namespace modErroHandling
