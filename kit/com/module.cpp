/*
 * Holds the instance handle and lock count that the whole module shares, and derives the module's
 * path and folder from that handle on each call.
 */
#include "kit/com/module.h"

namespace kit::com {
namespace {
HINSTANCE g_instance = nullptr;
LONG g_locks = 0;
}  // namespace

void Module::set_instance(HINSTANCE instance) noexcept { g_instance = instance; }

HINSTANCE Module::instance() noexcept { return g_instance ? g_instance : GetModuleHandleW(nullptr); }

std::wstring Module::file_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(instance(), path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A result equal to the buffer size means the path was cut off, so the buffer doubles, 260
        // to 520 characters, and the call repeats.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring Module::folder() {
    std::wstring path = file_path();
    auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

void Module::lock() noexcept { InterlockedIncrement(&g_locks); }
void Module::unlock() noexcept { InterlockedDecrement(&g_locks); }
LONG Module::lock_count() noexcept { return g_locks; }

}  // namespace kit::com
