/*
 * Fills the placeholders of captions and builds the address of the payment page. The captions are
 * plain text replacement and accept any input, empty texts included. The payment address is
 * stricter: its host must pass plain_host and the e-mail address must not be empty, or there is no
 * result.
 */
#include "emailcomponent/actions/action_texts.h"

#include "emailcomponent/client/client_texts.h"
#include "emailcomponent/core/text_tools.h"

namespace tec::actions {

namespace {

std::wstring replace_first(std::wstring_view text, std::wstring_view search, std::wstring_view replacement) {
    std::wstring out(text);
    const size_t at = out.find(search);
    // A text without the placeholder comes back unchanged, so a translation may leave it out.
    if (at != std::wstring::npos) out.replace(at, search.size(), replacement);
    return out;
}

bool plain_host(std::wstring_view host) {
    if (host.empty()) return false;
    const size_t colon = host.find(L':');
    // Without a colon the position is npos and the name is the whole host.
    const std::wstring_view name = host.substr(0, colon);
    if (name.empty()) return false;
    for (wchar_t c : name)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
              c == L'.'))
            return false;
    if (colon == std::wstring_view::npos) return true;
    // The port starts after the first colon, so a second colon lands in it and fails the digit
    // check: "a.b:1:2" is refused, as is "a.b:" with its empty port.
    const std::wstring_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (wchar_t c : port)
        if (c < L'0' || c > L'9') return false;
    return true;
}

}  // namespace

std::wstring ContactCaption(std::wstring_view caption, std::wstring_view display_name) {
    std::wstring out = ReplaceAll(caption, L"%s", display_name);
    return out.empty() ? L"<empty>" : out;
}

std::wstring OutlookContactCaption(std::wstring_view caption, std::wstring_view host_name, std::wstring_view email) {
    std::wstring out = replace_first(caption, L"%s", host_name);
    if (!email.empty()) out = replace_first(out, L" X ", L" " + std::wstring(email) + L" ");
    return out;
}

std::wstring PhoneCaption(std::wstring_view number_name, std::wstring_view caption, std::wstring_view to_display,
                          std::wstring_view to_call) {
    std::wstring out(number_name.empty() ? caption : number_name);
    out += L' ';
    out += to_display.empty() ? to_call : to_display;
    return out;
}

std::optional<std::wstring> PaymentAddress(std::wstring_view host, std::wstring_view email) {
    if (!plain_host(host) || email.empty()) return std::nullopt;
    return L"https://" + std::wstring(host) + L"/xclick/business=" + EncodeUriComponent(email);
}

}  // namespace tec::actions
