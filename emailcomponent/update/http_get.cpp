/*
 * Fetches a web address as text: it opens a session, sends the request, checks the status and only
 * then reads the body piece by piece into a local string. The handles close themselves on every
 * return, the request before its session.
 */
#include "emailcomponent/update/http_get.h"

#include <wininet.h>

#include <optional>
#include <vector>

#include "emailcomponent/update/update_reply.h"
#include "kit/win/handle.h"

namespace tec::update {

namespace {

struct InternetHandleTraits {
    static HINTERNET invalid() noexcept { return nullptr; }
    static void close(HINTERNET h) noexcept { InternetCloseHandle(h); }
};
using UniqueInternet = kit::win::UniqueHandle<HINTERNET, InternetHandleTraits>;

// Error 0 becomes E_FAIL, because HRESULT_FROM_WIN32(0) is S_OK and would turn a failure into a
// success.
HRESULT last_error() {
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

constexpr DWORD kPiece = 4096;

std::optional<unsigned long> status_of(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return std::nullopt;
    return status;
}

void append_piece(const char* piece, DWORD bytes, std::wstring& text) {
    DWORD length = 0;
    while (length < bytes && piece[length] != '\0') ++length;
    if (length == 0) return;
    // The first call only measures. The explicit length keeps a terminator out of the count, so
    // pieces join without NULs between them.
    const int chars = MultiByteToWideChar(CP_ACP, 0, piece, static_cast<int>(length), nullptr, 0);
    if (chars <= 0) return;
    const size_t at = text.size();
    text.resize(at + static_cast<size_t>(chars));
    MultiByteToWideChar(CP_ACP, 0, piece, static_cast<int>(length), &text[at], chars);
}

}  // namespace

HRESULT HttpGetText(const std::wstring& address, std::wstring& text) {
    text.clear();
    if (address.empty()) return E_INVALIDARG;
    // The extra byte takes the NUL written at buffer[read] when a piece fills all 4096 bytes.
    std::vector<char> buffer(kPiece + 1);
    UniqueInternet session(InternetOpenW(L"TEC Web Updater", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return last_error();
    UniqueInternet request(InternetOpenUrlW(session.get(), address.c_str(), nullptr, 0,
                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 1));
    if (!request) return last_error();
    const auto status = status_of(request.get());
    if (!status) return E_FAIL;
    if (!IsAnswerStatus(status)) return E_INVALIDARG;
    std::wstring body;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request.get(), buffer.data(), kPiece, &read)) return last_error();
        if (read == 0) break;
        buffer[read] = '\0';
        append_piece(buffer.data(), read, body);
    }
    // The caller's text is set only after the last read, so a failure halfway leaves it empty
    // instead of cut short.
    text = std::move(body);
    return S_OK;
}

}  // namespace tec::update
