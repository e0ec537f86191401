#include "sim/client/testing/client_process.h"

#include <tlhelp32.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "sim/client/protocol/transport_names.h"
#include "sim/client/protocol/utf8.h"

namespace tolvo::testing {

namespace {

std::optional<DWORD> ExitCodeAfter(HANDLE process, DWORD timeout_ms) {
    if (WaitForSingleObject(process, timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

kit::win::UniqueKernelHandle Spawn(const std::wstring& exe, std::wstring command_line, DWORD* pid) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return {};
    kit::win::UniqueKernelHandle thread(info.hThread);
    if (pid) *pid = info.dwProcessId;
    return kit::win::UniqueKernelHandle(info.hProcess);
}

// The processes of the client's program that descend from this process and have no
// client window: starts the suite made that are still handing their command line over.
std::vector<kit::win::UniqueKernelHandle> StartsUnderWay(const std::wstring& exe) {
    const std::wstring name = exe.substr(exe.find_last_of(L'\\') + 1);
    std::set<DWORD> running;
    for (HWND w = FindWindowExW(nullptr, nullptr, kClientWindowClass, nullptr); w;
         w = FindWindowExW(nullptr, w, kClientWindowClass, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        running.insert(pid);
    }
    std::vector<kit::win::UniqueKernelHandle> out;
    const kit::win::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return out;
    std::map<DWORD, PROCESSENTRY32W> all;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        all[entry.th32ProcessID] = entry;
    std::set<DWORD> descendants{GetCurrentProcessId()};
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& [pid, process] : all)
            if (descendants.count(process.th32ParentProcessID) && pid != process.th32ParentProcessID &&
                descendants.insert(pid).second)
                grown = true;
    }
    for (const DWORD pid : descendants) {
        const auto found = all.find(pid);
        if (found == all.end() || running.count(pid) || _wcsicmp(found->second.szExeFile, name.c_str()) != 0) continue;
        kit::win::UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
        if (process) out.push_back(std::move(process));
    }
    return out;
}

// Waits for the processes, the thread's windows answering meanwhile; those still running
// after the time limit are ended.
void FinishOrEnd(const std::vector<kit::win::UniqueKernelHandle>& processes, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (const auto& process : processes) {
        for (;;) {
            const ULONGLONG now = GetTickCount64();
            const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
            const HANDLE handle = process.get();
            const DWORD wait = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_ALLINPUT);
            if (wait != WAIT_OBJECT_0 + 1) break;
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(process.get(), 99);
            WaitForSingleObject(process.get(), 10000);
        }
    }
}

}  // namespace

std::wstring WindowsPath(std::wstring path) {
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

namespace {

// Process ids come round again across runs: the tick count keeps names apart.
std::wstring NewInstanceName() {
    static unsigned count = 0;
    return L"test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64() % 100000000) +
           L"-" + std::to_wstring(++count);
}

}  // namespace

ClientProcess::ClientProcess(const std::wstring& exe, const std::wstring& fixture)
    : exe_(WindowsPath(exe)), fixture_(WindowsPath(fixture)), instance_(NewInstanceName()), channel_(instance_) {
    // Records left by an earlier run under the same name are removed.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    records_ = std::wstring(temp) + L"tolvo-sim\\" + instance_;
    for (const wchar_t* file : {L"starts.log", L"actions.log", L"traffic.log"}) DeleteFileW((records_ + L'\\' + file).c_str());
    SetEnvironmentVariableW(kInstanceVariable, instance_.c_str());
    SetEnvironmentVariableW(kRecordsVariable, records_.c_str());
    SetEnvironmentVariableW(kFixtureVariable, fixture_.c_str());
    SetEnvironmentVariableW(kPeerPidsVariable, std::to_wstring(GetCurrentProcessId()).c_str());
}

ClientProcess::~ClientProcess() {
    // A start the suite made just before the test ended hands its command line over first:
    // cut short, it would find no client, become the client itself and outlive the test,
    // holding the output the test runner waits on.
    FinishOrEnd(StartsUnderWay(exe_), 10000);
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 99);
        WaitForSingleObject(process_.get(), 10000);
    }
    // A client of this instance that the suite started (a host, a component) goes too: it
    // would outlive the test, and hold the output the test runner waits on.
    if (const HWND left = window()) {
        DWORD pid = 0;
        GetWindowThreadProcessId(left, &pid);
        const kit::win::UniqueKernelHandle other(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
        if (other) {
            TerminateProcess(other.get(), 99);
            WaitForSingleObject(other.get(), 10000);
        }
    }
}

bool ClientProcess::Start(const std::wstring& arguments, DWORD timeout_ms) {
    const kit::win::UniqueKernelHandle ready(
        CreateEventW(nullptr, TRUE, FALSE, (kInstanceReadyPrefix + instance_).c_str()));
    process_ = Spawn(exe_, L"\"" + exe_ + L"\"" + arguments, &pid_);
    if (!process_ || !ready) return false;
    // The thread's own windows keep answering meanwhile (the client may announce itself).
    const HANDLE handles[] = {ready.get(), process_.get()};
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        const DWORD wait = MsgWaitForMultipleObjects(2, handles, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0) return true;
        if (wait != WAIT_OBJECT_0 + 2) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

std::optional<DWORD> ClientProcess::RunAnother(const std::wstring& command_line, DWORD timeout_ms) const {
    const auto process = Spawn(exe_, command_line, nullptr);
    if (!process) return std::nullopt;
    return ExitCodeAfter(process.get(), timeout_ms);
}

HWND ClientProcess::window() const { return FindWindowW(kClientWindowClass, instance_.c_str()); }

std::optional<DWORD> ClientProcess::WaitForExit(DWORD timeout_ms) const {
    if (!process_) return std::nullopt;
    return ExitCodeAfter(process_.get(), timeout_ms);
}

std::vector<std::wstring> ClientProcess::ReadRecords(const wchar_t* file) const {
    std::ifstream in((records_ + L'\\' + file).c_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::wstring text = DecodeUtf8(bytes.str()).value_or(L"");
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace tolvo::testing
