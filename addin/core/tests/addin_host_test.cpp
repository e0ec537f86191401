// The add-in's start-up, settings, call journal and shutdown as Outlook runs it.
#include "addin/core/tests/addin_host_fixture.h"

namespace {

using namespace addin_testing;

TEST_F(AddinHostTest, TheHostLoadsTheAddinWhichBuildsItsToolbarAndJournalsACallOfAKnownCaller) {
    start();
    EXPECT_TRUE(host->wait_for_line({L"host", L"addin-connected", kAddin}, 0)) << journal_text();
    ASSERT_TRUE(wait_for_button(L"explorer", kToolsButton)) << "the toolbar was not built\n" << journal_text();

    // The old version's settings item of the store was moved into the options and deleted.
    EXPECT_EQ(L"", entry_id(L"\\\\Personal Folders", L"Tolvo Toolbar for Outlook Settings"))
        << "the old settings item is still there";

    // Anna Berg's Outlook contact holds her client name: the client rings with her.
    set_outlook_option(L"CreateJournalIncomingCalls", 1);
    const size_t mark = host->journal_size();
    ASSERT_TRUE(client->Sim(L"CALL INCOMING anna.berg"));
    const auto opened = host->wait_for_line({L"host", L"window-opened", L"inspector"}, kHostWaitMs, mark);
    ASSERT_TRUE(opened) << journal_text();
    const Reply entry = host->request({L"item", L"inspector"});
    ASSERT_TRUE(entry.ok) << ::testing::PrintToString(entry.message);
    const Fields* type =
        find_row(entry, [](const Fields& row) { return row.size() > 3 && row[0] == L"property" && row[1] == L"Type"; });
    ASSERT_TRUE(type);
    EXPECT_EQ(L"Tolvo Phone Call", (*type)[3]);
    const Fields* link = find_row(entry, [](const Fields& row) { return !row.empty() && row[0] == L"link"; });
    ASSERT_TRUE(link) << "the entry is linked to no contact";
    EXPECT_EQ(L"Anna Berg", link->back());
    expect_no_error_box();

    // Closing the host shuts the add-in down, leaves none of its objects and ends cleanly.
    quit_and_expect_nothing_left();
}

// Closed while its windows are open, a mail with the product's pane among them, the host
// still leaves no object of the add-in alive.
TEST_F(AddinHostTest, ClosingTheHostWithOpenWindowsAndAPaneLeavesNoObjectOfTheAddin) {
    start({L"--version=12"});
    ASSERT_TRUE(wait_for_button(L"explorer", kToolsButton)) << journal_text();
    const Reply contacts = host->request({L"open-explorer", L"contacts"});
    ASSERT_TRUE(contacts.ok);
    ASSERT_TRUE(wait_for_button(contacts.message, kToolsButton)) << journal_text();
    const Reply opened = host->request({L"open-item", entry_id(L"inbox", L"Welcome to the team")});
    ASSERT_TRUE(opened.ok);
    ASSERT_TRUE(wait_for_reply({L"panes", opened.message}, [](const Reply& panes) {
        return find_row(panes, [](const Fields& r) { return r.size() > 1 && r[0] == kBar && r[1] == L"true"; });
    })) << journal_text();
    ASSERT_TRUE(host->request({L"new-mail"}).ok);
    quit_and_expect_nothing_left();
    expect_no_error_box();
}

// A received mail opened and closed again leaves nothing of its bar behind: a call from
// the client afterwards becomes a journal entry, and closing the host with that entry open
// shuts the add-in down cleanly.
TEST_F(AddinHostTest, AnIncomingCallAfterAMailWasOpenedAndClosedIsJournaledAndTheHostClosesCleanly) {
    start();
    ASSERT_TRUE(wait_for_control(L"explorer", [](const Fields& r) { return r[2] == L"4/25/50"; })) << journal_text();
    const std::wstring mail = entry_id(L"inbox", L"Welcome to the team");
    ASSERT_TRUE(host->request({L"select", L"explorer", mail}).ok);
    ASSERT_TRUE(wait_for_drop_down(L"explorer", L"Anna Berg")) << journal_text();
    const Reply opened = host->request({L"open-item", mail});
    ASSERT_TRUE(opened.ok);
    ASSERT_TRUE(wait_for_button(opened.message, kToolsButton)) << journal_text();
    ASSERT_TRUE(host->request({L"close", opened.message}).ok);

    set_outlook_option(L"CreateJournalIncomingCalls", 1);
    const size_t mark = host->journal_size();
    ASSERT_TRUE(client->Sim(L"CALL INCOMING anna.berg"));
    ASSERT_TRUE(host->wait_for_line({L"host", L"window-opened", L"inspector"}, kHostWaitMs, mark)) << journal_text();
    quit_and_expect_nothing_left();
    expect_no_error_box();
}

}  // namespace
