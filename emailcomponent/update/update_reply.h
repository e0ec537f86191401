// The update check's plain rules: the host-application code of a product name, the
// service's addresses, which HTTP answers count, and what a reply means for the running
// version. No COM, no windows; callable on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tec::update {

// The code of the mail program a name names, by the first of "Eudora", "Thunderbird",
// "Outlook", "Express" it contains (any case): "eudora", "thunderbird", "outlook-office",
// "outlook-express", else the empty text. Nothing for an empty name.
std::optional<std::wstring> HostApplicationCode(std::wstring_view name);

// The service's base address as stored: "http://" or "https://", a host and an optional
// port, and at most a closing "/" (dropped). Anything else (an empty value included)
// gives nothing, and nothing is asked.
std::optional<std::wstring> ServiceBase(std::wstring_view stored);

// base + "/toolbar/" + code + "/update?platform=windows&version=" + the version with
// every character but letters, digits and "-._~" percent-encoded (as UTF-8).
std::wstring UpdateRequestAddress(const std::wstring& base, const std::wstring& code, std::wstring_view version);
// base + "/toolbar/" + code + "/download".
std::wstring DownloadPageAddress(const std::wstring& base, const std::wstring& code);

// Only a 2xx status is an answer; a status that could not be read is none.
bool IsAnswerStatus(std::optional<unsigned long> status);

// What a reply means: no answer (empty), a forced upgrade (begins with a capital F), a
// newer version than the running one (by the version comparison), or the running one.
enum class Reply { NoAnswer, ForcedUpgrade, NewerVersion, Current };
Reply Classify(std::wstring_view running_version, std::wstring_view reply);

// What the user is shown for a reply, on an automatic check or one the user asked for.
enum class Message { None, NoConnection, ForcedUpgrade, NewVersion, Latest };
Message MessageFor(Reply reply, bool automatic);

}  // namespace tec::update
