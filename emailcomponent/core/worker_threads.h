// What the main object's worker threads share: a wait on the starter's thread that lets
// COM calls (and the thread's messages) in, and the module reference a worker holds while
// it runs, so no code of the module runs after the module may unload.
// Threads: the wait on the main object's thread; the module helpers on the worker's.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <optional>

namespace tec {

// Waits for one of the handles; the index of the signalled one, or nothing when the time
// ran out or the wait failed.
inline std::optional<DWORD> PumpingWait(const HANDLE* handles, DWORD count, DWORD timeout_ms) {
    DWORD index = 0;
    const HRESULT hr = CoWaitForMultipleHandles(0, timeout_ms, count, const_cast<HANDLE*>(handles), &index);
    if (hr != S_OK) return std::nullopt;
    return index;
}

// A reference on the module that holds the calling code; the worker's first step.
inline HMODULE HoldModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&HoldModule), &module);
    return module;
}

// Ends the worker thread and drops its module reference in one step.
[[noreturn]] inline void EndWorkerThread(HMODULE module, DWORD code) { FreeLibraryAndExitThread(module, code); }

inline HRESULT LastErrorResult() {
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace tec
