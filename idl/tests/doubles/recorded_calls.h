// Where the test doubles write down the calls they receive, and where tests read them:
// HKCU "Software\TolvoTestDoubles\<process id>\<double>", values "1" to "n" holding one
// call line each, in order. The doubles are in-process servers, so the process id is the
// caller's: test programs running side by side keep apart.
#pragma once

#include <string>
#include <vector>

namespace test_doubles {

std::wstring record_key(const std::wstring& double_name);

// Appends one line (call_line.h) to the double's record.
void record_call(const std::wstring& double_name, const std::wstring& line);

std::vector<std::wstring> recorded_calls(const std::wstring& double_name);

// Removes the record of every double for this process.
void clear_recorded_calls();

}  // namespace test_doubles
