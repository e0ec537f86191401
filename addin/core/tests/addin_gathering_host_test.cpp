// A multiple selection in the running host: two contacts and a distribution list that holds
// another list, gathered by the add-in behind its progress dialog for the bar's conference
// call. The store is made slow at one item of the selection, so that the test reads the
// dialog through its real window while the gathering is under way and presses its Cancel
// the way the user does, a click that waits in the queue until the gathering lets window
// messages run.
#include "addin/core/tests/addin_host_fixture.h"

#include "kit/testing/window_answer.h"

namespace {

using namespace addin_testing;

constexpr wchar_t kProgressClass[] = L"TolvoAnalyzingEmail";
constexpr wchar_t kConferenceTitle[] = L"Tolvo Conference Call";
// The conference call: its caption, the button's tool tip in a multiple selection, and its
// tool tip, the heading of the progress dialog.
constexpr wchar_t kConferenceCaption[] = L"Conference Call";
constexpr wchar_t kConferenceTooltip[] = L"Conference call";

struct WindowSearch {
    DWORD process;
    const wchar_t* window_class;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK match_window(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[128] = {}, title[256] = {};
    GetClassNameW(window, name, 128);
    GetWindowTextW(window, title, 256);
    if (owner == search->process && IsWindowVisible(window) &&
        (!search->window_class || std::wstring(name) == search->window_class) &&
        (!search->title || std::wstring(title) == search->title)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the process with that class and/or title, or null.
HWND find_window_of(DWORD process, const wchar_t* window_class, const wchar_t* title) {
    WindowSearch search{process, window_class, title, nullptr};
    EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text as the window holds it, read without a message to its busy thread.
std::wstring text_of(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

std::vector<HWND> children_of(HWND window, const wchar_t* window_class) {
    std::vector<HWND> found;
    for (HWND child = FindWindowExW(window, nullptr, window_class, nullptr); child;
         child = FindWindowExW(window, child, window_class, nullptr))
        found.push_back(child);
    return found;
}

// The user's click on a control: the press and the release at its middle, queued for the
// control's thread, which takes them when it next lets messages run.
void queue_click(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    const LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(control, WM_LBUTTONUP, 0, middle);
}

class GatheringHostTest : public AddinHostTest {
protected:
    void SetUp() override {
        AddinHostTest::SetUp();
        // The quick-launch row holds the conference call.
        set_outlook_option(L"ButtonsQuickLaunch", L"6_");
    }

    // Starts the host and selects, in the Contacts folder, Anna Berg, Bob Meyer and the
    // list "Project" (two of the client's friends and the list "Core" of two others); the tag
    // of the bar's conference call button once the selection has enabled it.
    std::wstring select_contacts_and_lists() {
        start();
        if (HasFatalFailure()) return L"";
        // The bar is complete once its drop-down holds its last menu, the attachments' 50
        // entries.
        EXPECT_TRUE(wait_for_control(L"explorer", [](const Fields& r) { return r[2] == L"4/25/50"; })) << journal_text();
        const Reply core = host->request({L"add-item", L"contacts", L"distlist", L"DLName=Core",
                                          L"member=Claire Martin <claire@example.fr>",
                                          L"member=Dmitri Ivanov <dmitri@example.ru>"});
        EXPECT_TRUE(core.ok) << ::testing::PrintToString(core.message);
        const Reply project = host->request({L"add-item", L"contacts", L"distlist", L"DLName=Project",
                                             L"member=Alice Smith <alice@example.com>",
                                             L"member=Bob Jones <bob.jones@example.co.uk>", L"member-list=" + core.message});
        EXPECT_TRUE(project.ok) << ::testing::PrintToString(project.message);
        list_id = project.message;
        EXPECT_TRUE(host->request({L"switch-folder", L"explorer", L"contacts"}).ok);
        held_item = entry_id(L"contacts", L"Bob Meyer");
        EXPECT_TRUE(host->request({L"select", L"explorer", entry_id(L"contacts", L"Anna Berg"), held_item, list_id}).ok);
        const std::optional<Fields> button = wait_for_control(
            L"explorer", [](const Fields& r) { return r[6] == kConferenceCaption && r[8] == L"true"; });
        EXPECT_TRUE(button) << "the selection did not enable the conference call" << bar_text() << journal_text();
        host_process = host_process_id();
        return button ? (*button)[5] : L"";
    }

    // Presses the button with the store slow at the subject of the second item, which the
    // gathering reads right after it let messages run for that item; true once the host
    // is held there.
    bool press_and_hold(const std::wstring& button) {
        if (!host->request({L"hold-item", held_item, L"Subject"}).ok) return false;
        const size_t mark = host->journal_size();
        if (!host->request({L"press", L"explorer", button}).ok) return false;
        return host->wait_for_line({L"host", L"held", held_item, L"Subject"}, kHostWaitMs, mark).has_value();
    }

    // The visible window of the host with this title, once it is there.
    HWND wait_for_window(const wchar_t* title) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kHostWaitMs) {
            if (HWND window = find_window_of(host_process, nullptr, title)) return window;
            if (host->wait_exit(100)) return nullptr;
        }
        return nullptr;
    }

    // The bar's controls as they stand (path, caption, tool tip, visible, enabled).
    std::string bar_text() {
        std::wstring text;
        for (const Fields& r : host->request({L"bars", L"explorer"}).rows)
            if (r.size() > 8 && r[0] == L"control" && r[1] == kBar)
                text += r[2] + L" " + r[4] + L" " + r[5] + L" [" + r[6] + L"] " + r[7] + L" " + r[8] + L"\n";
        return ::testing::PrintToString(text);
    }

    size_t client_starts() { return client->ReadRecords(L"starts.log").size(); }

    std::wstring list_id;
    std::wstring held_item;
    DWORD host_process = 0;
};

TEST_F(GatheringHostTest, EveryMemberOfTheSelectionAndItsNestedListIsCalledOnce) {
    const std::wstring button = select_contacts_and_lists();
    ASSERT_FALSE(button.empty());
    const size_t starts = client_starts();
    const size_t mark = host->journal_size();
    ASSERT_TRUE(press_and_hold(button)) << journal_text();

    // The dialog is up while the items are read: the heading is the action's, the line
    // names the item read before, the first of three.
    const HWND dialog = find_window_of(host_process, kProgressClass, nullptr);
    ASSERT_TRUE(dialog) << "no progress dialog during the gathering";
    EXPECT_EQ(text_of(dialog), L"Loading...");
    const std::vector<HWND> labels = children_of(dialog, L"Static");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(text_of(labels[0]), kConferenceTooltip);
    EXPECT_EQ(text_of(labels[1]), L"1 (3) Anna Berg");
    const std::vector<HWND> buttons = children_of(dialog, L"Button");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(text_of(buttons[0]), L"Cancel");
    ASSERT_TRUE(host->request({L"release-item"}).ok);

    // The conference dialog offers every person gathered; its OK starts the client with
    // all of them, each once: the two selected contacts (Bob Meyer by his number), the
    // list's members and those of the list inside it.
    const HWND conference = wait_for_window(kConferenceTitle);
    ASSERT_TRUE(conference) << journal_text();
    EXPECT_FALSE(IsWindow(dialog)) << "the progress dialog stayed";
    const HWND ok = kit::testing::find_child_by_text(conference, L"OK");
    ASSERT_TRUE(ok);
    PostMessageW(ok, BM_CLICK, 0, 0);
    ASSERT_TRUE(host->wait_for_line({L"host", L"clicked", button}, kHostWaitMs, mark)) << journal_text();
    ASSERT_TRUE(wait_for_reply({L"ping"}, [&](const Reply&) { return client_starts() > starts; }))
        << "the client was not started" << journal_text();
    const std::wstring line = client->ReadRecords(L"starts.log")[starts];
    EXPECT_NE(line.find(L"\"/uri:tolvo:anna.berg;+4930987654;alice.smith;bob.jones;claire.martin;dmitri.ivanov?call&origin=OLTB\""),
              std::wstring::npos)
        << ::testing::PrintToString(line);
    expect_no_error_box();
}

TEST_F(GatheringHostTest, CancelInTheProgressDialogRunsNothingAndTheBarStaysUsable) {
    const std::wstring button = select_contacts_and_lists();
    ASSERT_FALSE(button.empty());
    const size_t starts = client_starts();
    size_t mark = host->journal_size();
    ASSERT_TRUE(press_and_hold(button)) << journal_text();
    const HWND dialog = find_window_of(host_process, kProgressClass, nullptr);
    ASSERT_TRUE(dialog) << "no progress dialog during the gathering";
    const std::vector<HWND> buttons = children_of(dialog, L"Button");
    ASSERT_EQ(buttons.size(), 1u);
    queue_click(buttons[0]);
    ASSERT_TRUE(host->request({L"release-item"}).ok);

    // The click ends without an action: no conference dialog, no start of the client.
    ASSERT_TRUE(host->wait_for_line({L"host", L"clicked", button}, kHostWaitMs, mark)) << journal_text();
    EXPECT_FALSE(IsWindow(dialog)) << "Cancel left the progress dialog";
    EXPECT_FALSE(find_window_of(host_process, nullptr, kConferenceTitle)) << "the action ran after Cancel";
    EXPECT_EQ(client_starts(), starts);

    // The same button gathers again, up to the conference dialog, which the user leaves.
    mark = host->journal_size();
    ASSERT_TRUE(host->request({L"press", L"explorer", button}).ok);
    const HWND conference = wait_for_window(kConferenceTitle);
    ASSERT_TRUE(conference) << "the bar did not gather again" << journal_text();
    const HWND cancel = kit::testing::find_child_by_text(conference, L"Cancel");
    ASSERT_TRUE(cancel);
    PostMessageW(cancel, BM_CLICK, 0, 0);
    ASSERT_TRUE(host->wait_for_line({L"host", L"clicked", button}, kHostWaitMs, mark)) << journal_text();
    EXPECT_EQ(client_starts(), starts);
    expect_no_error_box();
    quit_and_expect_nothing_left();
}

}  // namespace
