// The status signature as Outlook runs the add-in: a new mail, a reply and a forward being
// written get the linked status picture (or, in plain text, the command) once their window
// is set up, read back from the item the window shows, for each editor the host offers.
#include "addin/core/tests/addin_host_fixture.h"

namespace {

using namespace addin_testing;

constexpr wchar_t kCommand[] = L"tolvo:test.user?status";
constexpr wchar_t kPicture[] = L"https://status.example/test.user.png";
constexpr wchar_t kLink[] = L"<a href='tolvo:test.user?status'><img src='https://status.example/test.user.png' border='0'></a>";

class AddinSignatureTest : public AddinHostTest {
protected:
    void SetUp() override {
        AddinHostTest::SetUp();
        set_outlook_option(L"TolvoSignNew", 1);
        set_outlook_option(L"TolvoSignReplies", 1);
        set_outlook_option(L"SignatureCommand", kCommand);
        set_outlook_option(L"SignatureURL", kPicture);
    }
    // The window's item property once it holds `part`; empty when it never does.
    std::wstring wait_for_property(const std::wstring& window, const std::wstring& property, const std::wstring& part) {
        std::wstring value;
        wait_for_reply({L"item", window}, [&](const Reply& item) {
            const Fields* row = find_row(item, [&](const Fields& r) { return r.size() > 3 && r[0] == L"property" && r[1] == property; });
            value = row ? (*row)[3] : L"";
            return value.find(part) != std::wstring::npos;
        });
        return value;
    }
    // A new mail, a reply and a forward of a received mail, once the add-in has loaded.
    std::vector<std::wstring> open_three() {
        EXPECT_TRUE(wait_for_button(L"explorer", kToolsButton)) << journal_text();
        const std::wstring received = entry_id(L"inbox", L"Quarterly figures");
        std::vector<std::wstring> windows;
        for (const Fields& request : {Fields{L"new-mail"}, Fields{L"reply", received}, Fields{L"forward", received}}) {
            const Reply opened = host->request(request);
            EXPECT_TRUE(opened.ok) << request[0];
            windows.push_back(opened.message);
        }
        return windows;
    }
};

TEST_F(AddinSignatureTest, HtmlMailsGetTheLinkedPicture) {
    start();
    for (const std::wstring& window : open_three())
        EXPECT_NE(wait_for_property(window, L"HTMLBody", kLink).find(std::wstring(L"<br>") + kLink), std::wstring::npos)
            << journal_text();
    expect_no_error_box();
}

TEST_F(AddinSignatureTest, PlainTextMailsGetTheCommandAtTheTop) {
    start({L"--editor=plain", L"--body-format=plain"});
    for (const std::wstring& window : open_three())
        EXPECT_EQ(wait_for_property(window, L"Body", kCommand).rfind(std::wstring(L"\r\n\r\n") + kCommand, 0), 0u)
            << journal_text();
    expect_no_error_box();
}

TEST_F(AddinSignatureTest, WordMailsGetTheLinkedPicture) {
    start({L"--editor=word", L"--body-format=html"});
    for (const std::wstring& window : open_three())
        EXPECT_NE(wait_for_property(window, L"HTMLBody", kLink).find(kLink), std::wstring::npos) << journal_text();
    expect_no_error_box();
}

}  // namespace
