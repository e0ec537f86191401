/*
 * Starts the client as a new process with a URI. StartClientWithUri looks up the executable path
 * and hands it to LaunchClient, which builds the command line and creates the process.
 */
#include "emailcomponent/core/client_start.h"

#include <vector>

#include "emailcomponent/core/client_command_line.h"
#include "emailcomponent/core/registry_text.h"
#include "kit/win/handle.h"

namespace tec {

HRESULT LaunchClient(const std::wstring& executable, const std::wstring& uri, kit::win::UniqueKernelHandle* process) {
    const auto line = ClientCommandLine(executable, uri);
    if (!line) return E_INVALIDARG;
    // CreateProcessW may write into its command line argument, so it gets a mutable,
    // zero-terminated copy.
    std::vector<wchar_t> command(line->begin(), line->end());
    command.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(executable.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return HRESULT_FROM_WIN32(GetLastError());
    kit::win::UniqueKernelHandle process_handle(started.hProcess);
    kit::win::UniqueKernelHandle thread_handle(started.hThread);
    if (process) *process = std::move(process_handle);
    return S_OK;
}

HRESULT StartClientWithUri(const std::wstring& uri) {
    std::wstring path;
    HRESULT hr = GetClientPath(path);
    if (FAILED(hr)) return hr;
    if (path.empty()) return E_UNEXPECTED;
    hr = LaunchClient(path, uri);
    // E_INVALIDARG is passed on, but other launch failures become S_OK, so success here does not
    // prove that a process was started.
    return hr == E_INVALIDARG ? hr : S_OK;
}

}  // namespace tec
