// The guarded-procedure convention. A procedure's body is written as its steps; the guard
// around it catches whatever goes wrong (a Fault from `check` or a late-bound call, or any
// other exception) and hands it, with the procedure's qualified name, to the central
// error handler, so nothing escapes to the caller:
//
//   std::wstring fncSomething(const LateObject& item) {
//       std::wstring result;
//       guarded(L"modX::fncSomething", [&] {
//           subSetLastStep(L"Reading the item");
//           result = item.text(L"Subject");
//       });
//       return result;           // what was computed before a failure, else the default
//   }
//
// `ignoring_errors` is VB's "On Error Resume Next" for one statement or block, `traced`
// the form of the few procedures that only trace their errors.
//
// Usable at every entry point the host calls: the guards never throw.
#pragma once

#include <windows.h>

#include <exception>
#include <new>
#include <string>

#include "kit/com/guard.h"
#include "shared/runtime/error_handling.h"
#include "shared/runtime/fault.h"
#include "shared/runtime/trace.h"

namespace shared {

// What the exception in flight says, in the handler's terms. Call inside a catch block.
inline ErrorDetails current_error(const wchar_t* procedure) noexcept {
    ErrorDetails details;
    try {
        details.procedure = procedure ? procedure : L"";
        try {
            throw;
        } catch (const Fault& fault) {
            details.description = fault.description();
            details.number = fault.number();
            details.line = fault.line();
        } catch (const std::bad_alloc&) {
            details.description = L"Out of memory";
            details.number = 7;
        } catch (const std::exception& e) {
            const std::string what = e.what();
            details.description.assign(what.begin(), what.end());
            details.number = static_cast<long>(kit::com::hresult_from_caught_exception());
        } catch (...) {
            details.description = L"Unexpected error";
            details.number = static_cast<long>(kit::com::hresult_from_caught_exception());
        }
    } catch (...) {
    }
    return details;
}

template <class F>
void guarded(const wchar_t* procedure, F&& body) noexcept {
    try {
        body();
    } catch (...) {
        const ErrorDetails e = current_error(procedure);
        modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
    }
}

// True when the body ran through; any error is dropped.
template <class F>
bool ignoring_errors(F&& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        return false;
    }
}

template <class F>
void traced(const wchar_t* procedure, F&& body) noexcept {
    try {
        body();
    } catch (...) {
        const ErrorDetails e = current_error(procedure);
        try {
            modAPI::subTraceErrorLine(e.number, e.line, e.procedure, e.description);
        } catch (...) {
        }
    }
}

}  // namespace shared
