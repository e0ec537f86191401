// The analysis of the selected item as the running add-in shows it on an explorer's bar:
// the sender in the contact drop-down and on the default button, the quick-launch row for
// the sender, the numbers found in the body and the attached files, each read back over
// the host's channel; an item that offers nothing empties the bar again. The drop-down's
// commands as the user picks them: an attached file sent to the client, the sender's
// Outlook contact opened, an unknown sender made an Outlook contact.
#include "addin/core/tests/addin_host_fixture.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace addin_testing;

// The rows of the bar's controls whose path begins with this one ("4/24/" the entries of
// the body menu), as they stand now.
std::vector<Fields> controls_under(const Reply& bars, const std::wstring& path) {
    std::vector<Fields> rows;
    for (const Fields& r : bars.rows)
        if (r.size() > 8 && r[0] == L"control" && r[1] == kBar && r[2].rfind(path, 0) == 0) rows.push_back(r);
    return rows;
}

std::vector<std::wstring> visible_captions(const std::vector<Fields>& rows) {
    std::vector<std::wstring> captions;
    for (const Fields& r : rows)
        if (r[7] == L"true") captions.push_back(r[4]);
    return captions;
}

class ItemAnalysisHostTest : public AddinHostTest {
protected:
    // The bar is complete once its drop-down holds its last menu, the attachments' 50
    // entries.
    void start_with_built_bar() {
        start();
        ASSERT_TRUE(wait_for_control(L"explorer", [](const Fields& r) { return r[2] == L"4/25/50"; })) << journal_text();
    }

    // The bar once the analysis of the item shown has named this contact on its drop-down
    // and the quick-launch row is enabled for it.
    Reply bar_for(const std::wstring& contact) {
        std::optional<Reply> bar = wait_for_reply({L"bars", L"explorer"}, [&](const Reply& bars) {
            const Fields* popup = find_row(bars, [&](const Fields& r) {
                return r.size() > 8 && r[1] == kBar && r[2] == L"4" && without_padding(r[4]) == contact;
            });
            const Fields* call = find_row(bars, [](const Fields& r) { return r.size() > 8 && r[1] == kBar && r[2] == L"5"; });
            return popup && call && (*call)[6] == L"Call" && (*call)[8] == L"true";
        });
        EXPECT_TRUE(bar) << "the bar never named " << ::testing::PrintToString(contact) << journal_text();
        return bar ? *bar : Reply{};
    }

    // Clicks the bar's visible entry with this caption, as the user picks it from the drop-down.
    void pick(const std::wstring& caption) {
        const Reply bars = host->request({L"bars", L"explorer"});
        const Fields* entry = find_row(bars, [&](const Fields& r) {
            return r.size() > 8 && r[1] == kBar && r[4] == caption && r[7] == L"true" && !r[5].empty();
        });
        ASSERT_TRUE(entry) << "no entry " << ::testing::PrintToString(caption);
        ASSERT_TRUE(host->request({L"press", L"explorer", (*entry)[5]}).ok);
    }
};

TEST_F(ItemAnalysisHostTest, ASelectedMailShowsItsSenderBodyNumbersAndAttachments) {
    start_with_built_bar();
    // Set once the settings of the old version were moved over at start-up. The Exchange
    // sender of the second mail has no Outlook contact in the folders the add-in reads: her
    // details come from the directory.
    set_outlook_option(L"AnalyzeEmailBody", 1u);
    set_outlook_option(L"GetExchangePhoneNumbers", 1u);

    ASSERT_TRUE(host->request({L"select", L"explorer", entry_id(L"inbox", L"Welcome to the team")}).ok);
    Reply bar = bar_for(L"Anna Berg");
    // The default button repeats the sender's first action, her business number.
    const Fields* def = find_row(bar, [](const Fields& r) { return r.size() > 8 && r[1] == kBar && r[2] == L"3"; });
    ASSERT_TRUE(def);
    EXPECT_EQ((*def)[6], L"Business +46 8 123 456");
    EXPECT_EQ((*def)[7], L"true");
    // Her own entries: the numbers of her contact and the commands for it.
    const std::vector<std::wstring> sender = visible_captions(controls_under(bar, L"4/"));
    for (const wchar_t* entry : {L"Business +46 8 123 456", L"Mobile +46 70 111 2222", L"Open Outlook contact for"})
        EXPECT_NE(std::find(sender.begin(), sender.end(), entry), sender.end()) << ::testing::PrintToString(entry);
    // The body's number is offered in its own menu; only the file that is not a picture
    // shown in the body is offered to send.
    std::optional<Reply> found = wait_for_reply({L"bars", L"explorer"}, [](const Reply& bars) {
        return !visible_captions(controls_under(bars, L"4/24/")).empty() && !visible_captions(controls_under(bars, L"4/25/")).empty();
    });
    ASSERT_TRUE(found) << journal_text();
    const std::vector<std::wstring> body = visible_captions(controls_under(*found, L"4/24/"));
    ASSERT_EQ(body.size(), 1u) << ::testing::PrintToString(body);
    EXPECT_EQ(body[0], L"Phone +46 8 123 456") << "the number's kind in the user's language, then the number as written";
    EXPECT_EQ(visible_captions(controls_under(*found, L"4/25/")), std::vector<std::wstring>{L"agenda.txt"});

    // The next mail, from an Exchange sender, has neither numbers in its body nor files.
    ASSERT_TRUE(host->request({L"select", L"explorer", entry_id(L"inbox", L"Quarterly figures")}).ok);
    bar = bar_for(L"Carla Rossi");
    std::optional<Reply> emptied = wait_for_reply({L"bars", L"explorer"}, [](const Reply& bars) {
        const Fields* body_menu = find_row(bars, [](const Fields& r) { return r.size() > 8 && r[1] == kBar && r[2] == L"4/24"; });
        const Fields* files = find_row(bars, [](const Fields& r) { return r.size() > 8 && r[1] == kBar && r[2] == L"4/25"; });
        return body_menu && files && (*body_menu)[7] == L"false" && (*files)[7] == L"false";
    });
    EXPECT_TRUE(emptied) << "the menus of the mail before stayed";

    // A meeting request offers nothing: the default button goes and the row names no action.
    ASSERT_TRUE(host->request({L"select", L"explorer", entry_id(L"inbox", L"Planning")}).ok);
    std::optional<Reply> nothing = wait_for_reply({L"bars", L"explorer"}, [](const Reply& bars) {
        const Fields* def = find_row(bars, [](const Fields& r) { return r.size() > 8 && r[1] == kBar && r[2] == L"3"; });
        const Fields* call = find_row(bars, [](const Fields& r) { return r.size() > 8 && r[1] == kBar && r[2] == L"5"; });
        return def && call && (*def)[7] == L"false" && (*call)[6].empty();
    });
    EXPECT_TRUE(nothing) << journal_text();
    expect_no_error_box();
}

TEST_F(ItemAnalysisHostTest, TheDropDownSendsAFileOpensTheSendersContactAndMakesOneForAStranger) {
    start_with_built_bar();
    ASSERT_TRUE(host->request({L"select", L"explorer", entry_id(L"inbox", L"Welcome to the team")}).ok);
    bar_for(L"Anna Berg");
    ASSERT_TRUE(wait_for_control(L"explorer", [](const Fields& r) { return r[4] == L"agenda.txt" && r[7] == L"true"; }));

    // The attached file goes to the client, saved under its own name in a folder of its own.
    const size_t starts = client->ReadRecords(L"starts.log").size();
    pick(L"agenda.txt");
    std::optional<Reply> sent = wait_for_reply({L"ping"}, [&](const Reply&) { return client->ReadRecords(L"starts.log").size() > starts; });
    ASSERT_TRUE(sent) << "the client was not started with the file" << journal_text();
    const std::wstring line = client->ReadRecords(L"starts.log")[starts];
    const size_t at = line.find(L"/sendto: \"");
    ASSERT_NE(at, std::wstring::npos) << ::testing::PrintToString(line);
    const std::wstring path = line.substr(at + 10, line.find(L'"', at + 10) - (at + 10));
    EXPECT_EQ(path.substr(path.size() - 11), L"\\agenda.txt") << ::testing::PrintToString(path);
    std::string saved;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[64];
        saved.assign(buffer, fread(buffer, 1, sizeof buffer, file));
        fclose(file);
    }
    EXPECT_EQ(saved, "1. Budget");

    // The sender's Outlook contact opens.
    size_t mark = host->journal_size();
    pick(L"Open Outlook contact for");
    const auto contact = host->wait_for_line({L"host", L"window-opened", L"inspector"}, kHostWaitMs, mark);
    ASSERT_TRUE(contact) << journal_text();
    EXPECT_NE(contact->back().find(L"Anna Berg"), std::wstring::npos) << journal_text();

    // A stranger's mail: the drop-down offers the new Outlook contact, which opens filled in.
    const Reply mail = host->request({L"deliver-mail", L"Hello there", L"Dora Stone", L"dora.stone@example.net", L"Hi."});
    ASSERT_TRUE(mail.ok);
    ASSERT_TRUE(host->request({L"select", L"explorer", mail.message}).ok);
    ASSERT_TRUE(wait_for_drop_down(L"explorer", L"Dora Stone")) << journal_text();
    ASSERT_TRUE(wait_for_control(L"explorer", [](const Fields& r) { return r[4] == L"Create Outlook contact" && r[7] == L"true"; }));
    mark = host->journal_size();
    pick(L"Create Outlook contact");
    const auto created = host->wait_for_line({L"host", L"window-opened", L"inspector"}, kHostWaitMs, mark);
    ASSERT_TRUE(created) << journal_text();
    const Reply shown = host->request({L"item", L"inspector"});
    const Fields* email = find_row(shown, [](const Fields& r) { return r.size() > 3 && r[0] == L"property" && r[1] == L"Email1Address"; });
    ASSERT_TRUE(email) << ::testing::PrintToString(shown.message);
    EXPECT_EQ((*email)[3], L"dora.stone@example.net");
    expect_no_error_box();
}

}  // namespace
