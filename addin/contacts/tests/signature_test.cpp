// The status signature in new mails, replies and forwards of the simulated Outlook, read
// back from the item of each editor type and body format.
#include "addin/contacts/tests/contacts_fixture.h"

#include "addin/contacts/signature.h"

namespace {

using namespace contacts_testing;

// Serves as the link's target in HTML mails and as the visible text where no picture can be shown.
constexpr wchar_t kCommand[] = L"tolvo:test.user?status";
constexpr wchar_t kPicture[] = L"https://status.example/test.user.png";
// Written out in full, not put together from the two constants above, so it checks the real
// output; changing one of them means changing this too.
constexpr wchar_t kMarkup[] =
    L"<br><a href='tolvo:test.user?status'><img src='https://status.example/test.user.png' border='0'></a>";

struct Window {
    long editor_type, body_format;
    const char* name;
};

// Starts the simulated Outlook with a given editor and body format, opens a window, has it signed
// and reads the text back from the window's item. Each test begins with start_with(), and
// set_options() may change the options between two windows.
class SignatureTest : public ContactsTest {
protected:
    void start_with(long editor_type, long body_format, const std::wstring& version = L"11.0.0.8312") {
        // The settings must be in place before start() runs. The values are captured by copy
        // because the function is called later, from outside this one.
        adjust_settings = [=](sim::outlook::HostSettings& s) {
            s.editor_type = editor_type;
            s.body_format = body_format;
        };
        start(version);
        // Comes after start(), since the options belong to the running engine. Both kinds of mail
        // are signed unless a test changes this.
        set_options(true, true, kCommand, kPicture);
    }
    // Replaces the base class's set-up on purpose: Outlook must not start before the test has
    // chosen its editor, format and version.
    void SetUp() override {}
    void set_options(bool sign_new, bool sign_replies, const std::wstring& command, const std::wstring& picture) {
        ComPtr<IOptions> options;
        ASSERT_HR(S_OK, tec->get_Options(options.put()));
        ASSERT_HR(S_OK, options->put_TolvoSignNew(sign_new ? VARIANT_TRUE : VARIANT_FALSE));
        ASSERT_HR(S_OK, options->put_TolvoSignReplies(sign_replies ? VARIANT_TRUE : VARIANT_FALSE));
        ASSERT_HR(S_OK, options->put_SignatureCommand(Bstr(command).get()));
        ASSERT_HR(S_OK, options->put_SignatureURL(Bstr(picture).get()));
    }
    // Gives the entry ID of the first inbox mail with exactly this subject, or an empty text if
    // there is none.
    std::wstring inbox_mail(const std::wstring& subject) {
        for (const auto& item : driver->items_in(sim::outlook::FolderRole::Inbox))
            if (item->text(L"Subject") == subject) return item->entry_id;
        return L"";
    }
    // Opens the window of a case and hands it to the signature, as the core's set-up does.
    LateObject signed_window(const std::string& which) {
        // Any word other than "new" and "reply" opens a forward. Replies and forwards start from
        // the same mail, so their results can be compared.
        ComPtr<sim::outlook::CInspector> window = which == "new"     ? driver->new_mail()
                                                  : which == "reply" ? driver->reply(inbox_mail(L"Quarterly figures"))
                                                                     : driver->forward(inbox_mail(L"Quarterly figures"));
        // An ASSERT cannot be used in a function that returns a value, so the failure is noted
        // here and the next line leaves with an empty object.
        EXPECT_TRUE(window);
        if (!window) return nullptr;
        LateObject inspector(window->dispatch());
        modRedemption::subAddSignature(inspector);
        // The item is fetched from the window after signing, so the tests see what the window
        // really holds.
        return inspector.object(L"CurrentItem");
    }
};

TEST_F(SignatureTest, HtmlMailsGetTheLinkedPicture) {
    // Editor 2 is Outlook's HTML editor and format 2 is HTML; the later tests use 1 for plain text
    // and 4 for Word as the editor.
    start_with(2, 2);
    EXPECT_EQ(signed_window("new").text(L"HTMLBody"), std::wstring(L"<html><body>") + kMarkup + L"</body></html>");
    for (const char* which : {"reply", "forward"}) {
        const std::wstring html = signed_window(which).text(L"HTMLBody");
        // The mark-up must stand directly before the rule above the quotation, 19 characters into
        // the text.
        EXPECT_EQ(html.find(std::wstring(kMarkup) + L"<HR>"), 19u) << which << ": " << testing::PrintToString(html);
        // Searching from 20 passes over the one found at 19, so a hit here would be a second
        // signature.
        EXPECT_EQ(html.find(kMarkup, 20), std::wstring::npos) << which;
    }
}

TEST_F(SignatureTest, PlainTextMailsGetTheCommandAtTheTop) {
    start_with(1, 1);
    EXPECT_EQ(signed_window("new").text(L"Body"), std::wstring(L"\r\n\r\n") + kCommand);
    const std::wstring reply = signed_window("reply").text(L"Body");
    // Only the two line breaks before the command come from the signature. Those after it are the
    // start of the quoted mail.
    EXPECT_EQ(reply, std::wstring(L"\r\n\r\n") + kCommand + L"\r\n\r\n-----Original Message-----\r\nSee attached.");
}

TEST_F(SignatureTest, WordMailsGetThePictureOrTheCommand) {
    start_with(4, 2);
    LateObject mail = signed_window("new");
    // The link is searched for without the leading br of kMarkup: in Word the space above the
    // picture comes from two line breaks in the text, checked below.
    const std::wstring html = mail.text(L"HTMLBody");
    EXPECT_NE(html.find(L"<a href='tolvo:test.user?status'><img src='https://status.example/test.user.png' border='0'></a>"),
              std::wstring::npos)
        << testing::PrintToString(html);
    EXPECT_EQ(mail.text(L"Body").rfind(L"\r\n\r\n", 0), 0u) << "two line breaks above the picture";

    // Word cannot load this name, so the signature falls back to the command as text. The next
    // mail must have no picture, and the command must stand at its top.
    set_options(true, true, kCommand, L"no-such-picture.png");
    mail = signed_window("reply");
    EXPECT_EQ(mail.text(L"HTMLBody").find(L"<img"), std::wstring::npos) << "Word could not load the picture";
    EXPECT_EQ(mail.text(L"Body").rfind(std::wstring(L"\r\n\r\n") + kCommand + L"\r\n", 0), 0u)
        << testing::PrintToString(mail.text(L"Body"));
}

TEST_F(SignatureTest, WordMailsInPlainTextAndUnderOutlook2000GetTheCommand) {
    // With Word as the editor but a plain text body there is no place for a picture, so the
    // command is written.
    start_with(4, 1);
    EXPECT_EQ(signed_window("new").text(L"Body").rfind(std::wstring(L"\r\n\r\n") + kCommand, 0), 0u);
    // The version and format are read at the start, so Outlook has to be stopped before another
    // combination can be tried.
    stop();
    // Version 9 is Outlook 2000. The body is HTML here, yet the command is expected: the version
    // decides, not the format.
    start_with(4, 2, L"9.0.0.2711");
    LateObject mail = signed_window("forward");
    EXPECT_EQ(mail.text(L"Body").rfind(std::wstring(L"\r\n\r\n") + kCommand + L"\r\n", 0), 0u);
    EXPECT_EQ(mail.text(L"HTMLBody").find(L"<img"), std::wstring::npos);
}

TEST_F(SignatureTest, TheOptionsAndTheWindowDecide) {
    start_with(2, 2);
    // Only new mails are to be signed now; below the switches are reversed, so each option is seen
    // both to permit and to prevent.
    set_options(true, false, kCommand, kPicture);
    EXPECT_NE(signed_window("new").text(L"HTMLBody").find(kMarkup), std::wstring::npos);
    EXPECT_EQ(signed_window("reply").text(L"HTMLBody").find(kMarkup), std::wstring::npos);
    set_options(false, true, kCommand, kPicture);
    EXPECT_EQ(signed_window("new").text(L"HTMLBody").find(kMarkup), std::wstring::npos);
    EXPECT_NE(signed_window("forward").text(L"HTMLBody").find(kMarkup), std::wstring::npos);

    // A minimised window and a mail saved before are left alone.
    ComPtr<sim::outlook::CInspector> minimised = driver->new_mail();
    LateObject inspector(minimised->dispatch());
    inspector.put(L"WindowState", Variant(1L));
    // Both options are on again, so only the state of the window or of the item can be the reason
    // for an unsigned mail.
    set_options(true, true, kCommand, kPicture);
    modRedemption::subAddSignature(inspector);
    EXPECT_EQ(inspector.object(L"CurrentItem").text(L"HTMLBody"), L"<html><body></body></html>");
    ComPtr<sim::outlook::CInspector> saved = driver->new_mail();
    LateObject saved_item = LateObject(saved->dispatch()).object(L"CurrentItem");
    // Saving gives the item an entry ID, and that is what marks it as no longer new although its
    // subject and body are still empty.
    saved_item.call(L"Save");
    modRedemption::subAddSignature(LateObject(saved->dispatch()));
    EXPECT_EQ(saved_item.text(L"HTMLBody"), L"<html><body></body></html>");
}

TEST_F(SignatureTest, HostileOptionValuesStayInsideTheirAttributes) {
    start_with(2, 2);
    // The two values together hold each character that has to be replaced: apostrophe, double
    // quote, both angle brackets and ampersand.
    set_options(true, true, L"javascript:alert('x')\"><script>", L"x' onerror='alert(1)&<");
    const std::wstring html = signed_window("new").text(L"HTMLBody");
    // Each apostrophe has become &#39;, so the text " onerror=" remains part of the src value. The
    // only tags are the signature's own, between the body tags of the empty mail.
    EXPECT_EQ(html, L"<html><body><br><a href='javascript:alert(&#39;x&#39;)&quot;&gt;&lt;script&gt;'><img "
                    L"src='x&#39; onerror=&#39;alert(1)&amp;&lt;' border='0'></a></body></html>");
}

}  // namespace
