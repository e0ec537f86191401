// How a test double writes down one call it received: the member's name and its
// arguments, texts in double quotes, objects by what they are ("null", "translator").
// Pure logic: no COM, no windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_doubles {

// An argument as it appears in the line.
std::wstring quoted(std::wstring_view text);

// "Member(arg1, arg2)"; "Member()" without arguments.
std::wstring call_line(std::wstring_view member, const std::vector<std::wstring>& arguments = {});

}  // namespace test_doubles
