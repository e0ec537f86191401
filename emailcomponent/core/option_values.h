// How the options' values read: the decimal text of "DefaultPrefix" and the "%h" of the
// signature texts. No COM, no windows.
#pragma once

#include <string>

namespace tec {

// A signed decimal number as the C library reads one: leading white space and a sign
// allowed, stopping at the first other character; no digits give 0.
long ParseDecimal(const std::wstring& text);

// The signature text with every "%h" replaced by the user handle.
std::wstring FillSignature(const std::wstring& text, const std::wstring& handle);

}  // namespace tec
