// The two sides of the client link: what receives the client's traffic and what carries
// lines to the client. The transport, the dispatcher, the per-control proxies and the
// sessions implement them.
//
// Threads: every call is made on the host's user-interface thread.
#pragma once

#include <string>

namespace TCX {

class ITolvoMessageProcessor {
public:
    virtual void OnMessage(const std::wstring& line) = 0;
    virtual void OnAttachStatus(int status) = 0;

protected:
    ~ITolvoMessageProcessor() = default;
};

class ITolvoAPI {
public:
    // The receiver of what comes back (not owned).
    virtual void SetProcessor(ITolvoMessageProcessor* processor) = 0;
    virtual bool Send(const std::wstring& line) = 0;
    virtual bool IsAttached() = 0;
    // Asks the client to answer with an attach status.
    virtual void Discover() = 0;

protected:
    ~ITolvoAPI() = default;
};

// The dispatcher as its proxies see it.
class ITolvoAPI2 {
public:
    virtual bool Send(ITolvoMessageProcessor* processor, const std::wstring& line) = 0;
    virtual bool IsAttached() = 0;
    virtual void Register(ITolvoMessageProcessor* processor) = 0;
    virtual void Unregister(ITolvoMessageProcessor* processor) = 0;
    virtual ~ITolvoAPI2() = default;
};

// Attach status codes, the lParam of the attach message.
enum AttachStatusCode : int {
    kAttachSuccess = 0,
    kAttachPendingAuthorization = 1,
    kAttachRefused = 2,
    kAttachNotAvailable = 3,
    kAttachAvailable = 0x8001,
};

}  // namespace TCX
