// Which new windows get the status signature, and the signature's forms.
#include <gtest/gtest.h>

#include "addin/contacts/signature_rules.h"

namespace {

using namespace addin::contacts;

// An empty subject marks a new mail and is ruled by sign_new; any other marks a reply or forward
// and is ruled by sign_replies. An entry ID means the item was saved before, and it gets no
// signature whatever the options say.
TEST(SignatureRules, WhichMailsGetIt) {
    struct Case {
        bool sign_new, sign_replies;
        // The message class must be "IPM.Note" as a whole, in any case: "ipm.NOTE" is signed,
        // "IPM.Note.SMIME" is not. The item analysis differs here, as it counts such longer
        // classes as mail.
        const wchar_t *message_class, *entry_id, *subject;
        bool needed;
    } cases[] = {
        {true, false, L"IPM.Note", L"", L"", true},
        {true, false, L"IPM.Note", L"", L"RE: Lunch", false},
        {false, true, L"IPM.Note", L"", L"RE: Lunch", true},
        {false, true, L"IPM.Note", L"", L"", false},
        {true, true, L"ipm.NOTE", L"", L"FW: Lunch", true},
        {true, true, L"IPM.Note", L"0001AB", L"RE: Lunch", false},
        {true, true, L"IPM.Note.SMIME", L"", L"", false},
        {true, true, L"IPM.Schedule.Meeting.Request", L"", L"", false},
        {true, true, L"IPM.Task", L"", L"", false},
        {false, false, L"IPM.Note", L"", L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(signature_needed({c.sign_new, c.sign_replies, c.message_class, c.entry_id, c.subject}), c.needed)
            << testing::PrintToString(c.message_class) << " " << testing::PrintToString(c.subject);
}

TEST(SignatureRules, OptionValuesStayInsideTheirAttributes) {
    // The attributes stand in single quotes, so an apostrophe inside a value has to become &#39;
    // or it would end the attribute early.
    EXPECT_EQ(signature_markup(L"tolvo:me?status", L"https://status.example/me.png"),
              L"<br><a href='tolvo:me?status'><img src='https://status.example/me.png' border='0'></a>");
    // Quotes, angle brackets and ampersands are replaced one by one, and everything else passes
    // unchanged, the empty text too.
    struct Case {
        const wchar_t *value, *escaped;
    } cases[] = {
        {L"a'onmouseover='x", L"a&#39;onmouseover=&#39;x"},
        {L"\"><script>x</script>", L"&quot;&gt;&lt;script&gt;x&lt;/script&gt;"},
        {L"a&b=c", L"a&amp;b=c"},
        {L"javascript:alert(1)", L"javascript:alert(1)"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(html_attribute_text(c.value), c.escaped) << testing::PrintToString(c.value);
        // The same value is used for the link and for the picture, so both places are checked at
        // once. Six apostrophes may remain: two each for href, src and border.
        const std::wstring markup = signature_markup(c.value, c.value);
        EXPECT_EQ(markup, L"<br><a href='" + std::wstring(c.escaped) + L"'><img src='" + c.escaped + L"' border='0'></a>");
        // Only the mark-up's own quotes and tags remain.
        EXPECT_EQ(std::count(markup.begin(), markup.end(), L'\''), 6);
        // The four are those of br, a, img and the closing a; a fifth would come from the value.
        EXPECT_EQ(std::count(markup.begin(), markup.end(), L'<'), 4);
    }
}

// In a new mail the mark-up goes before every closing body tag written wholly in small or wholly
// in capital letters, so two such tags get it twice and "</Body>" gets none. In a reply it goes
// before the first "<HR>" in capitals, which parts the answer from the quotation; without one the
// text is unchanged.
TEST(SignatureRules, WhereTheMarkupGoes) {
    const std::wstring m = L"[S]";
    struct Case {
        const wchar_t* html;
        bool new_mail;
        const wchar_t* result;
    } cases[] = {
        {L"<html><body>Hi</body></html>", true, L"<html><body>Hi[S]</body></html>"},
        {L"<HTML><BODY>Hi</BODY></HTML>", true, L"<HTML><BODY>Hi[S]</BODY></HTML>"},
        {L"<body>a</body><BODY>b</BODY>", true, L"<body>a[S]</body><BODY>b[S]</BODY>"},
        {L"<body>a</Body>", true, L"<body>a</Body>"},
        {L"<body>Thanks<HR>quoted<HR>older</body>", false, L"<body>Thanks[S]<HR>quoted<HR>older</body>"},
        {L"<body>no rule</body>", false, L"<body>no rule</body>"},
        {L"<body>a<hr>b</body>", false, L"<body>a<hr>b</body>"},
    };
    for (const Case& c : cases) EXPECT_EQ(html_with_signature(c.html, m, c.new_mail), c.result) << testing::PrintToString(c.html);

    // The command is followed directly by the old text: no line break is added between them, so
    // one has to come from the mail itself.
    EXPECT_EQ(text_with_signature(L"tolvo:me", L"> quoted"), L"\r\n\r\ntolvo:me> quoted");
    EXPECT_EQ(word_signature_text(L"tolvo:me"), L"\r\n\r\ntolvo:me");
    // Even without a command the two line breaks are returned.
    EXPECT_EQ(word_signature_text(L""), L"\r\n\r\n");
}

}  // namespace
