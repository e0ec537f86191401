// Reading the client's path from the registry, as the URI starts do.
#include <windows.h>

#include <gtest/gtest.h>

#include "contactsx/link/client_launch.h"
#include "kit/win/registry.h"

namespace TCX {
namespace {

// A key under the current user can be written without administrator rights and leaves the client's
// machine-wide key alone.
const wchar_t kTestKey[] = L"Software\\TolvoTests\\ContactsClientPath";

class ClientPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Removes what an aborted run may have left, since the first check relies on there being
        // no value.
        kit::win::delete_tree(HKEY_CURRENT_USER, kTestKey);
        key = kit::win::create_key(HKEY_CURRENT_USER, kTestKey);
        ASSERT_TRUE(key);
    }
    void TearDown() override {
        // The handle is closed before its key is deleted.
        key.reset();
        kit::win::delete_tree(HKEY_CURRENT_USER, kTestKey);
    }
    void Write(DWORD type, const std::wstring& text) {
        // The size includes the terminating zero, without which ReadClientPath would refuse the
        // text.
        const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), L"TolvoPath", 0, type,
                                                reinterpret_cast<const BYTE*>(text.c_str()), bytes));
    }

    kit::win::UniqueHKey key;
};

TEST_F(ClientPathTest, PlainAndExpandablePaths) {
    EXPECT_FALSE(ReadClientPath(key.get())) << "no value";

    Write(REG_SZ, L"C:\\Program Files\\Tolvo\\tolvo.exe");
    EXPECT_EQ(L"C:\\Program Files\\Tolvo\\tolvo.exe", ReadClientPath(key.get()));

    // Sets the variable for this process only, which is where the expansion looks it up.
    SetEnvironmentVariableW(L"TOLVO_TEST_FOLDER", L"C:\\Tolvo Folder");
    Write(REG_EXPAND_SZ, L"%TOLVO_TEST_FOLDER%\\tolvo.exe");
    EXPECT_EQ(L"C:\\Tolvo Folder\\tolvo.exe", ReadClientPath(key.get())) << "an expandable path is expanded";

    // The 260-character rule (with the terminating zero) holds for the expanded path.
    const std::wstring long_folder(250, L'f');
    // "\tolvo.exe" adds 10 characters: 250 + 10 and the zero make 261, one too many, while 249
    // below gives exactly 260.
    SetEnvironmentVariableW(L"TOLVO_TEST_FOLDER", long_folder.c_str());
    EXPECT_FALSE(ReadClientPath(key.get())) << "expands to more than 259 characters";
    SetEnvironmentVariableW(L"TOLVO_TEST_FOLDER", std::wstring(249, L'f').c_str());
    EXPECT_EQ(std::wstring(249, L'f') + L"\\tolvo.exe", ReadClientPath(key.get())) << "exactly 259 characters";

    Write(REG_SZ, std::wstring(259, L'p'));
    EXPECT_EQ(std::wstring(259, L'p'), ReadClientPath(key.get()));
    // With its zero this takes 261 characters, more than the read buffer holds, so the query
    // itself fails.
    Write(REG_SZ, std::wstring(260, L'p'));
    EXPECT_FALSE(ReadClientPath(key.get()));
}

TEST_F(ClientPathTest, RefusesOtherTypes) {
    // The text is written with its zero like the valid ones, so only the type can be the reason
    // for the refusal.
    Write(REG_MULTI_SZ, L"C:\\tolvo.exe");
    EXPECT_FALSE(ReadClientPath(key.get()));
    // The four bytes read as two characters, the second of them zero, so the number would pass the
    // check for a terminator; the type check has to stop it.
    const DWORD number = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key.get(), L"TolvoPath", 0, REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&number), sizeof number));
    EXPECT_FALSE(ReadClientPath(key.get()));
}

}  // namespace
}  // namespace TCX
