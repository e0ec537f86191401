// Replacing every occurrence of a text, as VB's Replace does. Pure.
#pragma once

#include <string>

namespace shared {

// Replaces every occurrence of `what` (left to right, not overlapping); an empty `what`
// leaves the text unchanged.
std::wstring replace_all(std::wstring text, const std::wstring& what, const std::wstring& with);
// Removes leading and trailing blanks (spaces), as VB's Trim does.
std::wstring trim_blanks(const std::wstring& text);

}  // namespace shared
