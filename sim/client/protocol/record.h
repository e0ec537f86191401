// Records: lines that carry many fields as KEY=value words, values percent-encoded so that
// a value never holds a blank, "," or ";" (for example "USERDATA alice FULLNAME=Alice%20Smith").
//
// Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvo {

using Record = std::vector<std::pair<std::wstring, std::wstring>>;  // key, plain value

// Every UTF-8 byte of "%", " ", ",", ";", "=" and of the characters below U+0020 becomes
// "%" and two upper-case hex digits; everything else stays.
std::wstring EncodeValue(std::wstring_view value);
// Nothing when a "%" is not followed by two hex digits or the bytes are not UTF-8.
std::optional<std::wstring> DecodeValue(std::wstring_view encoded);

// "K1=v1 K2=v2 ..." with encoded values.
std::wstring FormatRecord(const Record& record);
// Nothing when a word has no "=", an empty key, or a value that does not decode.
std::optional<Record> ParseRecord(std::wstring_view words);

// The value of key in record, when present.
std::optional<std::wstring> FindField(const Record& record, std::wstring_view key);

}  // namespace tolvo
