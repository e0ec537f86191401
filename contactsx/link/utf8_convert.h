// The text conversions of the client link. Lines go out as UTF-8 and come in as UTF-8,
// which is decoded strictly: a payload that is not well-formed UTF-8 is refused whole.
//
// Pure logic: no COM, no windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TCX {

static_assert(sizeof(wchar_t) == 2, "lines are UTF-16 texts");

// The UTF-8 bytes of the text, counted over its UTF-16 units (a surrogate that is not part
// of a pair counts as the three bytes of its own value).
size_t Utf8Length(std::wstring_view text) noexcept;

// Writes the text and one zero byte into out[0, capacity): first counts, then writes. False,
// with nothing written, when the bytes and the zero would not fit.
bool Utf16ToUtf8(std::wstring_view text, size_t capacity, char* out) noexcept;

// Decodes bytes[0, count) into out: first checks and counts, then converts; every zero
// character at the end is removed, inner ones stay. False, with out empty, when the bytes
// are not well-formed UTF-8 (a sequence cut off by the end counts as ill-formed).
bool Utf8ToUtf16(size_t count, const unsigned char* bytes, std::wstring& out);

}  // namespace TCX
