// Every test program runs its tests in a single-threaded apartment on the main thread,
// as Outlook's user-interface thread is.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

namespace {

class ComEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(OleInitialize(nullptr)); }
    void TearDown() override { OleUninitialize(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

}  // namespace
