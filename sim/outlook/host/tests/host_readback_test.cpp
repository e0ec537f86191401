// Reading back and driving the simulated Outlook from another process: what an add-in
// built (an item, a window's bars, a task pane), folders of any depth, mail in batches,
// the user saving in an inspector, moving and hiding bars, the start options.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "sim/outlook/host/tests/host_program_fixture.h"

namespace {

using namespace host_testing;

// The row of `kind` whose field 1 is `key`; empty when there is none.
Fields row_named(const Reply& reply, const std::wstring& kind, const std::wstring& key) {
    // rows_of guarantees only a first field, so the length is checked before field 1 is read. With
    // several matches the first one wins.
    for (const Fields& row : rows_of(reply, kind))
        if (row.size() > 1 && row[1] == key) return row;
    // An empty row makes a comparison with a full row fail plainly, and at() on it throws. Callers
    // that use iterator ranges or plain indexes need a size check first.
    return {};
}

// Follows objects by ID from the add-in's action to the readback: the click yields a journal line
// with the new entry's ID, and the item request reads that entry. The second half opens a contact
// and checks the bar and the pane in that inspector.
TEST_F(HostProgram, ReadsBackTheItemBarsAndTaskPaneAnAddinBuilt) {
    start({L"--version=12"});
    expect_line({L"smoke", L"toolbar", L"explorer"});

    // The add-in files a journal entry when its second menu entry is clicked.
    std::wstring menu_tag;
    // rows_of returns copies, so the rows outlive the temporary reply they came from.
    for (const Fields& row : rows_of(ok({L"bars", L"explorer"}), L"control"))
        if (row[4] == L"Smoke menu") menu_tag = row[5];
    ASSERT_FALSE(menu_tag.empty());
    size_t before = host_->journal_size();
    ok({L"press", L"explorer", menu_tag, L"Second entry"});
    // Field 2 is the entry ID of the filed item, the key for the item request below.
    const Fields filed = expect_line({L"smoke", L"journal"}, before);
    ASSERT_EQ(filed.size(), 3u) << show(filed);

    const Reply item = ok({L"item", filed[2]});
    const Fields head = rows_of(item, L"item").at(0);
    EXPECT_EQ(Fields(head.begin() + 1, head.begin() + 5),
              (Fields{filed[2], L"journal", L"42", L"\\\\Personal Folders\\Journal"}));
    // Item property rows hold the name, the type and then the value, so later tests read the value
    // at index 3.
    EXPECT_EQ(row_named(item, L"property", L"Subject"), (Fields{L"property", L"Subject", L"text", L"Smoke call with Anna Berg"}));
    EXPECT_EQ(row_named(item, L"property", L"Type"), (Fields{L"property", L"Type", L"text", L"Phone call"}));
    const auto links = rows_of(item, L"link");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0][3], L"Anna Berg");
    // The whole list is compared, so a second user property on the entry would fail as well.
    EXPECT_EQ(rows_of(item, L"user-property"), (std::vector<Fields>{{L"user-property", L"SmokeCall", L"1", L"recorded"}}));

    // A contact's inspector: the add-in's bar with its button face, and its task pane.
    const Reply contacts = ok({L"items", L"contacts"});
    ASSERT_FALSE(contacts.rows.empty());
    // Taken before the inspector opens, so that the pane line awaited is the one for this window.
    before = host_->journal_size();
    const Reply inspector = ok({L"open-item", contacts.rows[0][0]});
    expect_line({L"smoke", L"pane"}, before);
    const Reply bars = ok({L"bars", inspector.message});
    const Fields bar = row_named(bars, L"bar", kSmokeToolbar);
    ASSERT_EQ(bar.size(), 12u) << show(bar);
    // visible, position, row, controls, left, top, enabled, type, built-in, temporary
    EXPECT_EQ(Fields(bar.begin() + 2, bar.begin() + 4), (Fields{L"true", L"1"}));
    // The model counts two controls, the button and the menu. The drawn toolbar has three buttons
    // because the menu's group separator counts as one there.
    EXPECT_EQ(bar[5], L"2");
    EXPECT_EQ(bar[11], L"true");
    Fields button;
    for (const Fields& row : rows_of(bars, L"control"))
        if (row[1] == kSmokeToolbar && row[4] == L"Smoke") button = row;
    ASSERT_EQ(button.size(), 23u) << show(button);
    // kind, caption, tag, tooltip, visible, enabled, style, face, begin group, width
    EXPECT_EQ(button[3], L"button");
    // The range runs from the tooltip to the face and passes over the tag in field 5, which is not
    // compared.
    EXPECT_EQ(Fields(button.begin() + 6, button.begin() + 11),
              (Fields{L"Smoke (smoke test)", L"true", L"true", L"3", L"true"}));
    // id, temporary; how Picture and Mask were set; the face's source, opaque pixels, middle
    EXPECT_EQ(Fields(button.begin() + 13, button.begin() + 15), (Fields{L"1", L"true"}));
    EXPECT_EQ(Fields(button.begin() + 18, button.begin() + 21), (Fields{L"putref", L"putref", L"picture"}));
    // A 16 x 16 face has 256 pixels, and a circle filling it covers about 201. The two limits thus
    // rule out both an almost empty face and a full square left by an unused mask.
    EXPECT_GT(std::stol(button[21]), 100) << "the circle is opaque";
    EXPECT_LT(std::stol(button[21]), 256) << "the corners are clear";
    // Alpha FF, red 00, green 96 (150) and blue 3C (60): the colour that the screenshot test looks
    // for too.
    EXPECT_EQ(button[22], L"FF00963C") << "the middle is the add-in's green";

    const Reply pane = ok({L"pane-controls", inspector.message, L"1"});
    const Fields control = rows_of(pane, L"control").at(0);
    EXPECT_EQ(control[1], L"IPaneControl");
    // Property rows of a pane's control have no type field, so the value is at index 2, not 3 as
    // for items. The caption ends in the text this inspector's reply gave, which ties the pane to
    // this window.
    EXPECT_EQ(row_named(pane, L"property", L"Caption").at(2), L"Smoke pane for " + inspector.rows.at(0).at(0));
    EXPECT_EQ(row_named(pane, L"property", L"InPlaceActive").at(2), L"True");
    const auto windows = rows_of(pane, L"window");
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows[0][1], L"0") << "the control's own window first";
    EXPECT_EQ(windows[0][4], L"true") << "shown in the pane";
    // The inspector has one pane, so the number 2 must be refused.
    EXPECT_FALSE(host_->request({L"pane-controls", inspector.message, L"2"}).ok);
}

// The steps build on each other: the new folder holds the contact, the explorer switches to that
// folder, and the contact is later edited in its inspector. Moving one step means moving those
// that use its IDs.
TEST_F(HostProgram, DrivesFoldersOfAnyDepthBatchesOfMailAndTheUsersOwnSaves) {
    start();
    expect_line({L"smoke", L"toolbar", L"explorer"});

    // Every folder of every store; a new contact folder below a nested one.
    const Reply folders = ok({L"folders"});
    Fields friends;
    // A folder row has its ID in field 1 and its full path in field 3. Both are used below to name
    // the same parent.
    for (const Fields& row : rows_of(folders, L"folder"))
        if (row[3] == L"\\\\Personal Folders\\Contacts\\Friends") friends = row;
    ASSERT_EQ(friends.size(), 8u);
    EXPECT_EQ(friends[4], L"2") << "a contact folder";
    EXPECT_EQ(rows_of(folders, L"store").size(), 2u);
    const Reply added_folder = ok({L"add-folder", L"\\\\Personal Folders\\Contacts\\Friends", L"Team", L"contact"});
    // The parent is named by ID here and by path above, so the clash of names must be found
    // whichever way the folder is given.
    EXPECT_FALSE(host_->request({L"add-folder", friends[1], L"Team", L"contact"}).ok) << "the name is taken";
    // The path is accepted without its leading backslashes, too. A user property is written as
    // name, type and value with bars between them.
    const Reply contact = ok({L"add-item", L"Personal Folders\\Contacts\\Friends\\Team", L"contact",
                              L"FullName=Dana Holm", L"IMAddress=dana@im.example.org", L"RadioTelephoneNumber=dana.holm",
                              L"Email1Address=dana@example.org", L"user=Tolvo|text|dana.holm"});
    const Reply item = ok({L"item", contact.message});
    EXPECT_EQ(rows_of(item, L"item").at(0).at(4), L"\\\\Personal Folders\\Contacts\\Friends\\Team");
    EXPECT_EQ(row_named(item, L"property", L"IMAddress").at(3), L"dana@im.example.org");
    EXPECT_EQ(row_named(item, L"property", L"RadioTelephoneNumber").at(3), L"dana.holm");
    // FileAs was not among the values sent; the host has to fill it from the full name.
    EXPECT_EQ(row_named(item, L"property", L"FileAs").at(3), L"Dana Holm");
    EXPECT_EQ(row_named(item, L"user-property", L"Tolvo"), (Fields{L"user-property", L"Tolvo", L"1", L"dana.holm"}));
    // Asking by the new folder's ID shows that ID and path lead to the same folder, and that the
    // contact is its only item.
    EXPECT_EQ(ok({L"items", added_folder.message}).rows.size(), 1u);

    // The explorer goes to the new folder.
    size_t before = host_->journal_size();
    ok({L"switch-folder", L"explorer", added_folder.message});
    expect_line({L"smoke", L"FolderSwitch"}, before);

    // Two mails at once: one NewMailEx with both entry IDs.
    before = host_->journal_size();
    // Each mail is four fields: subject, sender's name, address and body. Eight fields therefore
    // make two mails, and the five in the refused request below leave one over.
    const Reply delivered = ok({L"deliver-mail", L"First of two", L"A Friend", L"friend@example.com", L"one",
                                L"Second of two", L"A Friend", L"friend@example.com", L"two"});
    ASSERT_EQ(delivered.rows.size(), 2u);
    // The IDs are joined by a comma in the order of delivery, while the subject is that of the
    // first mail only.
    EXPECT_EQ(expect_line({L"smoke", L"NewMailEx"}, before),
              (Fields{L"smoke", L"NewMailEx", delivered.rows[0][0] + L"," + delivered.rows[1][0], L"First of two"}));
    EXPECT_FALSE(host_->request({L"deliver-mail", L"a", L"b", L"c", L"d", L"e"}).ok) << "a batch is four fields a mail";

    // The user edits the contact in its inspector and saves it there.
    const Reply inspector = ok({L"open-item", contact.message});
    ok({L"save-item", inspector.message, L"FullName=Dana Holm-Berg", L"MobileTelephoneNumber=+46 70 123 45 67"});
    // Read by the contact's entry ID and not through the window, so the values must have reached
    // the stored item.
    const Reply saved = ok({L"item", contact.message});
    EXPECT_EQ(row_named(saved, L"property", L"FullName").at(3), L"Dana Holm-Berg");
    EXPECT_EQ(row_named(saved, L"property", L"MobileTelephoneNumber").at(3), L"+46 70 123 45 67");
    // An explorer has no item to save, so the request must fail.
    EXPECT_FALSE(host_->request({L"save-item", L"explorer"}).ok);
}

TEST_F(HostProgram, TheUserMovesAndHidesBarsAndTheModelsOwnSelectionChangesReachTheAddin) {
    start();
    expect_line({L"smoke", L"toolbar", L"explorer"});
    ok({L"place-bar", L"explorer", kSmokeToolbar, L"Position=3", L"RowIndex=2", L"Left=40"});
    Fields bar = row_named(ok({L"bars", L"explorer"}), L"bar", kSmokeToolbar);
    // The range covers visible, position and row. Left is checked apart because field 5, the
    // number of controls, lies between them.
    EXPECT_EQ(Fields(bar.begin() + 2, bar.begin() + 5), (Fields{L"true", L"3", L"2"}));
    EXPECT_EQ(bar[6], L"40");
    ok({L"place-bar", L"explorer", kSmokeToolbar, L"Visible=no"});
    // A hidden bar stays in the bars reply with visible set to false; only its drawing goes.
    EXPECT_EQ(row_named(ok({L"bars", L"explorer"}), L"bar", kSmokeToolbar).at(2), L"false");
    EXPECT_TRUE(buttons_on(L"explorer", kSmokeToolbar).empty()) << "a hidden bar is not drawn";
    // A position outside the accepted ones and an unknown bar name must both be refused, not
    // ignored.
    EXPECT_FALSE(host_->request({L"place-bar", L"explorer", kSmokeToolbar, L"Position=5"}).ok);
    EXPECT_FALSE(host_->request({L"place-bar", L"explorer", L"No such bar", L"Visible=yes"}).ok);

    // A selected item that goes leaves the selection: SelectionChange with what is left.
    const Reply inbox = ok({L"items", L"inbox"});
    ASSERT_GE(inbox.rows.size(), 2u);
    ok({L"select", L"explorer", inbox.rows[0][0], inbox.rows[1][0]});
    // Taken after the select request, so the search starts past the lines already received for the
    // selection of both items.
    const size_t before = host_->journal_size();
    ok({L"remove-item", inbox.rows[0][0]});
    const Fields change = expect_line({L"smoke", L"SelectionChange"}, before);
    ASSERT_EQ(change.size(), 5u);
    // With A and B selected and A removed, the line must end in the count 1 and the subject of B.
    EXPECT_EQ(Fields(change.begin() + 3, change.end()), (Fields{L"1", inbox.rows[1][2]}));
}

TEST_F(HostProgram, StartOptionsSetTheSessionAndItsWindows) {
    start({L"--editor=word", L"--body-format=plain", L"--window-state=maximized", L"--profile=Work",
           L"--user=Erik Sand <erik.sand@example.net>", L"--locale=de-DE"});
    const Reply session = ok({L"session"});
    // A row that was found has two fields, the kind and the name; a missing profile gives an empty
    // row of size 0.
    EXPECT_EQ(row_named(session, L"profile", L"Work").size(), 2u);
    // The single --user value must arrive split into the name and the address without its angle
    // brackets.
    EXPECT_EQ(row_named(session, L"user", L"Erik Sand"), (Fields{L"user", L"Erik Sand", L"erik.sand@example.net"}));
    EXPECT_EQ(rows_of(session, L"editor-type").at(0).at(1), L"4");
    EXPECT_EQ(rows_of(session, L"date-order").at(0).at(1), L"dmy") << "filters read dates as German ones";
    const Reply mail = ok({L"new-mail"});
    // The item is asked for by the inspector's window handle here, since new-mail gives no entry
    // ID in message. The plain body format reads back as 1.
    EXPECT_EQ(row_named(ok({L"item", mail.message}), L"property", L"BodyFormat").at(3), L"1");
    // Asks the live window for its state instead of relying on a reply of the host.
    EXPECT_TRUE(IsZoomed(window_of(mail.message)));
}

}  // namespace
