/*
 * Both directions go through one registry key per double: the setters create it and write a single
 * value, the readers open it and give nullopt when it is absent. Results travel as numbers, so
 * set_result and answer_result are thin layers over the number functions and must agree on the
 * value name.
 */
#include "idl/tests/doubles/answers.h"

#include "idl/tests/doubles/recorded_calls.h"
#include "kit/win/registry.h"

namespace test_doubles {
namespace {

std::wstring answers_key(const std::wstring& double_name) { return record_key(double_name) + L"\\Answers"; }

// The suffix lets one member have both a result and a handed-out value, as
// "OpenFindTolvoUser.result" beside "OpenFindTolvoUser".
std::wstring result_name(const std::wstring& member) { return member + L".result"; }

}  // namespace

void set_answer(const std::wstring& double_name, const std::wstring& member, const std::wstring& text) {
    if (auto key = kit::win::create_key(HKEY_CURRENT_USER, answers_key(double_name))) kit::win::set_string(key.get(), member, text);
}

void set_answer(const std::wstring& double_name, const std::wstring& member, DWORD number) {
    if (auto key = kit::win::create_key(HKEY_CURRENT_USER, answers_key(double_name))) kit::win::set_dword(key.get(), member, number);
}

void set_result(const std::wstring& double_name, const std::wstring& member, HRESULT result) {
    // The cast keeps all 32 bits: 0x80040003 is stored as that DWORD, and answer_result casts it
    // back to the same failing HRESULT.
    set_answer(double_name, result_name(member), static_cast<DWORD>(result));
}

std::optional<std::wstring> answer_text(const std::wstring& double_name, const std::wstring& member) {
    auto key = kit::win::open_key(HKEY_CURRENT_USER, answers_key(double_name));
    return key ? kit::win::get_string(key.get(), member) : std::nullopt;
}

std::optional<DWORD> answer_number(const std::wstring& double_name, const std::wstring& member) {
    auto key = kit::win::open_key(HKEY_CURRENT_USER, answers_key(double_name));
    return key ? kit::win::get_dword(key.get(), member) : std::nullopt;
}

HRESULT answer_result(const std::wstring& double_name, const std::wstring& member) {
    return static_cast<HRESULT>(answer_number(double_name, result_name(member)).value_or(S_OK));
}

}  // namespace test_doubles
