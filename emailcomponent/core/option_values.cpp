/*
 * Turns stored option texts into a number or a finished signature.
 */
#include "emailcomponent/core/option_values.h"

#include <cwchar>

#include "emailcomponent/core/text_tools.h"

namespace tec {

// A number out of range gives LONG_MAX or LONG_MIN.
long ParseDecimal(const std::wstring& text) { return std::wcstol(text.c_str(), nullptr, 10); }

std::wstring FillSignature(const std::wstring& text, const std::wstring& handle) {
    return ReplaceAll(text, L"%h", handle);
}

}  // namespace tec
