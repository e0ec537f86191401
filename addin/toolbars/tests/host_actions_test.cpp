// The quick-launch row and the contact drop-down of the add-in that the simulated Outlook
// loaded, with the real e-mail component and the simulated client in its own process: what
// the drawn bar shows for each kind of selection (read back over the host's channel), the
// faces of the row, mouse clicks on the real toolbar window and picks in its real menu
// running their actions with the exact command line the client records, the "not enough"
// messages answered through their windows, and a call that turns the call button of every
// bar into the hang-up button until it ends.
#include "addin/core/tests/addin_host_fixture.h"

#include <algorithm>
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
        ASSERT_TRUE(wait_for_built(L"explorer")) << journal_text();
    }

    // True once the window's bar is complete: its drop-down holds its last menu, the
    // attachments' 50 entries.
    bool wait_for_built(const std::wstring& window) {
        return wait_for_control(window, [](const Fields& r) {
                   return r[2].rfind(L"4/", 0) == 0 && r[2].size() > 5 && r[2].compare(r[2].size() - 3, 3, L"/50") == 0;
               }).has_value();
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

    // True once the control at this path of the window's bar shows this tool tip.
    bool wait_for_tip(const std::wstring& window, const std::wstring& path, const std::wstring& tooltip) {
        return wait_for_control(window, [&](const Fields& r) { return r[2] == path && r[6] == tooltip; }).has_value();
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

    // Presses and releases the left mouse button over the drawn button that `pick` chooses,
    // as a user does, until the host reacts: it journals the click, or the message box the
    // click opened (the click's line follows once the box is answered). The host draws a bar
    // anew on every change of its controls: a click posted to a toolbar window that was
    // replaced before it got there (the analysis still finishing its steps) is lost, as a
    // user's would be, and is made again on the new window.
    bool press_drawn(const std::wstring& window, const std::function<bool(const Fields&)>& pick) {
        const size_t before = host->journal_size();
        const auto reacted = [](const Fields& line) {
            return line.size() > 1 && line[0] == L"host" && (line[1] == L"clicked" || line[1] == L"dialog");
        };
        // A user's click brings the window it lands in to the front.
        if (!host->request({L"activate", window}).ok) ADD_FAILURE() << "no window " << ::testing::PrintToString(window);
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kHostWaitMs) {
            std::optional<Fields> button;
            for (const Fields& b : drawn(window))
                if (pick(b)) button = b;
            if (!button) break;
            HWND toolbar = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull((*button)[1])));
            const LPARAM at = MAKELPARAM((std::stoi((*button)[9]) + std::stoi((*button)[11])) / 2,
                                         (std::stoi((*button)[10]) + std::stoi((*button)[12])) / 2);
            PostMessageW(toolbar, WM_MOUSEMOVE, 0, at);
            PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(toolbar, WM_LBUTTONUP, 0, at);
            // The host journals before it can replace the window: a window gone without the
            // line lost the click.
            while (GetTickCount() - start < kHostWaitMs) {
                if (host->wait_for(reacted, 100, before)) return true;
                if (!IsWindow(toolbar)) break;
            }
        }
        ADD_FAILURE() << "no click reached the host" << journal_text();
        return false;
    }

    // The journal's line of the click made after line `from`, once the click has ended; its
    // message box, when `box` is given, is read into it and answered first.
    std::optional<Fields> click_ended(size_t from, std::vector<std::wstring>* box) {
        if (box) *box = box_texts(from);
        const auto clicked = host->wait_for_line({L"host", L"clicked"}, kHostWaitMs, from);
        EXPECT_TRUE(clicked) << "the click never ended" << journal_text();
        return clicked;
    }

    // Clicks the drawn button of the control at this path with the mouse; gives the
    // journal's "CancelDefault" or "default".
    std::wstring mouse_click(const std::wstring& path, std::vector<std::wstring>* box = nullptr) {
        const std::wstring tag = read_bar()[path].tag;
        EXPECT_FALSE(tag.empty()) << "no control at " << ::testing::PrintToString(path);
        const size_t from = host->journal_size();
        if (!press_drawn(L"explorer", [&](const Fields& b) { return b[8] == tag; })) return L"";
        const auto clicked = click_ended(from, box);
        EXPECT_TRUE(clicked && clicked->size() > 2 && (*clicked)[2] == tag);
        return clicked ? clicked->back() : L"";
    }

    // Opens the contact drop-down's menu with the mouse and picks the entry at this menu
    // path (captions joined by "/"); gives the caption of the entry the host clicked.
    std::wstring pick_from_drop_down(const std::wstring& entry, std::vector<std::wstring>* box = nullptr) {
        const std::wstring caption = read_bar()[kDropDown].caption;
        ok({L"menu-answer", entry});
        const size_t from = host->journal_size();
        if (!press_drawn(L"explorer", [&](const Fields& b) { return b[3] == L"dropdown" && b[4] == caption; }))
            return L"";
        const auto clicked = click_ended(from, box);
        return clicked && clicked->size() > 3 ? (*clicked)[3] : L"";
    }

    void ok(const Fields& request) { ASSERT_TRUE(host->request(request).ok) << ::testing::PrintToString(request); }

    std::vector<std::wstring> starts() const { return client->ReadRecords(L"starts.log"); }
    // `wanted` once the client has recorded it in that file after its first `before` lines;
    // else the lines it recorded after them, joined.
    std::wstring record_after(const wchar_t* file, size_t before, const std::wstring& wanted) {
        std::wstring seen;
        const bool found = wait_for_reply({L"ping"}, [&](const Reply&) {
                               const auto lines = client->ReadRecords(file);
                               seen.clear();
                               for (size_t i = before; i < lines.size(); ++i) seen += lines[i] + L"\n";
                               return std::find(lines.begin() + std::min(before, lines.size()), lines.end(), wanted) !=
                                      lines.end();
                           }).has_value();
        return found ? wanted : seen;
    }
    // The command line the client is started with for a "tolvo:" address.
    std::wstring uri_line(const std::wstring& uri) const {
        return L"\"" + tolvo::testing::WindowsPath(client->exe()) + L"\" \"/uri:" + uri + L"\"";
    }

    // The texts of the first message box the add-in opened after journal line `from`,
    // answered with OK through its window (other dialogs, such as the progress of gathering
    // the contacts, are left to close by themselves).
    std::vector<std::wstring> box_texts(size_t from) {
        for (;;) {
            const auto dialog = host->wait_for_line({L"host", L"dialog"}, kHostWaitMs, from);
            EXPECT_TRUE(dialog) << "no message box opened" << journal_text();
            if (!dialog) return {};
            const auto lines = host->journal();
            while (from < lines.size() && lines[from] != *dialog) ++from;
            ++from;
            HWND box = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull((*dialog)[2])));
            if (!GetDlgItem(box, IDOK) || GetDlgItem(box, IDCANCEL)) continue;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
            std::vector<std::wstring> texts;
            for (size_t i = 4; i < dialog->size(); ++i)
                if (!(*dialog)[i].empty() && (*dialog)[i] != L"OK") texts.push_back((*dialog)[i]);
            return texts;
        }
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
        // Outlook 2000 gives a mail folder the kind the window had before (a window that
        // never showed contacts ignores mail selections there), so the mails come last.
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

TEST_P(HostActionsTest, MouseClicksOnTheBarAndPicksInItsMenuReachTheClient) {
    select(L"contacts", {L"Anna Berg"});
    ASSERT_TRUE(wait_for_tip(L"explorer", kRow[0], L"Call")) << journal_text();

    // Each click, and the line the client then records: its command line for what goes
    // through the shell, its action for what goes through its programming interface.
    struct Click {
        const char* name;
        std::wstring path;   // a button of the bar, clicked
        std::wstring entry;  // else an entry of the drop-down's menu, picked
        const wchar_t* records;
        std::wstring line;
    };
    const wchar_t* const kStarts = L"starts.log";
    const Click clicks[] = {
        {"the row's call button", kRow[0], L"", kStarts, uri_line(L"tolvo:anna.berg?call&origin=OLTB")},
        {"the row's chat button", kRow[1], L"", L"actions.log", L"CHAT CREATE c1001 anna.berg"},
        {"the row's SMS button, to the mobile number", kRow[2], L"", kStarts, uri_line(L"tolvo:+46701112222?sms")},
        {"the default action, the call", kDefaultAction, L"", kStarts, uri_line(L"tolvo:anna.berg?call&origin=OLTB")},
        {"the menu's mobile number", L"", L"Mobile +46 70 111 2222", kStarts,
         uri_line(L"tolvo:+46701112222?call&origin=OLTB")},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        const size_t before = client->ReadRecords(c.records).size();
        if (c.entry.empty()) {
            EXPECT_EQ(L"CancelDefault", mouse_click(c.path));
        } else {
            EXPECT_EQ(c.entry, pick_from_drop_down(c.entry));
        }
        EXPECT_EQ(c.line, record_after(c.records, before, c.line));
    }

    // A contact without a client name: the chat button is disabled, stays clickable for
    // Office and runs nothing.
    select(L"contacts", {L"Bob Meyer"});
    ASSERT_TRUE(wait_for_drop_down(L"explorer", L"Bob Meyer")) << journal_text();
    const size_t before = starts().size();
    EXPECT_EQ(L"default", mouse_click(kRow[1]));
    ok({L"ping"});
    EXPECT_EQ(before, starts().size());
    expect_no_error_box();
}

TEST_P(HostActionsTest, TooFewUsableContactsAreToldInAMessageBoxAnsweredInItsWindow) {
    ok({L"add-item", L"contacts", L"distlist", L"DLName=Strangers", L"member=Nora Nobody <nora@example.net>",
        L"member=Sam Someone <sam@example.net>"});
    struct Case {
        const char* name;
        std::wstring list;
        std::wstring path;   // a button of the bar, clicked
        std::wstring entry;  // else an entry of the drop-down's menu, picked
        std::wstring message;
    };
    const Case cases[] = {
        {"a multichat with a team of which one member has a client name", L"Team", L"", L"Start Multichat",
         L"The selected contacts do not contain enough Tolvo names to perform the selected action."},
        {"a conference call with a list whose members have neither numbers nor client names", L"Strangers", kRow[4], L"",
         L"The selected contacts do not contain enough phone numbers or Tolvo names to perform the selected action."},
    };
    const size_t before = starts().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(L"contacts", {c.list});
        ASSERT_TRUE(wait_for_tip(L"explorer", kRow[4], L"Conference Call")) << journal_text();
        std::vector<std::wstring> box;
        // The message's path does not cancel Office's own handling of the click.
        if (c.entry.empty()) {
            EXPECT_EQ(L"default", mouse_click(c.path, &box));
        } else {
            EXPECT_EQ(c.entry, pick_from_drop_down(c.entry, &box));
        }
        EXPECT_EQ(std::vector<std::wstring>{c.message}, box);
    }
    ok({L"ping"});
    EXPECT_EQ(before, starts().size()) << "nothing runs";
}

TEST_P(HostActionsTest, ACallFromTheBarTurnsTheCallButtonOfEveryBarIntoHangUpUntilItEnds) {
    ok({L"add-item", L"contacts", L"contact", L"FullName=Alice Smith", L"Email1Address=alice.smith@example.com",
        L"Email1AddressType=SMTP", L"RadioTelephoneNumber=tolvo:alice.smith"});
    const Reply second = host->request({L"open-explorer", L"contacts"});
    ASSERT_TRUE(second.ok);
    ASSERT_TRUE(wait_for_built(second.message)) << journal_text();
    select(L"contacts", {L"Alice Smith"});
    ASSERT_TRUE(wait_for_tip(L"explorer", kRow[0], L"Call")) << journal_text();

    const size_t before = starts().size();
    EXPECT_EQ(L"CancelDefault", mouse_click(kRow[0]));
    const std::wstring call = uri_line(L"tolvo:alice.smith?call&origin=OLTB");
    EXPECT_EQ(call, record_after(L"starts.log", before, call));
    for (const std::wstring& window : {std::wstring(L"explorer"), second.message}) {
        SCOPED_TRACE(::testing::PrintToString(window));
        EXPECT_TRUE(wait_for_tip(window, kRow[0], L"Hang Up")) << "the call button did not turn into hang-up";
    }

    // The client ends the call: the buttons call again.
    ASSERT_TRUE(client->Sim(L"CALL 1 STATUS FINISHED"));
    EXPECT_TRUE(wait_for_tip(L"explorer", kRow[0], L"Call")) << "the call button stayed a hang-up button";
    EXPECT_TRUE(wait_for_control(second.message, [](const Fields& r) { return r[2] == kRow[0] && r[6] != L"Hang Up"; }))
        << "the other bar's call button stayed a hang-up button";
    expect_no_error_box();
}

INSTANTIATE_TEST_SUITE_P(Versions, HostActionsTest, ::testing::Values(L"9", L"12"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             std::string name = "Outlook";
                             for (const wchar_t* c = info.param; *c; ++c) name += static_cast<char>(*c);
                             return name;
                         });

}  // namespace
