/*
 * Builds the URIs for calls, voicemails and SMS and wraps a URI as a start parameter. The three
 * builders pass each handle through IsSafeUriHandle first and give nothing if it fails, while
 * UriStartParameters only adds the quotes and does no checking of its own.
 */
#include "contactsx/link/client_uri.h"

#include "contactsx/model/vocabulary.h"

namespace TCX {

namespace W = Words;

bool IsSafeUriHandle(const std::wstring& handle) {
    for (const wchar_t c : handle) {
        // Covers both control ranges, below 0x20 and 0x7F to 0x9F.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
        switch (c) {
        case L'"':
        case L' ':
        case L';':
        case L'?':
        case L'&':
        case L'#':
        case L'%': return false;
        default: break;
        }
    }
    return true;
}

std::optional<std::wstring> CallUri(const std::wstring& handle) {
    if (!IsSafeUriHandle(handle)) return std::nullopt;
    return W::URI_SCHEME + L":" + handle + L"?" + W::URI_CALL;
}

std::optional<std::wstring> VoicemailUri(const std::wstring& handle) {
    if (!IsSafeUriHandle(handle)) return std::nullopt;
    return W::URI_SCHEME + L":" + handle + L";" + L"?" + W::URI_VOICEMAIL;
}

std::optional<std::wstring> SmsUri(const std::vector<std::wstring>& handles) {
    if (handles.empty()) return std::nullopt;
    std::wstring uri = W::URI_SCHEME + L":";
    for (size_t i = 0; i < handles.size(); ++i) {
        // One unsafe handle voids the whole URI; it is not dropped from the list.
        if (!IsSafeUriHandle(handles[i])) return std::nullopt;
        if (i) uri += L";";
        uri += handles[i];
    }
    return uri + L"?" + W::URI_SMS;
}

std::wstring UriStartParameters(const std::wstring& uri) { return L"\"/uri:" + uri + L"\""; }

}  // namespace TCX
