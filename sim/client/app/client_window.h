// The client window: the top-level, never shown window that peers discover and send their
// lines to. It hands what arrives to the engine and sends what the engine returns from its
// own message loop: everything goes into one queue that a message posted to itself
// empties, in order (with synchronous replies chosen, from inside the peer's SendMessage
// instead; answers that wait, from a timer). Beside it, a message-only window takes the
// test channel's SIM lines.
//
// Threads: the client's main thread only (the window procedure and the message loop).
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "sim/client/app/records.h"
#include "sim/client/protocol/client_engine.h"

namespace tolvo {

class ClientWindow {
public:
    ClientWindow(ClientEngine& engine, const RecordsFolder& records, std::wstring instance);
    ~ClientWindow();
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    // Registers the messages and the classes and creates both windows; false when any fails.
    bool Create();
    HWND hwnd() const { return hwnd_; }

    // Queues the messages of fx and records its starts and actions.
    void Apply(Effects fx);
    // Tells every existing peer window (by its class name) that the client is available.
    void Announce();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static BOOL CALLBACK AnnounceTo(HWND window, LPARAM self);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT HandleControl(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT OnCopyData(HWND from, const COPYDATASTRUCT& data);
    LRESULT OnSimLine(HWND from, const COPYDATASTRUCT& data);
    void OnDiscover(HWND peer);
    bool IsAcceptedPeer(HWND peer) const;
    void Flush();
    void ReleaseDueAnswers();
    bool Deliver(const Outgoing& out);

    struct Waiting {
        ULONGLONG due = 0;
        Outgoing out;
    };

    ClientEngine& engine_;
    const RecordsFolder& records_;
    std::wstring instance_;
    HWND hwnd_ = nullptr;
    HWND control_ = nullptr;  // the test channel
    bool creating_control_ = false;
    UINT discover_message_ = 0;
    UINT attach_message_ = 0;
    std::deque<Outgoing> queue_;
    std::vector<Waiting> waiting_;  // in the order they are due
    bool flush_posted_ = false;
    bool flushing_ = false;
    bool quitting_ = false;
};

}  // namespace tolvo
