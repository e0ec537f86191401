// What a test makes a double answer, set beside the double's record (recorded_calls.h):
// HKCU "Software\TolvoTestDoubles\<process id>\<double>\Answers". A double reads it each
// time it is called, so a test sets it before the call it scripts; clear_recorded_calls()
// removes it with the record.
//
//   value "<member>.result" REG_DWORD: the HRESULT the member returns (default S_OK);
//   value "<member>"        REG_SZ or REG_DWORD: what the member hands out, as the double
//                           that reads it says.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace test_doubles {

void set_answer(const std::wstring& double_name, const std::wstring& member, const std::wstring& text);
void set_answer(const std::wstring& double_name, const std::wstring& member, DWORD number);
void set_result(const std::wstring& double_name, const std::wstring& member, HRESULT result);

std::optional<std::wstring> answer_text(const std::wstring& double_name, const std::wstring& member);
std::optional<DWORD> answer_number(const std::wstring& double_name, const std::wstring& member);
// S_OK when the test set none.
HRESULT answer_result(const std::wstring& double_name, const std::wstring& member);

}  // namespace test_doubles
