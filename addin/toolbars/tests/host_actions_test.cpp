// The quick-launch row and the contact drop-down of the add-in that the simulated Outlook
// loaded, with the real e-mail component and the simulated client in its own process: what
// the drawn bar shows for each kind of selection (read back over the host's channel), the
// faces of the row, mouse clicks on the real toolbar window and picks in its real menu
// running their actions with the exact command line the client records, the "not enough"
// messages answered through their windows, and a call that turns the call button of every
// bar into the hang-up button until it ends.
#include "addin/core/tests/addin_host_fixture.h"

#include <map>

namespace {

using namespace addin_testing;

// The bar's layout: 1 the product button, 2 the Tools menu, 3 the default action, 4 the
// contact drop-down, 5 to 9 the row (call, chat, SMS, voicemail, conference).
constexpr wchar_t kDefaultAction[] = L"3";
constexpr wchar_t kDropDown[] = L"4";
const std::vector<std::wstring> kRow = {L"5", L"6", L"7", L"8", L"9"};

// A control of the product bar as the host's `bars` request lists it.
struct BarControl {
    std::wstring caption, tag, tooltip;
    bool visible = false, enabled = false;
    std::wstring face_source;
    long opaque_pixels = 0;
    std::wstring middle_colour;
};
using Bar = std::map<std::wstring, BarControl>;  // by path ("4/2" the drop-down's second entry)

std::wstring trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) return L"";
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

Bar bar_of(const Reply& reply) {
    Bar bar;
    for (const Fields& r : reply.rows) {
        if (r.size() < 23 || r[0] != L"control" || r[1] != kBar) continue;
        BarControl& c = bar[r[2]];
        c.caption = r[4];
        c.tag = r[5];
        c.tooltip = r[6];
        c.visible = r[7] == L"true";
        c.enabled = r[8] == L"true";
        c.face_source = r[20];
        c.opaque_pixels = std::stol(r[21]);
        c.middle_colour = r[22];
    }
    return bar;
}

std::vector<std::wstring> row_tooltips(const Bar& bar) {
    std::vector<std::wstring> tips;
    for (const std::wstring& path : kRow) tips.push_back(bar.count(path) ? bar.at(path).tooltip : L"<none>");
    return tips;
}

// What the bar shows for a selection: the row's tool tips (empty while a button is
// disabled), the drop-down's caption without its padding and whether it is enabled, the
// default action's tool tip (empty while it is hidden).
struct Shown {
    std::vector<std::wstring> row;
    std::wstring drop_down;
    bool drop_down_enabled;
    std::wstring default_action;

    bool operator==(const Shown& o) const {
        return row == o.row && drop_down == o.drop_down && drop_down_enabled == o.drop_down_enabled &&
               default_action == o.default_action;
    }
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << "row " << ::testing::PrintToString(s.row) << ", drop-down " << ::testing::PrintToString(s.drop_down)
         << (s.drop_down_enabled ? " enabled" : " disabled") << ", default " << ::testing::PrintToString(s.default_action);
}

Shown shown_on(const Bar& bar) {
    Shown s{row_tooltips(bar), L"", false, L""};
    if (bar.count(kDropDown)) {
        s.drop_down = trimmed(bar.at(kDropDown).caption);
        s.drop_down_enabled = bar.at(kDropDown).enabled;
    }
    if (bar.count(kDefaultAction) && bar.at(kDefaultAction).visible) s.default_action = bar.at(kDefaultAction).tooltip;
    return s;
}

class HostActionsTest : public AddinHostTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override {
        AddinHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        set_outlook_option(L"ButtonsQuickLaunch", L"3_4_14_5_6_");
        set_outlook_option(L"ButtonsDropDown", L"1_3_4_5_10_11_12_6_7_8_");
        start({std::wstring(L"--version=") + GetParam()});
        ASSERT_FALSE(HasFatalFailure());
        // The bar is complete once its drop-down holds its last menu, the attachments' 50
        // entries.
        ASSERT_TRUE(wait_for_control(L"explorer", [](const Fields& r) {
            return r[2].rfind(L"4/", 0) == 0 && r[2].size() > 5 && r[2].compare(r[2].size() - 3, 3, L"/50") == 0;
        })) << journal_text();
    }

    Bar read_bar(const std::wstring& window = L"explorer") { return bar_of(host->request({L"bars", window})); }

    // The bar once it shows what `wanted` holds (the analysis runs on the selection's timer);
    // as it stands at the time limit when it never does.
    Bar wait_for_shown(const std::wstring& window, const Shown& wanted) {
        Bar last;
        wait_for_reply({L"bars", window}, [&](const Reply& reply) {
            last = bar_of(reply);
            return shown_on(last) == wanted;
        });
        return last;
    }

    void select(const std::wstring& folder, const std::vector<std::wstring>& subjects) {
        ASSERT_TRUE(host->request({L"switch-folder", L"explorer", folder}).ok);
        Fields request{L"select", L"explorer"};
        for (const std::wstring& subject : subjects) {
            request.push_back(entry_id(folder, subject));
            ASSERT_FALSE(request.back().empty()) << "no item " << ::testing::PrintToString(subject);
        }
        ASSERT_TRUE(host->request(request).ok);
    }

    // The product's buttons drawn on the window's toolbar: handle of the toolbar, then per
    // button its row of the `screen` reply (button toolbar index kind text tooltip enabled
    // image tag left top right bottom).
    std::vector<Fields> drawn(const std::wstring& window) {
        std::wstring toolbar;
        std::vector<Fields> buttons;
        for (const Fields& row : host->request({L"screen", window}).rows) {
            if (row[0] == L"toolbar" && row.size() > 2 && row[2] == kBar) toolbar = row[1];
            if (row[0] == L"button" && row.size() == 13 && row[1] == toolbar) buttons.push_back(row);
        }
        return buttons;
    }

    // Presses and releases the left mouse button over the drawn button, as a user does.
    static void click_on(const Fields& button) {
        HWND toolbar = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(button[1])));
        const LPARAM at = MAKELPARAM((std::stoi(button[9]) + std::stoi(button[11])) / 2,
                                     (std::stoi(button[10]) + std::stoi(button[12])) / 2);
        PostMessageW(toolbar, WM_MOUSEMOVE, 0, at);
        PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(toolbar, WM_LBUTTONUP, 0, at);
    }

    // Clicks the drawn button of the control at this path with the mouse and waits until the
    // host has journalled the click; gives the journal's "CancelDefault" or "default".
    std::wstring mouse_click(const std::wstring& path, const std::wstring& window = L"explorer") {
        const std::wstring tag = read_bar(window)[path].tag;
        for (const Fields& button : drawn(window)) {
            if (button[8] != tag || tag.empty()) continue;
            const size_t before = host->journal_size();
            click_on(button);
            const auto clicked = host->wait_for_line({L"host", L"clicked", tag}, kHostWaitMs, before);
            EXPECT_TRUE(clicked) << "the click on " << ::testing::PrintToString(tag) << " did not arrive" << journal_text();
            return clicked ? clicked->back() : L"";
        }
        ADD_FAILURE() << "no button of the control " << ::testing::PrintToString(path) << " is drawn";
        return L"";
    }

    // Opens the contact drop-down's menu with the mouse and picks the entry at this menu
    // path (captions joined by "/"); gives the caption of the entry the host clicked.
    std::wstring pick_from_drop_down(const std::wstring& entry) {
        const std::wstring caption = read_bar()[kDropDown].caption;
        for (const Fields& button : drawn(L"explorer")) {
            if (button[3] != L"dropdown" || button[4] != caption) continue;
            ok({L"menu-answer", entry});
            const size_t before = host->journal_size();
            click_on(button);
            const auto clicked = host->wait_for_line({L"host", L"clicked"}, kHostWaitMs, before);
            EXPECT_TRUE(clicked) << "nothing was picked from the menu" << journal_text();
            return clicked && clicked->size() > 3 ? (*clicked)[3] : L"";
        }
        ADD_FAILURE() << "the drop-down is not drawn";
        return L"";
    }

    void ok(const Fields& request) { ASSERT_TRUE(host->request(request).ok) << ::testing::PrintToString(request); }

    // The client start that came after `before` starts ("" when none came).
    std::wstring start_after(size_t before) {
        if (!wait_for_reply({L"ping"}, [&](const Reply&) { return starts().size() > before; })) return L"";
        return starts()[before];
    }
    std::vector<std::wstring> starts() const { return client->ReadRecords(L"starts.log"); }
    // The command line the client is started with for a "tolvo:" address.
    std::wstring uri_line(const std::wstring& uri) const {
        return L"\"" + tolvo::testing::WindowsPath(client->exe()) + L"\" \"/uri:" + uri + L"\"";
    }

    // The texts of the next message box the add-in opens, answered with OK through its
    // window.
    std::vector<std::wstring> answer_box(size_t from) {
        const auto dialog = host->wait_for_line({L"host", L"dialog"}, kHostWaitMs, from);
        EXPECT_TRUE(dialog) << "no message box opened" << journal_text();
        if (!dialog || dialog->size() < 4) return {};
        HWND box = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull((*dialog)[2])));
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        return Fields(dialog->begin() + 3, dialog->end());
    }
};

TEST_P(HostActionsTest, TheDrawnBarShowsForEachSelectionWhatTheComponentOffers) {
    // Nothing selected: the row is inactive, the drop-down disabled under its title.
    const Bar idle = read_bar();
    const std::wstring face = std::wstring(GetParam()) == L"9" ? L"pasted" : L"picture";
    for (const std::wstring& path : kRow) {
        SCOPED_TRACE(::testing::PrintToString(path));
        ASSERT_TRUE(idle.count(path));
        EXPECT_EQ(face, idle.at(path).face_source);
        EXPECT_GT(idle.at(path).opaque_pixels, 0) << "the face shows a picture";
        EXPECT_TRUE(idle.at(path).enabled) << "a disabled button is still drawn enabled: Office lets it be clicked";
    }

    struct Case {
        const char* name;
        std::wstring folder;
        std::vector<std::wstring> subjects;
        Shown shown;
    };
    const std::vector<std::wstring> none = {L"", L"", L"", L"", L""};
    const Case cases[] = {
        {"a contact with a client name", L"contacts", {L"Anna Berg"},
         {{L"Call", L"Start Chat", L"Send SMS", L"", L""}, L"Anna Berg", true, L"Call"}},
        {"a contact without a client name", L"contacts", {L"Bob Meyer"},
         {{L"Call", L"", L"", L"", L""}, L"Bob Meyer", true, L"Home +49 30 987654"}},
        {"a distribution list", L"contacts", {L"Team"},
         {{L"", L"", L"", L"", L"Conference Call"}, L"Conference Call", true, L"Conference Call"}},
        {"several items of mixed kinds", L"contacts", {L"Team", L"Bob Meyer"},
         {{L"", L"", L"", L"", L"Conference Call"}, L"Conference Call", true, L"Conference Call"}},
        {"nothing", L"contacts", {}, {none, L"Tolvo Toolbar for Outlook", false, L""}},
        {"one mail from a contact with a client name", L"inbox", {L"Welcome to the team"},
         {{L"Call", L"Start Chat", L"Send SMS", L"", L""}, L"Anna Berg", true, L"Call"}},
        {"a mail from an unknown sender", L"inbox", {L"Hello there"}, {none, L"Dora Stone", true, L"Create Outlook contact"}},
    };
    ASSERT_TRUE(host->request({L"deliver-mail", L"Hello there", L"Dora Stone", L"dora.stone@example.net", L"Hi."}).ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.folder, c.subjects);
        const Bar bar = wait_for_shown(L"explorer", c.shown);
        EXPECT_EQ(c.shown, shown_on(bar));
        // An enabled button shows the action's own face, a disabled one the inactive face.
        for (size_t i = 0; i < kRow.size(); ++i) {
            SCOPED_TRACE(i);
            const bool active = !c.shown.row[i].empty();
            EXPECT_EQ(active, bar.at(kRow[i]).middle_colour != idle.at(kRow[i]).middle_colour);
        }
    }
    expect_no_error_box();
}

INSTANTIATE_TEST_SUITE_P(Versions, HostActionsTest, ::testing::Values(L"9", L"12"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             std::string name = "Outlook";
                             for (const wchar_t* c = info.param; *c; ++c) name += static_cast<char>(*c);
                             return name;
                         });

}  // namespace
