// A peer of the simulated client for tests: a hidden top-level window that discovers the
// client, takes its attach messages and lines as the contacts control's transport does
// (lines only from the attached client window), and sends lines with request ids of its own.
//
// Threads: the creating thread only. Every wait pumps that thread's messages (the client's
// replies and notifications arrive as messages sent to the window) and has a time limit.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tolvo::testing {

class TestPeer {
public:
    // The window class is class_prefix followed by ":<pid>:<address>" in lower-case hex;
    // "Tolvo-API-Win-Impl" makes the client announce itself to this peer as to a control.
    explicit TestPeer(const std::wstring& class_prefix = L"Tolvo-Test-Peer");
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    HWND window() const { return window_; }
    // The client window of the last attach status 0 (null after 2 or 3, or a refused send).
    HWND client() const { return client_; }
    // Attach messages from windows of other processes are ignored (0: accept all).
    void AcceptOnlyProcess(DWORD pid) { accepted_pid_ = pid; }

    void Discover() const;
    // The next attach status that arrives (earlier ones are taken first).
    std::optional<unsigned> WaitForAttachStatus(DWORD timeout_ms);

    // Sends one line to the attached client; false when there is none or it answered 0.
    bool Send(const std::wstring& line);
    // Sends "#P<n> " + line and waits for the reply with that id: the reply without its id.
    std::optional<std::wstring> Request(const std::wstring& line, DWORD timeout_ms);
    // The reply to a line sent with that id, if it has arrived already (no waiting).
    std::optional<std::wstring> TakeReply(const std::wstring& id);
    // Takes the first line without an id (a notification) that matches, waiting for it;
    // the notifications before it are kept.
    std::optional<std::wstring> WaitForNotification(const std::function<bool(const std::wstring&)>& match,
                                                    DWORD timeout_ms);
    // Pumps messages until done() or the time limit; with `handle`, also stops when it is signalled.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms, HANDLE handle = nullptr);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT OnCopyData(HWND from, const COPYDATASTRUCT& data);

    std::wstring class_name_;
    HWND window_ = nullptr;
    HWND client_ = nullptr;
    DWORD accepted_pid_ = 0;
    UINT discover_message_ = 0;
    UINT attach_message_ = 0;
    unsigned next_id_ = 1;
    std::deque<unsigned> statuses_;
    std::deque<std::wstring> notifications_;
    std::map<std::wstring, std::wstring> replies_;  // request id -> reply
};

}  // namespace tolvo::testing
