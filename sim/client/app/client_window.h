// The client window: the top-level, never shown window that peers discover and send their
// lines to. It hands what arrives to the engine and sends what the engine returns from its
// own message loop, never from inside a peer's SendMessage: everything goes into one queue
// that a message posted to itself empties, in order.
//
// Threads: the client's main thread only (the window procedure and the message loop).
#pragma once

#include <windows.h>

#include <deque>
#include <string>

#include "sim/client/app/records.h"
#include "sim/client/protocol/client_engine.h"

namespace tolvo {

class ClientWindow {
public:
    ClientWindow(ClientEngine& engine, const RecordsFolder& records, std::wstring instance);
    ~ClientWindow();
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    // Registers the messages and the class and creates the window; false when any fails.
    bool Create();
    HWND hwnd() const { return hwnd_; }

    // Queues the messages of fx and records its starts and actions.
    void Apply(Effects fx);
    // As if every existing peer window (by its class name) had sent the discover message.
    void Announce();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static BOOL CALLBACK AnnounceTo(HWND window, LPARAM self);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT OnCopyData(HWND from, const COPYDATASTRUCT& data);
    void OnDiscover(HWND peer);
    bool IsAcceptedPeer(HWND peer) const;
    void Flush();
    bool Deliver(const Outgoing& out);

    ClientEngine& engine_;
    const RecordsFolder& records_;
    std::wstring instance_;
    HWND hwnd_ = nullptr;
    UINT discover_message_ = 0;
    UINT attach_message_ = 0;
    std::deque<Outgoing> queue_;
    bool flush_posted_ = false;
    bool quitting_ = false;
};

}  // namespace tolvo
