// The client's command line for a file, the attachment folders and safe attachment names,
// and the status pictures.
#include <gtest/gtest.h>

#include "addin/contacts/file_to_client.h"

namespace {

using namespace addin::contacts;

// The switch stays outside the quotes and each path has its own pair. Unquoted, "my report.doc"
// would split at its space into two arguments.
TEST(FileToClient, CommandLineQuotesBothPaths) {
    EXPECT_EQ(sendto_command_line(L"C:\\Program Files\\Tolvo\\tolvo.exe", L"C:\\Temp\\tolvo-ol-tb-1\\my report.doc"),
              L"\"C:\\Program Files\\Tolvo\\tolvo.exe\" /sendto: \"C:\\Temp\\tolvo-ol-tb-1\\my report.doc\"");
}

// The parts are not zero-padded, so 09:05:03 becomes 9.5.3 and the names do not sort by time. A
// seventh argument of 2 adds "-2"; without it there is no suffix.
TEST(FileToClient, OneFolderPerSecondAndASuffixForTheNext) {
    EXPECT_EQ(attachment_folder_name(2009, 10, 26, 9, 5, 3), L"tolvo-ol-tb-2009.10.26-9.5.3");
    EXPECT_EQ(attachment_folder_name(2009, 10, 26, 9, 5, 3, 2), L"tolvo-ol-tb-2009.10.26-9.5.3-2");
    EXPECT_EQ(attachment_folder_name(2010, 1, 1, 0, 0, 0), L"tolvo-ol-tb-2010.1.1-0.0.0");
}

// The expected names fit a cut after the last slash of either kind, then the removal of unsuitable
// characters: x" /uri:tolvo:evil "y.txt is first cut to uri:tolvo:evil "y.txt and then loses its
// colons and quote. Windows reserves device names in any case and even with an extension, hence
// _nul.txt, while console.txt merely begins like one. A name with nothing left becomes
// "attachment".
TEST(FileToClient, AttachmentNamesAreMadeSafe) {
    struct Case {
        const wchar_t *name, *safe;
    } cases[] = {
        {L"report.doc", L"report.doc"},
        {L"..\\..\\Windows\\system32\\evil.dll", L"evil.dll"},
        {L"../../etc/passwd", L"passwd"},
        {L"C:\\Users\\me\\a.txt", L"a.txt"},
        {L"a\"b.txt", L"ab.txt"},
        {L"x\" /uri:tolvo:evil \"y.txt", L"uritolvoevil y.txt"},
        {L"per%cent%.txt", L"percent.txt"},
        {L"what?*<>|.txt", L"what.txt"},
        {L"tab\there.txt", L"tabhere.txt"},
        {L"trailing. . ", L"trailing"},
        {L".", L"attachment"},
        {L"..", L"attachment"},
        {L"", L"attachment"},
        {L"dir\\", L"attachment"},
        {L"CON", L"_CON"},
        {L"nul.txt", L"_nul.txt"},
        {L"com1.log", L"_com1.log"},
        {L"console.txt", L"console.txt"},
        {L"Überweisung 2009.pdf", L"Überweisung 2009.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(safe_attachment_name(c.name), c.safe) << testing::PrintToString(c.name);
}

// Unlike safe_attachment_name, this one answers with an empty string when nothing usable is left,
// so a caller must expect that. C:evil.bat has no slash to cut at and just loses its colon; a
// leading dot stays, while outer spaces and trailing dots go.
TEST(FileToClient, AnEntryOffersAPlainNameOrNothing) {
    const struct {
        const wchar_t* given;
        const wchar_t* kept;
    } cases[] = {
        {L"report.pdf", L"report.pdf"},
        {L"..\\..\\Windows\\evil.exe", L"evil.exe"},
        {L"../../etc/passwd", L"passwd"},
        {L"C:evil.bat", L"Cevil.bat"},
        {L"a\" /register \"b.txt", L"register b.txt"},
        {L"%TEMP%\\x&y|z^.doc", L"xyz.doc"},
        {L"line\r\nbreak\t.txt", L"linebreak.txt"},
        {L"  spaced.txt. . ", L"spaced.txt"},
        {L".profile", L".profile"},
        {L".", L""},
        {L"..", L""},
        {L"dir\\..", L""},
        {L"<>:\"|?*", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kept, plain_attachment_name(c.given)) << testing::PrintToString(std::wstring(c.given));
}

// The comparison is case-sensitive, so the mixed spelling of the names is pinned as well: 7 gives
// TolvoUnknown.bmp but 5, 10 and the out-of-range 42 give TOLVOUNKNOWN.BMP. Only -2 has no
// picture.
TEST(FileToClient, StatusPictures) {
    struct Case {
        long status;
        const wchar_t* name;
    } cases[] = {
        {-2, L""},
        {-1, L"TolvoUnknown.bmp"},
        {0, L"TolvoOffLine.bmp"},
        {1, L"TolvoOnline.bmp"},
        {2, L"TolvoAway.bmp"},
        {3, L"TolvoNotAvailable.bmp"},
        {4, L"TolvoDontDisturb.bmp"},
        {5, L"TOLVOUNKNOWN.BMP"},
        {6, L"TolvoMe.bmp"},
        {7, L"TolvoUnknown.bmp"},
        {8, L"TolvoOffLineForward.bmp"},
        {9, L"TOLVOOFFLINEVOICEMAIL.BMP"},
        {10, L"TOLVOUNKNOWN.BMP"},
        {42, L"TOLVOUNKNOWN.BMP"},
    };
    for (const Case& c : cases) EXPECT_EQ(status_bitmap_name(c.status), c.name) << c.status;
}

}  // namespace
