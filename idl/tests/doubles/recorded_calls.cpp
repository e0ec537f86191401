/*
 * Stores each double's calls as registry values numbered without gaps. No count is kept anywhere:
 * the writer probes for the first free number, and the reader stops at the first missing one.
 */
#include "idl/tests/doubles/recorded_calls.h"

#include <windows.h>

#include "kit/win/registry.h"

namespace test_doubles {
namespace {

std::wstring process_key() { return L"Software\\TolvoTestDoubles\\" + std::to_wstring(GetCurrentProcessId()); }

}  // namespace

std::wstring record_key(const std::wstring& double_name) { return process_key() + L"\\" + double_name; }

void record_call(const std::wstring& double_name, const std::wstring& line) {
    auto key = kit::win::create_key(HKEY_CURRENT_USER, record_key(double_name));
    if (!key) return;
    // With "1" and "2" present the line becomes "3"; after clear_recorded_calls() numbering starts
    // at 1 again, as nothing is remembered in memory.
    int next = 1;
    while (kit::win::get_string(key.get(), std::to_wstring(next))) ++next;
    kit::win::set_string(key.get(), std::to_wstring(next), line);
}

std::vector<std::wstring> recorded_calls(const std::wstring& double_name) {
    std::vector<std::wstring> lines;
    auto key = kit::win::open_key(HKEY_CURRENT_USER, record_key(double_name));
    // No key means no recorded call, which reads as an empty list.
    if (!key) return lines;
    for (int n = 1;; ++n) {
        auto line = kit::win::get_string(key.get(), std::to_wstring(n));
        if (!line) break;
        lines.push_back(*line);
    }
    return lines;
}

void clear_recorded_calls() { kit::win::delete_tree(HKEY_CURRENT_USER, process_key()); }

}  // namespace test_doubles
