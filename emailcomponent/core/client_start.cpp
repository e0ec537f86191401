#include "emailcomponent/core/client_start.h"

#include <vector>

#include "emailcomponent/core/client_command_line.h"
#include "emailcomponent/core/registry_text.h"
#include "kit/win/handle.h"

namespace tec {

HRESULT StartClientWithUri(const std::wstring& uri) {
    std::wstring path;
    HRESULT hr = GetClientPath(path);
    if (FAILED(hr)) return hr;
    if (path.empty()) return E_UNEXPECTED;
    const auto line = ClientCommandLine(path, uri);
    if (!line) return E_INVALIDARG;
    std::vector<wchar_t> command(line->begin(), line->end());
    command.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process)) {
        kit::win::UniqueKernelHandle process_handle(process.hProcess);
        kit::win::UniqueKernelHandle thread_handle(process.hThread);
    }
    return S_OK;
}

}  // namespace tec
