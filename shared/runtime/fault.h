// The unexpected error of a guarded procedure: what VB's Err object held when a statement
// failed. It is thrown by `check` and by the late-bound calls, and caught by the guards of
// guard.h, which hand it to the central error handler.
//
// Any thread; a Fault is a plain value.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace shared {

class Fault : public std::exception {
public:
    Fault(HRESULT code, std::wstring description, long line = 0)
        : code_(code), description_(std::move(description)), line_(line) {}

    HRESULT code() const noexcept { return code_; }
    // The error number as VB reports it: the low word of an automation error
    // (0x800A01A8 is 424), else the HRESULT itself.
    long number() const noexcept { return error_number(code_); }
    const std::wstring& description() const noexcept { return description_; }
    // The source line of the statement that failed; 0 when it is not known.
    long line() const noexcept { return line_; }
    const char* what() const noexcept override { return "unexpected error of a guarded procedure"; }

    static long error_number(HRESULT code) noexcept {
        if (HRESULT_FACILITY(code) == FACILITY_CONTROL && (code & 0x80000000L)) return HRESULT_CODE(code);
        return static_cast<long>(code);
    }

private:
    HRESULT code_;
    std::wstring description_;
    long line_;
};

// VB's run-time errors that the runtime raises itself.
namespace vb_error {
constexpr HRESULT Overflow = static_cast<HRESULT>(0x800A0006L);        // 6
constexpr HRESULT TypeMismatch = static_cast<HRESULT>(0x800A000DL);    // 13
constexpr HRESULT ObjectNotSet = static_cast<HRESULT>(0x800A005BL);    // 91
constexpr HRESULT InvalidUseOfNull = static_cast<HRESULT>(0x800A005EL);  // 94
}  // namespace vb_error

// A failed HRESULT becomes a Fault; the line is the caller's unless given.
inline void check(HRESULT hr, const wchar_t* what = L"", long line = __builtin_LINE()) {
    if (FAILED(hr)) throw Fault(hr, what ? what : L"", line);
}

[[noreturn]] inline void raise(HRESULT hr, std::wstring description, long line = __builtin_LINE()) {
    throw Fault(hr, std::move(description), line);
}

}  // namespace shared
