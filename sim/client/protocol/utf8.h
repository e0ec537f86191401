// UTF-8 <-> UTF-16 for the client's window-message lines.
//
// Incoming payloads are decoded strictly: every sequence must be well-formed UTF-8 as the
// Unicode standard defines it, otherwise the whole payload is rejected. Outgoing text is
// encoded with one to four bytes per code point; a surrogate that is not part of a pair is
// written as the three-byte form of its own value, so no text is ever refused.
//
// Pure logic: no COM, no windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvo {

static_assert(sizeof(wchar_t) == 2, "lines are UTF-16 texts");

// The text of bytes[0, count), without any zero characters at its end (inner zeros stay);
// nothing when the bytes are not well-formed UTF-8 (a sequence cut off by the end counts as
// ill-formed).
std::optional<std::wstring> DecodeUtf8(const unsigned char* bytes, size_t count);
std::optional<std::wstring> DecodeUtf8(std::string_view bytes);

std::string EncodeUtf8(std::wstring_view text);

}  // namespace tolvo
