// Reading the client's path and version: text values from HKCU, then HKLM, with their
// types checked, and file versions from version resources. The two hives are redirected
// to scratch keys of this process, so the prefix's own registration stays untouched.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "emailcomponent/core/file_version.h"
#include "emailcomponent/core/registry_text.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"

namespace {

// Runs the registry readers against real keys and the version reader against real files. The
// fixture makes two scratch keys, then points both predefined hives at them, so Set and
// GetClientPath use the ordinary hive names yet meet only scratch data. The process id in the name
// keeps test processes that run at the same time apart.
const std::wstring kScratch = L"Software\\TolvoTests\\ClientPath" + std::to_wstring(GetCurrentProcessId());
const wchar_t kPhone[] = L"Software\\Tolvo\\Phone";

class ClientPath : public ::testing::Test {
protected:
    void SetUp() override {
        // Both keys are made before the redirection; afterwards HKEY_CURRENT_USER would mean the
        // scratch key itself.
        user_ = kit::win::create_key(HKEY_CURRENT_USER, kScratch + L"\\user");
        machine_ = kit::win::create_key(HKEY_CURRENT_USER, kScratch + L"\\machine");
        ASSERT_TRUE(user_ && machine_);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user_.get()), ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_.get()), ERROR_SUCCESS);
    }
    void TearDown() override {
        // Null restores the usual hive. This must come before delete_tree, whose path is relative
        // to the real HKEY_CURRENT_USER.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        user_.reset();
        machine_.reset();
        kit::win::delete_tree(HKEY_CURRENT_USER, kScratch);
    }
    static void Set(HKEY root, const std::wstring& value) {
        kit::win::set_string(kit::win::create_key(root, kPhone).get(), L"TolvoPath", value);
    }

    kit::win::UniqueHKey user_, machine_;
};

TEST_F(ClientPath, UserFirstThenMachine) {
    // Filled beforehand to show that a failed lookup clears the text.
    std::wstring path = L"untouched";
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), tec::GetClientPath(path));
    EXPECT_EQ(path, L"");
    Set(HKEY_LOCAL_MACHINE, L"C:\\machine\\tolvo.exe");
    EXPECT_HR(S_OK, tec::GetClientPath(path));
    EXPECT_EQ(path, L"C:\\machine\\tolvo.exe");
    // An empty user value counts as no path, so the machine's value still wins.
    Set(HKEY_CURRENT_USER, L"");
    EXPECT_HR(S_OK, tec::GetClientPath(path));
    EXPECT_EQ(path, L"C:\\machine\\tolvo.exe");
    Set(HKEY_CURRENT_USER, L"C:\\user\\tolvo.exe");
    EXPECT_HR(S_OK, tec::GetClientPath(path));
    EXPECT_EQ(path, L"C:\\user\\tolvo.exe");
}

TEST_F(ClientPath, ANumberIsNoPathInEitherHive) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        kit::win::set_dword(kit::win::create_key(root, kPhone).get(), L"TolvoPath", 1);
    std::wstring path;
    // A value of the wrong type is reported as such, not as a missing one.
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), tec::GetClientPath(path));
}

TEST_F(ClientPath, TextValuesKeepTheirVariablesAndLoseTrailingZeros) {
    auto key = kit::win::create_key(HKEY_CURRENT_USER, kPhone);
    const wchar_t expand[] = L"%TEMP%\\x\0\0";
    // sizeof counts the two written zeros and the literal's own terminator, so 11 characters are
    // stored and 8 must come back.
    RegSetValueExW(key.get(), L"E", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof expand);
    RegSetValueExW(key.get(), L"Z", 0, REG_SZ, nullptr, 0);
    std::wstring text = L"untouched";
    EXPECT_HR(S_OK, tec::RegReadString(key.get(), L"E", text));
    EXPECT_EQ(text, L"%TEMP%\\x");
    text = L"untouched";
    EXPECT_HR(S_FALSE, tec::RegReadString(key.get(), L"Z", text));
    // A value of no bytes leaves the caller's text alone, unlike GetClientPath, which clears it.
    EXPECT_EQ(text, L"untouched");
    EXPECT_HR(E_INVALIDARG, tec::RegReadString(nullptr, L"E", text));
}

TEST(FileVersion, ReadsTheFileVersionOfTheClientsAndRefusesOtherFiles) {
    // The leading L"" makes the whole joined literal wide, even if the macro's part is narrow.
    const struct {
        const wchar_t* file;
        const wchar_t* version;
    } clients[] = {{L"" TOLVO_BINARY_DIR "\\bin\\tolvo.exe", L"5.1.0.100"},
                   {L"" TOLVO_BINARY_DIR "\\client-2.1.0.0\\bin\\tolvo.exe", L"2.1.0.0"}};
    for (const auto& c : clients) {
        std::wstring version, language;
        EXPECT_HR(S_OK, tec::GetFileVersion(c.file, version, language)) << c.file;
        EXPECT_EQ(version, c.version);
        EXPECT_FALSE(language.empty());
    }
    std::wstring version, language;
    EXPECT_TRUE(FAILED(tec::GetFileVersion(L"" TOLVO_SOURCE_DIR "\\README.md", version, language)));
    EXPECT_HR(E_INVALIDARG, tec::GetFileVersion(nullptr, version, language));
}

}  // namespace
