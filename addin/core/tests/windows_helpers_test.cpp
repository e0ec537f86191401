/*
 * Checks the file, folder and URL helpers against the real system instead of a simulation. The
 * file tests work in a folder of their own below the temp path and remove it afterwards. The URL
 * tests register a recorder program as the handler for web pages, let the helper start it, wait
 * for its named event and read back the arguments it wrote. Their teardown restores the registry
 * value, so it has to run after each test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "addin/core/windows_helpers.h"
#include "kit/win/registry.h"

namespace {

using namespace modScriptingReplacements;

class FileTestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the running test, such as addin_core_ExactPathsOnly, so tests
        // do not share files. No separator is added here because the temp path ends in a
        // backslash.
        folder = fncGetTempPath() + L"addin_core_" + std::wstring(info->name(), info->name() + strlen(info->name()));
        CreateDirectoryW(folder.c_str(), nullptr);
        file = folder + L"\\notes.txt";
        std::ofstream(std::string(file.begin(), file.end())) << "x";
    }
    void TearDown() override {
        // The file goes first, as RemoveDirectoryW removes only an empty folder.
        DeleteFileW(file.c_str());
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring folder, file;
};

// A pattern such as *.txt would match notes.txt in a directory search, yet must count as neither
// file nor folder; a trailing backslash on a real folder is accepted.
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

// The current directory belongs to the whole process, so a test that worked by changing into the
// folder would disturb the host.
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

namespace {

// The prefix's web-page handler pointed at a recorder for the test's life, then put back.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string binary_dir = TOLVO_BINARY_DIR;
        recorder = std::wstring(binary_dir.begin(), binary_dir.end()) + L"\\tests\\url_recorder.exe";
        // The build path may use forward slashes, while the path is later compared as text with
        // the browser path and searched for its last backslash.
        for (wchar_t& c : recorder)
            if (c == L'/') c = L'\\';
        record = recorder.substr(0, recorder.rfind(L'\\') + 1) + L"url_recorder.txt";
        DeleteFileW(record.c_str());
        // Created before any address is opened, because the recorder only opens an existing event.
        // It is manual-reset, so it stays set until recorded() resets it.
        done = CreateEventW(nullptr, TRUE, FALSE, L"TolvoUrlRecorderDone");
        key = kit::win::create_key(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", KEY_READ | KEY_WRITE);
        ASSERT_TRUE(key);
        previous = kit::win::get_string(key.get(), L"");
        // The quotes around %1 keep an address with a space in one argument.
        ASSERT_EQ(ERROR_SUCCESS, kit::win::set_string(key.get(), L"", L"\"" + recorder + L"\" \"%1\""));
    }
    void TearDown() override {
        // A handler value that did not exist before is deleted, not left behind as an empty one.
        if (previous) kit::win::set_string(key.get(), L"", *previous);
        else RegDeleteValueW(key.get(), nullptr);
        CloseHandle(done);
        DeleteFileW(record.c_str());
    }
    // The arguments the recorder was started with, once it has run (at most 20 s).
    std::wstring recorded() {
        if (WaitForSingleObject(done, 20000) != WAIT_OBJECT_0) return L"(the recorder did not run)";
        // Reset so that the next call waits for the next start of the recorder and does not return
        // on the earlier signal.
        ResetEvent(done);
        HANDLE file = CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return L"(no record)";
        wchar_t buffer[1024] = {};
        DWORD read = 0;
        // One character of the zeroed buffer is held back as terminator. The count is in bytes, so
        // it is divided by the character size for the string's length.
        ReadFile(file, buffer, sizeof(buffer) - sizeof(wchar_t), &read, nullptr);
        CloseHandle(file);
        return std::wstring(buffer, read / sizeof(wchar_t));
    }

    std::wstring recorder, record;
    HANDLE done = nullptr;
    kit::win::UniqueHKey key;
    std::optional<std::wstring> previous;
};

TEST_F(OpenUrlTest, ANewWindowGetsTheAddressAsOneParameter) {
    EXPECT_EQ(recorder, modAPI::fncGetDefaultBrowser());
    // The space and the & would show a split or cut address: "a b" passed as two arguments would
    // be recorded on two lines.
    const std::wstring url = L"http://127.0.0.1/toolbar/a b?x=1&y=2";
    modAPI::subOpenURL(url, true);
    EXPECT_EQ(url + L"\n", recorded());
    modAPI::subOpenURL(url, false);
    EXPECT_EQ(url + L"\n", recorded());
}

TEST_F(OpenUrlTest, AnAddressWithAQuoteIsRefused) {
    modAPI::subOpenURL(L"http://127.0.0.1/\" --new-profile", true);
    // A zero wait only looks at the event: it must still be unset, and no record may exist.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(done, 0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(record.c_str()));
}

}  // namespace
