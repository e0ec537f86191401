// A registry key of the running test's own under HKCU, so tests that ctest runs in
// parallel (each in its own process, all in one prefix) never share values.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace shared_testing {

inline std::wstring test_registry_key() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '.';
    return L"Software\\Tolvo\\Tests\\" + std::wstring(name.begin(), name.end());
}

}  // namespace shared_testing
