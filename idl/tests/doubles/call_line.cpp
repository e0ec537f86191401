/*
 * Builds the line left to right, putting the separator before every argument except the first, so
 * none trails.
 */
#include "idl/tests/doubles/call_line.h"

namespace test_doubles {

// Quotes inside the text stay unescaped.
std::wstring quoted(std::wstring_view text) { return L"\"" + std::wstring(text) + L"\""; }

std::wstring call_line(std::wstring_view member, const std::vector<std::wstring>& arguments) {
    std::wstring line(member);
    line += L"(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) line += L", ";
        line += arguments[i];
    }
    return line + L")";
}

}  // namespace test_doubles
