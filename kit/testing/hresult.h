// Test helpers: HRESULTs printed as hex, so a failure shows got and expected codes.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kit::testing {

struct Hr {
    HRESULT value;
    friend bool operator==(Hr a, Hr b) { return a.value == b.value; }
    friend void PrintTo(Hr hr, std::ostream* os) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr.value));
        *os << text;
    }
};

}  // namespace kit::testing

#define EXPECT_HR(expected, actual) EXPECT_EQ(::kit::testing::Hr{expected}, ::kit::testing::Hr{actual})
#define ASSERT_HR(expected, actual) ASSERT_EQ(::kit::testing::Hr{expected}, ::kit::testing::Hr{actual})
