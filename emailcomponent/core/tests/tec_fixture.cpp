/*
 * Records the component's events, pumps messages with a time limit and reads the log file for the
 * tests. The sink callback appends to a list that Count and Last search, so Advise must come
 * before the calls whose events are wanted. Log reading is layered: LogLines decodes the whole
 * file, LogLinesAfter cuts that list at a marker, and LogText strips the prefix of a single line.
 */
#include "emailcomponent/core/tests/tec_fixture.h"

#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "kit/win/registry.h"

namespace tec::testing {

HRESULT EventRecorder::Advise(IUnknown* tec) {
    // The callback captures this, so the recorder must stay at its address while it is connected.
    return sink_.advise(tec, DIID__ITECEvents, [this](DISPID id, DISPPARAMS* params) {
        RecordedEvent event{id, GetCurrentThreadId(), {}};
        // COM passes arguments last to first. Counting down restores declaration order: with two
        // arguments, rgvarg[1] is stored first, then rgvarg[0].
        for (UINT i = params ? params->cArgs : 0; i > 0; --i) event.args.emplace_back(params->rgvarg[i - 1]);
        events_.push_back(std::move(event));
    });
}

size_t EventRecorder::Count(DISPID id) const {
    size_t n = 0;
    for (const auto& e : events_) n += e.id == id;
    return n;
}

// Searches from the newest event back. The pointer refers into events_, so the next recorded event
// or Clear can invalidate it.
const RecordedEvent* EventRecorder::Last(DISPID id) const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms, HANDLE handle, DWORD poll_ms) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Asked after the queue is drained and before the time check, so even a time limit of 0
        // gets one pump and one answer.
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        // The shorter time wins: with 10000 ms left and poll_ms 250 it sleeps 250 ms; with
        // INFINITE it sleeps for the time left, which always fits a DWORD.
        const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(end - now, poll_ms));
        const DWORD woke =
            MsgWaitForMultipleObjects(handle ? 1 : 0, handle ? &handle : nullptr, FALSE, wait, QS_ALLINPUT);
        // With a handle, WAIT_OBJECT_0 means the handle was signalled, and done() gives the final
        // answer. Without one, the same value means messages have arrived, so the loop goes on.
        if (handle && woke == WAIT_OBJECT_0) return done();
    }
}

std::wstring LogPath() { return L"" TOLVO_BINARY_DIR "\\bin\\toolbar.log"; }

std::string LogFile() { return TOLVO_BINARY_DIR "\\bin\\toolbar.log"; }

std::vector<std::wstring> LogLines() {
    std::ifstream file(LogFile(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::wstring text;
    // Joins two bytes, low byte first: 41 00 becomes 0x0041. The unsigned casts prevent sign
    // extension, and an odd last byte is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (!text.empty() && text[0] == L'\xFEFF') text.erase(0, 1);
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Text behind the last line end is dropped, so a half-written entry is not returned as a line.
    for (size_t pos; (pos = text.find(L"\r\n", start)) != std::wstring::npos; start = pos + 2)
        lines.push_back(text.substr(start, pos - start));
    return lines;
}

std::vector<std::wstring> LogLinesAfter(const std::wstring& marker) {
    auto lines = LogLines();
    // Going backwards finds the newest marker when earlier runs left the same one. i is already
    // one past the marker's index, so the result starts behind it; no marker gives an empty list.
    for (size_t i = lines.size(); i > 0; --i) {
        const auto& line = lines[i - 1];
        if (line.size() >= marker.size() && line.compare(line.size() - marker.size(), marker.size(), marker) == 0)
            return std::vector<std::wstring>(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
    }
    return {};
}

std::wstring LogText(const std::wstring& line) {
    // "05.03.2026 07:08:09 TEC: " is 25 characters.
    if (line.size() < 25 || line.compare(19, 6, L" TEC: ") != 0) return L"";
    return line.substr(25);
}

std::wstring UniqueHostName(const wchar_t* prefix) { return prefix + std::to_wstring(GetCurrentProcessId()); }

std::wstring HostKey(const std::wstring& host) { return L"Software\\Tolvo\\Toolbars\\" + host; }

void DeleteHostKey(const std::wstring& host) { kit::win::delete_tree(HKEY_CURRENT_USER, HostKey(host)); }

kit::com::ComPtr<ITEC> CreateTec() {
    kit::com::ComPtr<ITEC> tec;
    kit::com::create_instance(L"TolvoEmailComponent.TEC", tec);
    return tec;
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& line) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> out(args, args + count);
    // The argument array and its strings are one allocation, freed only after the strings have
    // been copied.
    LocalFree(args);
    return out;
}

}  // namespace tec::testing
