// The add-in's window sinks as Outlook runs them: every explorer gets the product bar,
// also two opened at once; a selection reaches the window's toolbar; an opened received
// mail gets the bar and a mail being written none; closing windows takes their bars. On a
// host that offers task panes, an opened received mail gets the product's pane instead,
// with its sender's actions and the drop-downs of its attachments and of its body's numbers.
#include "addin/core/tests/addin_host_fixture.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "sim/outlook/host/driver/saved_image.h"

namespace {

using namespace addin_testing;

TEST_F(AddinHostTest, EveryExplorerGetsItsToolbarAndItsSelection) {
    start();
    ASSERT_TRUE(wait_for_button(L"explorer", kToolsButton)) << journal_text();
    // Two explorers opened at once: both get their bar.
    const Reply first = host->request({L"open-explorer", L"contacts"});
    const Reply second = host->request({L"open-explorer", L"inbox"});
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_TRUE(wait_for_button(first.message, kToolsButton)) << "the first of two new explorers has no bar";
    EXPECT_TRUE(wait_for_button(second.message, kToolsButton));

    // A contact selected in the contacts explorer reaches its toolbar's drop-down after the
    // selection timer.
    const std::wstring anna = entry_id(L"contacts", L"Anna Berg");
    ASSERT_FALSE(anna.empty());
    ASSERT_TRUE(host->request({L"select", first.message, anna}).ok);
    EXPECT_TRUE(wait_for_drop_down(first.message, L"Anna Berg")) << journal_text();

    host->request({L"close", second.message});
    EXPECT_TRUE(wait_for_button(first.message, kToolsButton)) << "closing another explorer took this one's bar";
    expect_no_error_box();
}

TEST_F(AddinHostTest, AReceivedMailGetsTheToolbarAndANewMailNone) {
    start();
    ASSERT_TRUE(wait_for_button(L"explorer", kToolsButton)) << journal_text();
    const std::wstring welcome = entry_id(L"inbox", L"Welcome to the team");
    ASSERT_FALSE(welcome.empty());
    const Reply opened = host->request({L"open-item", welcome});
    ASSERT_TRUE(opened.ok);
    EXPECT_TRUE(wait_for_drop_down(opened.message, L"Anna Berg")) << journal_text();

    const Reply writing = host->request({L"new-mail"});
    ASSERT_TRUE(writing.ok);
    // A received mail opened after it is set up after it (the same delay, a later timer).
    const Reply later = host->request({L"open-item", entry_id(L"inbox", L"Quarterly figures")});
    ASSERT_TRUE(later.ok);
    ASSERT_TRUE(wait_for_drop_down(later.message, L"Carla Rossi")) << journal_text();
    EXPECT_FALSE(has_bar(writing.message)) << "a mail being written got the bar";

    host->request({L"close", opened.message});
    EXPECT_TRUE(wait_for_button(L"explorer", kToolsButton));
    expect_no_error_box();
}

// The windows of a pane control's entries, by their top in the control.
std::vector<std::pair<long, HWND>> entry_windows(HWND control) {
    std::vector<std::pair<long, HWND>> entries;
    RECT origin{};
    GetWindowRect(control, &origin);
    for (HWND child = GetWindow(control, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        entries.emplace_back(rect.top - origin.top, child);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST_F(AddinHostTest, OnAHostWithTaskPanesAnOpenedMailGetsThePaneWhichGoesWithIt) {
    // The drop-down list of a contact starts with the call and the chat.
    set_outlook_option(L"ButtonsDropDown", L"3_4_1_2_");
    start({L"--version=12"});
    // Set once the settings of the old version were moved over at start-up.
    set_outlook_option(L"AnalyzeEmailBody", 1u);
    // Explorers keep their command bar.
    ASSERT_TRUE(wait_for_button(L"explorer", kToolsButton)) << journal_text();
    const Reply opened = host->request({L"open-item", entry_id(L"inbox", L"Welcome to the team")});
    ASSERT_TRUE(opened.ok);
    std::optional<Fields> pane;
    wait_for_reply({L"panes", opened.message}, [&](const Reply& panes) {
        const Fields* row = find_row(panes, [](const Fields& r) { return r.size() > 1 && r[0] == kBar; });
        if (row) pane = *row;
        return row && (*row)[1] == L"true";
    });
    ASSERT_TRUE(pane) << journal_text();
    EXPECT_EQ((*pane)[1], L"true") << "the pane was not shown";
    EXPECT_FALSE(has_bar(opened.message)) << "the inspector got a command bar beside its pane";

    // The default button names the sender; the sender's actions stack below it, the call
    // first at 26.8 + 77 + 15.
    const HWND control = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull((*pane)[10])));
    std::vector<std::pair<long, HWND>> entries;
    wait_for_reply({L"ping"}, [&](const Reply&) {
        entries = entry_windows(control);
        return entries.size() >= 3;
    });
    ASSERT_GE(entries.size(), 3u) << journal_text();
    EXPECT_EQ(entries[0].first, 88);
    EXPECT_EQ(entries[1].first, 119);
    EXPECT_EQ(entries[2].first, 146);

    // The mail's attachments and the number in its body: two drop-downs at the bottom whose
    // popups, temporary bars of the inspector read back from the host, offer the agenda but
    // not the picture of the body, and the number.
    std::map<std::wstring, std::vector<std::wstring>> offered;
    wait_for_reply({L"bars", opened.message}, [&](const Reply& bars) {
        offered.clear();
        for (const Fields& r : bars.rows)
            if (r.size() > 7 && r[0] == L"control" && r[1].rfind(L"TTPP_", 0) == 0 && r[7] == L"true")
                offered[r[1]].push_back(r[4]);
        return offered.size() == 2;
    });
    ASSERT_EQ(offered.size(), 2u) << journal_text();
    std::vector<std::wstring> files, numbers;
    for (const auto& [bar, captions] : offered)
        (std::find(captions.begin(), captions.end(), L"agenda.txt") != captions.end() ? files : numbers) = captions;
    EXPECT_EQ(files, std::vector<std::wstring>{L"agenda.txt"});
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_NE(numbers[0].find(L"+46 8 123 456"), std::wstring::npos) << ::testing::PrintToString(numbers[0]);
    // Drop-downs are lower than action buttons; the analysis adds the body's, then the
    // attachments', each below a separator.
    const auto height = [](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect.bottom - rect.top;
    };
    HWND attachments = nullptr;
    wait_for_reply({L"ping"}, [&](const Reply&) {
        entries = entry_windows(control);
        const size_t n = entries.size();
        const long action = height(entries[1].second);
        if (n > 4 && height(entries[n - 1].second) < action && height(entries[n - 2].second) < action)
            attachments = entries[n - 1].second;
        return attachments != nullptr;
    });
    ASSERT_TRUE(attachments) << "no drop-downs below the actions" << journal_text();

    // The pane was handed its inspector; its default button is enabled.
    const Reply controls = host->request({L"pane-controls", opened.message, L"1"});
    ASSERT_TRUE(controls.ok) << ::testing::PrintToString(controls.message);
    auto property = [&](const std::wstring& name) {
        const Fields* row = find_row(controls, [&](const Fields& r) { return r.size() > 2 && r[0] == L"property" && r[1] == name; });
        return row ? (*row)[2] : L"<none>";
    };
    EXPECT_EQ(controls.rows[0][1], L"_Pane");
    EXPECT_EQ(property(L"DefaultAction.caption"), L"Anna Berg");
    EXPECT_EQ(property(L"DefaultAction.enabled"), L"True");
    ASSERT_FALSE(opened.rows.empty());
    EXPECT_EQ(property(L"ActiveInspector.Caption"), opened.rows[0][0]);

    // Its picture: the banner, the default button with its caption, the line under it.
    const std::wstring image = L"" TOLVO_BINARY_DIR "/screenshots/task-pane.png";
    CreateDirectoryW(L"" TOLVO_BINARY_DIR "/screenshots", nullptr);
    ASSERT_TRUE(host->request({L"capture", opened.message, image}).ok);
    const HWND pane_window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull((*pane)[5])));
    RECT pane_rect{}, control_rect{};
    GetWindowRect(pane_window, &pane_rect);
    GetWindowRect(control, &control_rect);
    // The control's origin in the picture (the frame's client area).
    const long left = std::stol((*pane)[6]) + control_rect.left - pane_rect.left;
    const long top = std::stol((*pane)[7]) + control_rect.top - pane_rect.top;
    const long width = control_rect.right - control_rect.left;
    {
        const sim::outlook::driver::SavedImage picture(image);
        ASSERT_TRUE(picture.loaded());
        // In the control's own coordinates.
        auto colour = [&](long x, long y) { return picture.colour(left + x, top + y); };
        EXPECT_EQ(colour(width / 2, 3), RGB(0, 120, 200)) << "no banner";
        EXPECT_EQ(colour(3, 100), RGB(255, 255, 255)) << "no default button below the banner";
        int text = 0;
        for (long y = 92; y < 110; ++y)
            for (long x = 32; x < 140; ++x)
                if (GetRValue(colour(x, y)) < 128) ++text;
        EXPECT_GT(text, 20) << "the default button shows no caption";
        EXPECT_EQ(colour(10, 114), RGB(0, 0, 0)) << "no line under the default button";
        // The call entry shows the sender's status icon (a round, coloured face) at its left.
        const COLORREF icon = colour(15, 119 + 12);
        EXPECT_NE(icon, RGB(255, 255, 255)) << "the call entry has no icon";
        EXPECT_NE(icon, RGB(0, 0, 0));
    }

    // A click on the call entry calls the sender through the client's command line; so does
    // one on the default button, which runs the first entry.
    for (const HWND pressed : {entries[1].second, entries[0].second}) {
        const size_t before = client->ReadRecords(L"starts.log").size();
        SendMessageW(pressed, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 12));
        SendMessageW(pressed, WM_LBUTTONUP, 0, MAKELPARAM(60, 12));
        std::vector<std::wstring> started;
        wait_for_reply({L"ping"}, [&](const Reply&) {
            started = client->ReadRecords(L"starts.log");
            return started.size() > before;
        });
        ASSERT_GT(started.size(), before) << journal_text();
        EXPECT_NE(started[before].find(L"\"/uri:tolvo:anna.berg?call&origin=OLTB\""), std::wstring::npos)
            << ::testing::PrintToString(started[before]);
    }

    // The agenda picked on the attachments' popup, opened by the drop-down's arrow, goes to
    // the client quoted on its command line, saved in a folder of its own.
    {
        const size_t before = client->ReadRecords(L"starts.log").size();
        ASSERT_TRUE(host->request({L"menu-answer", L"agenda.txt"}).ok);
        RECT rect{};
        GetWindowRect(attachments, &rect);
        const LPARAM arrow = MAKELPARAM(rect.right - rect.left - 8, (rect.bottom - rect.top) / 2);
        PostMessageW(attachments, WM_LBUTTONDOWN, MK_LBUTTON, arrow);
        PostMessageW(attachments, WM_LBUTTONUP, 0, arrow);
        std::vector<std::wstring> started;
        wait_for_reply({L"ping"}, [&](const Reply&) {
            started = client->ReadRecords(L"starts.log");
            return started.size() > before;
        });
        ASSERT_GT(started.size(), before) << journal_text();
        const std::wstring& line = started[before];
        const std::size_t file = line.find(L"\" /sendto: \"");
        ASSERT_NE(file, std::wstring::npos) << ::testing::PrintToString(line);
        EXPECT_EQ(line.substr(line.size() - 12), L"\\agenda.txt\"") << ::testing::PrintToString(line);
    }

    // A mail being written gets neither a pane nor a bar.
    const Reply writing = host->request({L"new-mail"});
    ASSERT_TRUE(writing.ok);
    const Reply later = host->request({L"open-item", entry_id(L"inbox", L"Quarterly figures")});
    ASSERT_TRUE(later.ok);
    ASSERT_TRUE(wait_for_reply({L"panes", later.message}, [](const Reply& panes) { return !panes.rows.empty(); }))
        << journal_text();
    EXPECT_TRUE(host->request({L"panes", writing.message}).rows.empty()) << "a mail being written got a pane";

    // Closed, the inspector takes its pane along; the other one keeps its own.
    host->request({L"close", opened.message});
    EXPECT_FALSE(host->request({L"panes", opened.message}).ok);
    const Reply kept = host->request({L"panes", later.message});
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0][1], L"true");
    host->request({L"close", later.message});
    EXPECT_TRUE(wait_for_button(L"explorer", kToolsButton));
    expect_no_error_box();
}

}  // namespace
