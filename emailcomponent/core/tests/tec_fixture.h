// What the main object's tests share: the one TEC of the test process created by ProgID,
// its events recorded through a real connection point, a message pump with a time limit,
// toolbar.log read from outside, and a host key of the test's own.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "kit/com/event_sink.h"
#include "kit/com/variant.h"

namespace tec::testing {

constexpr DWORD kTimeoutMs = 10000;

struct RecordedEvent {
    DISPID id;
    DWORD thread;
    std::vector<kit::com::Variant> args;  // in declaration order
};

// Records every _ITECEvents event of one object, with the thread it arrived on.
class EventRecorder {
public:
    HRESULT Advise(IUnknown* tec);
    const std::vector<RecordedEvent>& events() const { return events_; }
    size_t Count(DISPID id) const;
    const RecordedEvent* Last(DISPID id) const;
    void Clear() { events_.clear(); }

private:
    kit::com::AdvisedSink sink_;
    std::vector<RecordedEvent> events_;
};

// Pumps this thread's messages until done() or the time limit; with handle, also stops
// when it is signalled. With poll_ms, done() is asked again at least that often, for what
// no message announces (another process's files).
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = kTimeoutMs, HANDLE handle = nullptr,
               DWORD poll_ms = INFINITE);

// The component's log beside its DLL, as lines without their line ends.
std::wstring LogPath();
// The same path for the C++ streams (the build folder's path is ASCII).
std::string LogFile();
std::vector<std::wstring> LogLines();
// The lines after the last one that ends with marker.
std::vector<std::wstring> LogLinesAfter(const std::wstring& marker);
// The text part of a log line ("dd.mm.yyyy hh:mm:ss TEC: <text>"), or nothing.
std::wstring LogText(const std::wstring& line);

// A host name of this process's own, and its options key (removed by Clean).
std::wstring UniqueHostName(const wchar_t* prefix);
std::wstring HostKey(const std::wstring& host);
void DeleteHostKey(const std::wstring& host);

kit::com::ComPtr<ITEC> CreateTec();

// The arguments of a command line as the C runtime of the started program splits them.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);

}  // namespace tec::testing
