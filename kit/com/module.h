// The module that holds the COM classes: its instance handle, file path and lock count.
// One per DLL (or per program that implements COM classes itself).
#pragma once

#include <windows.h>

#include <string>

namespace kit::com {

class Module {
public:
    // Set from DllMain; a program that never sets it is its own module.
    static void set_instance(HINSTANCE instance) noexcept;
    static HINSTANCE instance() noexcept;
    static std::wstring file_path();
    // The folder of the module file, with a trailing backslash.
    static std::wstring folder();

    // Live objects and LockServer calls; DllCanUnloadNow answers S_OK only at zero.
    static void lock() noexcept;
    static void unlock() noexcept;
    static LONG lock_count() noexcept;
};

}  // namespace kit::com
