// The client URIs with which the controls start the client for a call, a voicemail or an
// SMS, and the start parameter that carries one.
//
// Handles come from the client and go into the start parameter unquoted: a handle that could
// end the quoted parameter, add a switch, another target or a URI parameter (a double
// quote, a blank, ";", "?", "&", "#", "%" or a control character) makes no URI at all.
//
// Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace TCX {

bool IsSafeUriHandle(const std::wstring& handle);

// "TOLVO:h?CALL"
std::optional<std::wstring> CallUri(const std::wstring& handle);
// "TOLVO:h;?VOICEMAIL"
std::optional<std::wstring> VoicemailUri(const std::wstring& handle);
// "TOLVO:h1;h2?sms"; nothing for an empty list.
std::optional<std::wstring> SmsUri(const std::vector<std::wstring>& handles);

// The client's start parameters for a URI: a double quote, "/uri:", the URI, a double quote.
std::wstring UriStartParameters(const std::wstring& uri);

}  // namespace TCX
