// The analysis of the selected item as the running add-in shows it on an explorer's bar:
// the sender in the contact drop-down and on the default button, the quick-launch row for
// the sender, the numbers found in the body and the attached files, each read back over
// the host's channel; an item that offers nothing empties the bar again.
#include "addin/core/tests/addin_host_fixture.h"

#include <algorithm>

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
};

TEST_F(ItemAnalysisHostTest, ASelectedMailShowsItsSenderBodyNumbersAndAttachments) {
    start_with_built_bar();
    // Set once the settings of the old version were moved over at start-up.
    set_outlook_option(L"AnalyzeEmailBody", 1u);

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
    EXPECT_NE(body[0].find(L"+46 8 123 456"), std::wstring::npos) << ::testing::PrintToString(body[0]);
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

}  // namespace
