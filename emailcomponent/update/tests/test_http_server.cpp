/*
 * Runs a loopback server that handles one connection at a time on its own thread. The constructor
 * opens the listener and starts the accept loop; each request is recorded, signalled and then
 * answered with a copy of the current reply. A lock guards the reply and the records, which the
 * test's thread shares, and two events end a held answer: the test's release or the shutdown.
 */
#include "emailcomponent/update/tests/test_http_server.h"

#include <ws2tcpip.h>

#include <mutex>

namespace tec::update::testing {

namespace {

std::string header_value(const std::string& head, const std::string& name) {
    // The leading line break ties the name to the start of a header line, so the same text inside
    // the request line or a value is not taken for it. Case matters.
    const std::string key = "\r\n" + name + ":";
    size_t at = head.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    while (at < head.size() && head[at] == ' ') ++at;
    const size_t end = head.find("\r\n", at);
    return head.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

TestHttpServer::TestHttpServer()
    : request_seen_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      released_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      stopping_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    address.sin_port = 0;
    int length = sizeof(address);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return;
    }
    port_ = ntohs(address.sin_port);
    // The thread starts last, when the listener and port it relies on are set.
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer() {
    // Both signals must come before the join: the event ends a held answer, and closing the
    // listener ends a blocked accept.
    SetEvent(stopping_.get());
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    if (thread_.joinable()) thread_.join();
    WSACleanup();
}

void TestHttpServer::SetReply(const Reply& reply) {
    std::lock_guard<kit::win::CriticalSection> guard(lock_);
    reply_ = reply;
}

std::vector<TestHttpServer::Request> TestHttpServer::Requests() {
    std::lock_guard<kit::win::CriticalSection> guard(lock_);
    return requests_;
}

void TestHttpServer::serve() {
    for (;;) {
        SOCKET connection = accept(listener_, nullptr, nullptr);
        if (connection == INVALID_SOCKET) return;  // closed: the server stops
        answer(connection);
        closesocket(connection);
    }
}

void TestHttpServer::answer(SOCKET connection) {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const int got = recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) return;
        head.append(buffer, static_cast<size_t>(got));
    }
    Reply reply;
    {
        std::lock_guard<kit::win::CriticalSection> guard(lock_);
        requests_.push_back({head.substr(0, head.find("\r\n")), header_value(head, "User-Agent")});
        // The copy lets the lock go before a hold, so the test can still read records or set
        // another reply meanwhile.
        reply = reply_;
    }
    // Signalled after the record is stored, so a test that wakes up finds it.
    SetEvent(request_seen_.get());
    if (reply.hold) {
        const HANDLE wait[] = {released_.get(), stopping_.get()};
        // Nothing resets released_, so after one Release() later held replies go out at once.
        WaitForMultipleObjects(2, wait, FALSE, INFINITE);
    }
    if (reply.close_without_answer) return;
    const std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Reply\r\nContent-Type: text/plain\r\n" +
                             "Content-Length: " + std::to_string(reply.body.size()) +
                             "\r\nConnection: close\r\n\r\n" + reply.body;
    send(connection, text.data(), static_cast<int>(text.size()), 0);
    shutdown(connection, SD_SEND);
    // Reading until the client closes avoids a reset, which could discard the answer on its way,
    // when the socket is closed with unread data.
    while (recv(connection, buffer, sizeof(buffer), 0) > 0) {
    }
}

}  // namespace tec::update::testing
