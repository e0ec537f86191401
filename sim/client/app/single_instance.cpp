/*
 * Uses a named mutex to find out whether this process is the first of its instance, and a named
 * event plus WM_COPYDATA to pass a later process's command line to the first.
 */
#include "sim/client/app/single_instance.h"

#include "sim/client/protocol/transport_names.h"
#include "sim/client/protocol/utf8.h"

namespace tolvo {

namespace {
constexpr DWORD kHandOverWaitMs = 10000;
}

InstanceLock::InstanceLock(const std::wstring& instance) : instance_(instance) {
    mutex_.reset(CreateMutexW(nullptr, FALSE, (kInstanceMutexPrefix + instance).c_str()));
    // CreateMutexW also succeeds for an existing name and tells so only through the last error, so
    // this is read before the event is created.
    first_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    // Manual reset: once set, it lets every later process through.
    ready_.reset(CreateEventW(nullptr, TRUE, FALSE, (kInstanceReadyPrefix + instance).c_str()));
}

void InstanceLock::SetReady() const {
    if (ready_) SetEvent(ready_.get());
}

int InstanceLock::HandOver(const std::wstring& command_line) const {
    if (!ready_ || WaitForSingleObject(ready_.get(), kHandOverWaitMs) != WAIT_OBJECT_0) return 3;
    const HWND client = FindWindowW(kClientWindowClass, instance_.c_str());
    if (!client) return 3;
    std::string bytes = EncodeUtf8(command_line);
    COPYDATASTRUCT data{kForwardedStartData, static_cast<DWORD>(bytes.size()), bytes.data()};
    DWORD_PTR result = 0;
    // A zero result means the client did not take the line, which counts as unreachable.
    if (!SendMessageTimeoutW(client, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                             kHandOverWaitMs, &result) ||
        !result)
        return 3;
    return 0;
}

}  // namespace tolvo
