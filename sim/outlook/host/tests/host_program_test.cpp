// The simulated Outlook as a test meets it: outlook-sim.exe started with the smoke add-in,
// its windows, toolbars, menus, events and task panes seen from outside the process.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/outlook/host/tests/host_program_fixture.h"

namespace {

using namespace host_testing;

// Each test starts at least one host process, waits for a journal line from the add-in, then sends
// requests or window messages and compares replies, journal lines and live windows with what it
// expects. The journal gives the order of events: where an older line could match, the test takes
// journal_size() before acting and passes it to expect_line as the starting point. Requests name a
// window by the word explorer or by the handle text that new-mail returns in message, and
// window_of turns such text into an HWND.
TEST_F(HostProgram, ConnectsTheAddinInOfficeOrderForEachVersion) {
    struct Case {
        const wchar_t* version;
        const wchar_t* version_text;
        bool task_panes;
    };
    // The bare major number goes on the command line; the full text is what the add-in must report
    // in field 3 of its OnConnection line. Only 12 is expected to offer the task pane factory.
    const Case cases[] = {
        {L"9", L"9.0.0.2711", false},
        {L"10", L"10.0.0.4024", false},
        {L"11", L"11.0.0.8312", false},
        {L"12", L"12.0.0.6423", true},
    };
    for (const Case& c : cases) {
        // Failures raised inside start() and expect_line() carry the version too, since the trace
        // covers the whole pass.
        SCOPED_TRACE(narrow(c.version));
        start({std::wstring(L"--version=") + c.version});
        const Fields connection = expect_line({L"smoke", L"OnConnection"});
        EXPECT_EQ(connection, (Fields{L"smoke", L"OnConnection", L"1", c.version_text, L"TolvoSim.SmokeAddin",
                                      L"custom"}));
        // position_of does not wait, so the last line of interest must have arrived before
        // positions are taken. It also makes a -1 for the factory conclusive up to this point in
        // start-up.
        expect_line({L"smoke", L"OnStartupComplete"});
        const long connected = position_of({L"smoke", L"OnConnection"});
        const long factory = position_of({L"smoke", L"CTPFactoryAvailable"});
        const long started = position_of({L"smoke", L"OnStartupComplete"});
        // A missing line has position -1, so the strict comparisons also prove presence: positions
        // 4, 6, 9 pass, while a missing factory line gives 4 < -1 and fails.
        if (c.task_panes) {
            EXPECT_LT(connected, factory);
            EXPECT_LT(factory, started);
        } else {
            EXPECT_EQ(factory, -1) << journal_text();
        }
        EXPECT_LT(connected, started);
        // Releases this pass's driver before the next start. The assignment in start() builds the
        // new driver first, so without this two would exist at once.
        host_.reset();
    }
}

TEST_F(HostProgram, DrawsTheAddinsToolbarInExplorersAndInspectors) {
    start();
    // start() waits only for the host's own ready line; the toolbar is searched for once the
    // add-in has reported it.
    expect_line({L"smoke", L"toolbar", L"explorer"});
    Reply inspector = ok({L"new-mail"});
    expect_line({L"smoke", L"toolbar", L"inspector"});

    for (const std::wstring& window : {std::wstring(L"explorer"), inspector.message}) {
        SCOPED_TRACE(narrow(window));
        Reply windows = ok({L"windows"});
        HWND frame = nullptr;
        // A windows row holds the handle in field 0 and the kind of window in field 1. The
        // explorer is found by kind, the inspector by the handle its new-mail reply gave.
        for (const Fields& row : windows.rows)
            if (window == L"explorer" ? row[1] == L"explorer" : row[0] == window) frame = window_of(row[0]);
        ASSERT_TRUE(frame);
        // The toolbar is a real comctl32 toolbar in the frame, named like the bar.
        HWND toolbar = FindWindowExW(frame, nullptr, TOOLBARCLASSNAMEW, kSmokeToolbar);
        ASSERT_TRUE(toolbar) << "no toolbar window in the frame";
        EXPECT_TRUE(IsWindowVisible(toolbar));
        // Button, separator (BeginGroup of the menu), drop-down.
        EXPECT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 3);

        const auto buttons = buttons_on(window, kSmokeToolbar);
        ASSERT_EQ(buttons.size(), 3u);
        // The ranges and indexes below are unchecked, so a row of another length must stop the
        // test here.
        for (const Fields& b : buttons) ASSERT_EQ(b.size(), 13u) << show(b);
        // kind, text, tooltip, enabled, image
        EXPECT_EQ(Fields(buttons[0].begin() + 3, buttons[0].begin() + 7),
                  (Fields{L"button", L"Smoke", L"Smoke (smoke test)", L"true"}));
        EXPECT_GT(std::stol(buttons[0][7]), 0) << "the button shows the face made from its Picture and Mask";
        EXPECT_EQ(buttons[1][3], L"separator");
        EXPECT_EQ(Fields(buttons[2].begin() + 3, buttons[2].begin() + 5), (Fields{L"dropdown", L"Smoke menu"}));
    }
}

// Drives the toolbar control itself with mouse messages instead of a press request, so the
// control's own hit testing and command handling are part of what is tested.
TEST_F(HostProgram, AMouseClickOnTheButtonRaisesClickWithCancelDefault) {
    start();
    expect_line({L"smoke", L"toolbar", L"explorer"});
    const auto buttons = buttons_on(L"explorer", kSmokeToolbar);
    ASSERT_FALSE(buttons.empty());
    const Fields& smoke = buttons[0];
    ASSERT_EQ(smoke.size(), 13u) << show(smoke);
    HWND toolbar = window_of(smoke[1]);
    // Fields 9 to 12 serve as left, top, right and bottom in the toolbar's client coordinates,
    // which mouse messages expect. The click goes to the centre: edges 10 and 33 give 21.
    const int x = (std::stoi(smoke[9]) + std::stoi(smoke[11])) / 2;
    const int y = (std::stoi(smoke[10]) + std::stoi(smoke[12])) / 2;
    const size_t before = host_->journal_size();
    // Posted, not sent, so the test is not held up while the add-in handles the click. The three
    // keep their order in the queue, and the toolbar raises its command on the release over the
    // pressed button.
    PostMessageW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(toolbar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));

    const Fields click = expect_line({L"smoke", L"Click"}, before);
    ASSERT_GE(click.size(), 4u);
    EXPECT_EQ(click[2], smoke[8]);  // the tag of the button clicked
    EXPECT_EQ(click[3], L"Smoke");
    // The add-in set CancelDefault; the host read it back.
    const Fields clicked = expect_line({L"host", L"clicked", smoke[8]}, before);
    // expect_line returns an empty row after a timeout, and back() on an empty vector is
    // undefined.
    ASSERT_FALSE(clicked.empty());
    EXPECT_EQ(clicked.back(), L"CancelDefault");
}

TEST_F(HostProgram, DropDownMenusPickOrDismissAsScripted) {
    start();
    expect_line({L"smoke", L"toolbar", L"explorer"});
    Reply bars = ok({L"bars", L"explorer"});
    std::wstring menu_tag, second_tag;
    // The test knows controls by caption (field 4) but must address them by tag (field 5).
    // Checking the bar's name first keeps out a control with the same caption on another bar.
    for (const Fields& row : bars.rows) {
        if (row[0] != L"control" || row[1] != kSmokeToolbar) continue;
        if (row[4] == L"Smoke menu") menu_tag = row[5];
        if (row[4] == L"Second entry") second_tag = row[5];
    }
    ASSERT_FALSE(menu_tag.empty());
    ASSERT_FALSE(second_tag.empty());

    size_t before = host_->journal_size();
    ok({L"press", L"explorer", menu_tag, L"Second entry"});
    const Fields click = expect_line({L"smoke", L"Click"}, before);
    ASSERT_GE(click.size(), 4u);
    // The tag must be that of the entry picked, not the menu's tag that the request carried.
    EXPECT_EQ(Fields(click.begin() + 2, click.begin() + 4), (Fields{second_tag, L"Second entry"}));

    // Dismissed: the menu is shown, nothing is clicked.
    before = host_->journal_size();
    ok({L"press", L"explorer", menu_tag, L""});
    // Without this line the check for no click would also pass for a press that showed no menu at
    // all.
    expect_line({L"host", L"menu", L"Smoke menu"}, before);
    ok({L"ping"});  // the press has run by the time a later request is answered
    // With a limit of 0 this looks only at lines already received, which is enough once the ping
    // has been answered.
    EXPECT_FALSE(host_->wait_for_line({L"smoke", L"Click"}, 0, before)) << journal_text();
}

TEST_F(HostProgram, AMessageBoxAnAddinOpensIsAnsweredThroughItsWindow) {
    start();
    expect_line({L"smoke", L"toolbar", L"explorer"});
    std::wstring menu_tag;
    for (const Fields& row : ok({L"bars", L"explorer"}).rows)
        if (row[0] == L"control" && row[4] == L"Smoke menu") menu_tag = row[5];
    ASSERT_FALSE(menu_tag.empty());
    const size_t before = host_->journal_size();
    // This reply must come while the message box is still open, because nothing closes the box
    // until the posted command below.
    ok({L"press", L"explorer", menu_tag, L"First entry"});

    const Fields dialog = expect_line({L"host", L"dialog"}, before);
    ASSERT_GE(dialog.size(), 5u);
    EXPECT_EQ(dialog[3], L"Tolvo Smoke");
    // The message text is looked for anywhere on the line, so its place among the dialog's texts
    // does not matter.
    EXPECT_NE(std::find(dialog.begin(), dialog.end(), L"First entry clicked"), dialog.end()) << show(dialog);
    // The host still answers while the add-in waits in its message box.
    EXPECT_TRUE(host_->request({L"ping"}).ok);
    HWND box = window_of(dialog[2]);
    // A null handle would send the posted message to this thread's own queue instead of the box.
    ASSERT_TRUE(IsWindow(box));
    // This is the message a Cancel button sends to its parent: the identifier in the low word,
    // BN_CLICKED in the high word, the button's handle in lParam. The box then returns IDCANCEL,
    // the 2 expected in the add-in's line.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDCANCEL)));
    EXPECT_EQ(expect_line({L"smoke", L"MessageBox"}, before), (Fields{L"smoke", L"MessageBox", L"2"}));
}

TEST_F(HostProgram, SelectionChangeCarriesTheNewSelection) {
    start();
    expect_line({L"smoke", L"toolbar", L"explorer"});
    Reply inbox = ok({L"items", L"inbox"});
    ASSERT_FALSE(inbox.rows.empty()) << "the default fixture has mail in the Inbox";
    // Field 0 is the entry ID that select takes; field 2 is the subject that the add-in must
    // report.
    ASSERT_EQ(inbox.rows[0].size(), 3u);
    const size_t before = host_->journal_size();
    ok({L"select", L"explorer", inbox.rows[0][0]});
    const Fields change = expect_line({L"smoke", L"SelectionChange"}, before);
    // Field 3 is the number of selected items and field 4 the subject of the one selected.
    ASSERT_EQ(change.size(), 5u);
    EXPECT_EQ(change[3], L"1");
    EXPECT_EQ(change[4], inbox.rows[0][2]);
}

TEST_F(HostProgram, SendingAndReceivingMailRaiseItemSendAndNewMailEx) {
    start();
    expect_line({L"smoke", L"OnStartupComplete"});
    size_t before = host_->journal_size();
    ok({L"send-mail", L"friend@example.com", L"Smoke sent", L"Hello"});
    EXPECT_EQ(expect_line({L"smoke", L"ItemSend"}, before), (Fields{L"smoke", L"ItemSend", L"Smoke sent"}));
    Reply sent = ok({L"items", L"sent"});
    // Other sent mail and its order do not matter; one row with the subject is enough.
    EXPECT_TRUE(std::any_of(sent.rows.begin(), sent.rows.end(), [](const Fields& r) { return r[2] == L"Smoke sent"; }));

    // The explorer on the Inbox lists the new mail.
    HWND explorer = nullptr;
    for (const Fields& row : ok({L"windows"}).rows)
        if (row[1] == L"explorer") explorer = window_of(row[0]);
    HWND list = FindWindowExW(explorer, nullptr, L"ListBox", nullptr);
    ASSERT_TRUE(list);
    // The count is kept as a base, so the amount of mail in the fixture does not matter: 5 listed
    // now means 6 after the delivery. LB_GETCOUNT passes no pointers, so it works across
    // processes.
    const LRESULT listed = SendMessageW(list, LB_GETCOUNT, 0, 0);

    before = host_->journal_size();
    Reply delivered = ok({L"deliver-mail", L"Smoke received", L"A Friend", L"friend@example.com", L"Hi"});
    ASSERT_FALSE(delivered.message.empty());
    // The reply's message is the new mail's entry ID and must match the one the event carried.
    // Waiting for this line also puts the event before the count below.
    EXPECT_EQ(expect_line({L"smoke", L"NewMailEx"}, before),
              (Fields{L"smoke", L"NewMailEx", delivered.message, L"Smoke received"}));
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), listed + 1);
}

TEST_F(HostProgram, ItemsAddedChangedAndRemovedShowInTheExplorer) {
    start();
    expect_line({L"host", L"ready"});
    HWND explorer = nullptr;
    for (const Fields& row : ok({L"windows"}).rows)
        if (row[1] == L"explorer") explorer = window_of(row[0]);
    HWND list = FindWindowExW(explorer, nullptr, L"ListBox", nullptr);
    ASSERT_TRUE(list);
    const LRESULT listed = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // Each call makes a new request, so the lists taken before and after the change are separate
    // snapshots. at(2) throws on a short row instead of reading past its end.
    auto subjects = [&] {
        std::vector<std::wstring> found;
        for (const Fields& row : ok({L"items", L"inbox"}).rows) found.push_back(row.at(2));
        return found;
    };

    // Values are given as Name=value. The reply's message is the entry ID that the change and the
    // removal below depend on.
    Reply added = ok({L"add-item", L"inbox", L"mail", L"Subject=Added by the driver", L"Size=4321"});
    ASSERT_FALSE(added.message.empty());
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), listed + 1);
    auto before_change = subjects();
    EXPECT_NE(std::find(before_change.begin(), before_change.end(), L"Added by the driver"), before_change.end());

    ok({L"change-item", added.message, L"Subject", L"Changed by the driver"});
    auto after_change = subjects();
    EXPECT_NE(std::find(after_change.begin(), after_change.end(), L"Changed by the driver"), after_change.end());

    ok({L"remove-item", added.message});
    // Back at the starting count: the removal took out exactly what the addition put in, and the
    // change in between added no second entry.
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), listed);
    // Refusals go through request() directly, because ok() would fail the test on them. The three
    // cases are an item already removed, a Size that is not a number and an unknown folder.
    EXPECT_FALSE(host_->request({L"remove-item", added.message}).ok);
    EXPECT_FALSE(host_->request({L"add-item", L"inbox", L"mail", L"Size=many"}).ok);
    EXPECT_FALSE(host_->request({L"add-item", L"nowhere", L"mail"}).ok);
}

TEST_F(HostProgram, TaskPaneHostsARegisteredControlDockedInTheInspector) {
    // Version 12 is required: the earlier versions offer the add-in no task pane factory, so no
    // pane would be made.
    start({L"--version=12"});
    expect_line({L"smoke", L"CTPFactoryAvailable"});
    Reply inspector = ok({L"new-mail"});
    const Fields made = expect_line({L"smoke", L"pane"});
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[3], L"control");

    Reply panes = ok({L"panes", inspector.message});
    ASSERT_EQ(panes.rows.size(), 1u);
    const Fields pane = panes.rows[0];
    ASSERT_EQ(pane.size(), 14u) << show(pane);
    // title, visible, dock, width, height, window, left, top, right, bottom, control, class, control w, h
    EXPECT_EQ(Fields(pane.begin(), pane.begin() + 4), (Fields{L"Smoke pane", L"true", L"2", L"250"}));
    HWND frame = window_of(inspector.message);
    HWND pane_window = window_of(pane[5]);
    HWND control = window_of(pane[10]);
    // The chain of parents is frame, pane window, control; a control floating on its own would
    // fail here.
    EXPECT_EQ(GetParent(pane_window), frame);
    EXPECT_EQ(GetParent(control), pane_window);
    EXPECT_EQ(pane[11], L"TolvoKitControl") << "the content control, a control of the control kit, is in place active";
    EXPECT_TRUE(IsWindowVisible(control));
    RECT client{};
    GetClientRect(frame, &client);
    // A client rectangle starts at 0, so its right value is also the client width.
    EXPECT_EQ(std::stol(pane[8]), client.right) << "docked at the right edge";

    // Sizing: a wider pane and a taller window give the control more room.
    const long control_width = std::stol(pane[12]);
    const long control_height = std::stol(pane[13]);
    ok({L"pane", inspector.message, L"1", L"Width", L"320"});
    RECT frame_rect{};
    GetWindowRect(frame, &frame_rect);
    // The frame grows by 100 in height and keeps its width. SWP_NOMOVE makes the two zeros for the
    // position count for nothing.
    SetWindowPos(frame, nullptr, 0, 0, frame_rect.right - frame_rect.left, frame_rect.bottom - frame_rect.top + 100,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const Reply after = ok({L"panes", inspector.message});
    ASSERT_EQ(after.rows.size(), 1u);
    const Fields resized = after.rows[0];
    ASSERT_EQ(resized.size(), 14u) << show(resized);
    // Only differences are compared, so borders and captions cancel out: the pane goes from 250 to
    // 320 wide, which is 70 more for the control.
    EXPECT_EQ(std::stol(resized[12]), control_width + 70);
    EXPECT_EQ(std::stol(resized[13]), control_height + 100);

    // Hidden, the pane leaves the space to the inspector's contents.
    ok({L"pane", inspector.message, L"1", L"Visible", L"0"});
    EXPECT_FALSE(IsWindowVisible(pane_window));
}

TEST_F(HostProgram, ClosingTheLastWindowShutsTheAddinDownInOrder) {
    start();
    std::wstring explorer;
    // Field 2 is the text by which the add-in's Close line names this window; field 0, the handle,
    // would not serve for that search.
    for (const Fields& row : ok({L"windows"}).rows)
        if (row[1] == L"explorer") explorer = row[2];
    Reply inspector = ok({L"new-mail"});
    expect_line({L"smoke", L"toolbar", L"inspector"});
    ASSERT_EQ(inspector.rows.size(), 1u);
    // The inspector goes first, so that closing the explorer closes the last window and ends the
    // host.
    ok({L"close", inspector.message});
    expect_line({L"smoke", L"Close", inspector.rows[0].at(0)});
    ok({L"close", L"explorer"});
    const auto code = host_->wait_exit(kWaitMs);
    ASSERT_TRUE(code) << "the host did not end; journal:\n" << journal_text();
    EXPECT_EQ(*code, 0u);
    const long closed = position_of({L"smoke", L"Close", explorer});
    const long quit = position_of({L"smoke", L"Quit"});
    const long begin = position_of({L"smoke", L"OnBeginShutdown"});
    const long disconnect = position_of({L"smoke", L"OnDisconnection", L"0"});
    // Only the first position needs its own check for presence. Each later one must be greater
    // than the one before, so a missing line, at -1, breaks the chain: 12, 14, 15, 17 passes, 12,
    // -1 does not.
    EXPECT_GE(closed, 0);
    EXPECT_LT(closed, quit);
    EXPECT_LT(quit, begin);
    EXPECT_LT(begin, disconnect) << journal_text();
}

}  // namespace
