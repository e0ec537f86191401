// toolbar.log as it is written: UTF-16 with a byte-order mark, the fixed line format, the
// host name before a reported error, and the size rule when the main object is made.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"

using kit::com::Bstr;
using namespace tec::testing;

namespace {

std::streamoff FileSize() {
    std::ifstream file(LogFile(), std::ios::binary | std::ios::ate);
    return file ? static_cast<std::streamoff>(file.tellg()) : -1;
}

void WriteLogOfSize(size_t bytes) {
    std::ofstream file(LogFile(), std::ios::binary | std::ios::trunc);
    file.put('\xFF');
    file.put('\xFE');
    file << std::string(bytes - 2, 'x');
}

// The size rule runs when the object is made, so this case makes the process's object
// first. 301 whole kilobytes are too many: the log starts afresh, and the line being
// written is kept.
TEST(ToolbarLog, AboveThreeHundredKilobytesTheLogStartsAfresh) {
    WriteLogOfSize(308224);
    auto tec = CreateTec();
    ASSERT_TRUE(tec);
    EXPECT_EQ(FileSize(), -1);
    ASSERT_HR(S_OK, tec->ReportError(Bstr(L"fresh").get()));
    std::ifstream file(LogFile(), std::ios::binary);
    char bom[2] = {};
    file.read(bom, 2);
    EXPECT_EQ(static_cast<unsigned char>(bom[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bom[1]), 0xFE);
    const auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(LogText(lines.back()), L"fresh");
}

TEST(ToolbarLog, ThreeHundredKilobytesAreKept) {
    WriteLogOfSize(307200);
    auto tec = CreateTec();
    ASSERT_TRUE(tec);
    EXPECT_EQ(FileSize(), 307200);
}

TEST(ToolbarLog, ReportErrorWritesTheHostNameAndTheLineFormat) {
    auto tec = CreateTec();
    ASSERT_TRUE(tec);
    EXPECT_HR(E_INVALIDARG, tec->ReportError(Bstr(L"").get()));
    const std::wstring marker = L"log test " + std::to_wstring(GetCurrentProcessId());
    ASSERT_HR(S_OK, tec->ReportError(Bstr(marker).get()));
    const std::wstring host = UniqueHostName(L"LogTest");
    ASSERT_HR(S_OK, tec->Initialize(Bstr(L"Tolvo").get(), Bstr(host).get(), Bstr(L"").get()));
    ASSERT_HR(S_OK, tec->ReportError(Bstr(L"two\nlines").get()));
    const auto lines = LogLinesAfter(marker);
    ASSERT_EQ(lines.size(), 2u);
    const std::wstring& line = lines[0];
    // "dd.mm.yyyy hh:mm:ss TEC: "
    ASSERT_GE(line.size(), 25u);
    for (size_t i : {2u, 5u}) EXPECT_EQ(line[i], L'.');
    for (size_t i : {13u, 16u}) EXPECT_EQ(line[i], L':');
    EXPECT_EQ(LogText(line), host + L": two");
    EXPECT_EQ(lines[1], L"lines");
    tec->Disconnect();
    DeleteHostKey(host);
}

TEST(ToolbarLog, IsComponentsMissingBeforeInitializeNamesTheClientLibrary) {
    auto tec = CreateTec();
    ASSERT_TRUE(tec);
    const std::wstring marker = L"components " + std::to_wstring(GetCurrentProcessId());
    ASSERT_HR(S_OK, tec->ReportError(Bstr(marker).get()));
    VARIANT_BOOL missing = VARIANT_FALSE;
    EXPECT_HR(S_FALSE, tec->get_IsComponentsMissing(&missing));
    EXPECT_EQ(missing, VARIANT_TRUE);
    const auto lines = LogLinesAfter(marker);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(LogText(lines[0]), L"NoComponent: Tolvo4COM or access denied via proxy");
}

}  // namespace
