// A small HTTP server on 127.0.0.1 for the update check's tests: it answers every request
// with the reply it was given (a status and a body), or closes the connection without an
// answer, or holds the answer until the test lets it go; it records each request's first
// line and its User-Agent, and signals every request it receives.
// Threads: its own accept thread; the test's thread sets replies and reads records.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "kit/win/handle.h"

namespace tec::update::testing {

class TestHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool close_without_answer = false;
        bool hold = false;  // answer only once Release() is called
    };
    struct Request {
        std::string line;
        std::string user_agent;
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool listening() const { return listener_ != INVALID_SOCKET; }
    unsigned short port() const { return port_; }
    std::wstring base() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }
    void SetReply(const Reply& reply);
    void Release() { SetEvent(released_.get()); }
    std::vector<Request> Requests();
    // Signalled (auto-reset) when a request has been read.
    HANDLE request_seen() const { return request_seen_.get(); }

private:
    void serve();
    void answer(SOCKET connection);

    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    kit::win::CriticalSection lock_;
    Reply reply_;
    std::vector<Request> requests_;
    kit::win::UniqueKernelHandle request_seen_;
    kit::win::UniqueKernelHandle released_;
    kit::win::UniqueKernelHandle stopping_;
    std::thread thread_;
};

}  // namespace tec::update::testing
