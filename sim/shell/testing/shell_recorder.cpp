/*
 * Swaps a scheme's open command for a recording program and reads back what that program wrote.
 * The records file is the only source of truth; the event merely wakes the waiting test, which
 * then reads the file again. The constructor prepares file, event and environment before it
 * changes the registry, so a recorder started through the new handler finds them in place.
 */
#include "sim/shell/testing/shell_recorder.h"

#include <fstream>

#include "kit/win/registry.h"

namespace tolvo::testing {

namespace {

std::wstring from_utf8(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& path) { return std::string(path.begin(), path.end()); }

}  // namespace

ShellOpenRecorder::ShellOpenRecorder(const std::wstring& recorder_exe, const std::wstring& scheme)
    : key_(L"Software\\Classes\\" + scheme + L"\\shell\\open\\command") {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring id = std::to_wstring(GetCurrentProcessId());
    records_ = std::wstring(temp) + L"tolvo-shell-" + id + L".log";
    // Process ids are reused, so a file left by an earlier run could otherwise count as opens of
    // this one.
    DeleteFileW(records_.c_str());
    const std::wstring event_name = L"TolvoShellOpened." + id;
    event_.reset(CreateEventW(nullptr, FALSE, FALSE, event_name.c_str()));
    SetEnvironmentVariableW(L"TOLVO_SHELL_RECORDS", records_.c_str());
    SetEnvironmentVariableW(L"TOLVO_SHELL_EVENT", event_name.c_str());
    auto command = kit::win::create_key(HKEY_LOCAL_MACHINE, key_);
    // Read before the overwrite below; when there was no value, the destructor deletes ours
    // instead of restoring one.
    if (command) old_handler_ = kit::win::get_string(command.get(), L"");
    ready_ = event_ && command &&
             kit::win::set_string(command.get(), L"", L"\"" + recorder_exe + L"\" \"%1\"") == ERROR_SUCCESS;
}

ShellOpenRecorder::~ShellOpenRecorder() {
    if (auto command = kit::win::open_key(HKEY_LOCAL_MACHINE, key_, KEY_WRITE)) {
        if (old_handler_)
            kit::win::set_string(command.get(), L"", *old_handler_);
        else
            RegDeleteValueW(command.get(), nullptr);
    }
    SetEnvironmentVariableW(L"TOLVO_SHELL_RECORDS", nullptr);
    SetEnvironmentVariableW(L"TOLVO_SHELL_EVENT", nullptr);
    DeleteFileW(records_.c_str());
}

std::vector<std::wstring> ShellOpenRecorder::Opened() const {
    std::vector<std::wstring> out;
    std::ifstream file(narrow(records_), std::ios::binary);
    for (std::string line; std::getline(file, line);) out.push_back(from_utf8(line));
    return out;
}

// The event resets itself and stays set until a wait takes it, so an open that lands between the
// count and the wait is not lost. The unsigned tick difference stays right when GetTickCount
// wraps.
bool ShellOpenRecorder::WaitForOpens(size_t count, DWORD timeout_ms) const {
    const DWORD start = GetTickCount();
    while (Opened().size() < count) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeout_ms) return false;
        HANDLE handle = event_.get();
        // WAIT_OBJECT_0 + 1 means messages, not the event. The queue is emptied in one go, because
        // the next wait wakes only for new input.
        if (MsgWaitForMultipleObjects(1, &handle, FALSE, timeout_ms - spent, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
    }
    return true;
}

}  // namespace tolvo::testing
