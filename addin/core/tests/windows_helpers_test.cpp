#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "addin/core/windows_helpers.h"

namespace {

using namespace modScriptingReplacements;

class FileTestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fncGetTempPath() + L"addin_core_" + std::wstring(info->name(), info->name() + strlen(info->name()));
        CreateDirectoryW(folder.c_str(), nullptr);
        file = folder + L"\\notes.txt";
        std::ofstream(std::string(file.begin(), file.end())) << "x";
    }
    void TearDown() override {
        DeleteFileW(file.c_str());
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring folder, file;
};

TEST_F(FileTestsTest, ExactPathsOnly) {
    struct Case {
        std::wstring path;
        bool file, folder;
    } cases[] = {
        {file, true, false},
        {folder, false, true},
        {folder + L"\\", false, true},
        {folder + L"\\*.txt", false, false},
        {folder + L"\\notes.tx?", false, false},
        {folder + L"\\missing.txt", false, false},
        {L"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.file, fncFileExists(c.path)) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(c.folder, fncFolderExists(c.path)) << std::string(c.path.begin(), c.path.end());
    }
}

TEST_F(FileTestsTest, TheFolderTestLeavesTheCurrentDirectory) {
    wchar_t before[MAX_PATH] = {}, after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    EXPECT_TRUE(fncFolderExists(folder));
    EXPECT_FALSE(fncFolderExists(folder + L"\\none"));
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(before, after);
}

TEST(Folders, TempAndSpecialFoldersEndInABackslash) {
    const std::wstring temp = fncGetTempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(L'\\', temp.back());
    EXPECT_TRUE(fncFolderExists(temp));
    EXPECT_EQ(temp, fncGetTempPath());
    const std::wstring app_data = modAPI::fncGetSpecialFolder(26);
    ASSERT_FALSE(app_data.empty());
    EXPECT_EQ(L'\\', app_data.back());
    EXPECT_TRUE(fncFolderExists(app_data));
    EXPECT_EQ(L"", modAPI::fncGetSpecialFolder(0x7F));
}

}  // namespace
