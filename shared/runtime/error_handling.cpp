/*
 * Holds one last step and two replaceable callbacks for the module: recording a step stores it and
 * then tells the observer, while a reported error goes to the installed handler or, without one,
 * to the trace.
 */
#include "shared/runtime/error_handling.h"

#include <mutex>

#include "shared/runtime/trace.h"

namespace shared {

namespace {
std::mutex step_lock;
std::wstring last_step;
std::function<void(const std::wstring&)> step_observer;
std::function<void(const ErrorDetails&)> error_handler;
}  // namespace

void set_error_handler(std::function<void(const ErrorDetails&)> handler) { error_handler = std::move(handler); }

void set_step_observer(std::function<void(const std::wstring&)> observer) { step_observer = std::move(observer); }

}  // namespace shared

namespace modErroHandling {

void subSetLastStep(const std::wstring& text) {
    {
        std::lock_guard<std::mutex> guard(shared::step_lock);
        shared::last_step = text;
    }
    // Runs after the lock is released, so an observer can call fncGetLastStep; std::mutex is not
    // recursive.
    if (shared::step_observer) shared::step_observer(text);
}

std::wstring fncGetLastStep() {
    std::lock_guard<std::mutex> guard(shared::step_lock);
    return shared::last_step;
}

void subErrorHandler(const std::wstring& description, long number, long line, const std::wstring& procedure) noexcept {
    // An exception from the handler, or from copying the strings for it, would otherwise leave a
    // noexcept function and end the process.
    try {
        if (shared::error_handler) {
            shared::error_handler({description, number, line, procedure});
        } else {
            modAPI::subTraceErrorLine(number, line, procedure, description);
        }
    } catch (...) {
    }
}

}  // namespace modErroHandling
