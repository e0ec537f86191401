// The match-user window as the e-mail component opens it, with the contacts control's
// list on it attached to the simulated client in its own process: its captions and the
// preselected row (its colour read from the list's window), a row picked with the mouse
// and OK, Return and Esc as real keys in the list, a double click, the frame's close box,
// a handle the component refuses, a second opening, the search that reaches the client
// (read back from the client's records), and a window that goes while its list still
// attaches.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dlgactions/back_image.h"
#include "dlgactions/tests/actions_fixture.h"
#include "dlgactions/tests/contacts_fixture.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"

namespace dlgactions_testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;
using dlgactions::kBackImageClass;
using dlgactions::kBackPictureBottom;
using dlgactions::kBackPictureTop;

constexpr int kHandleColumn = 2;  // after the status column: display name, then handle

// Called for one child at a time: TRUE goes on with the next, FALSE ends the search at the first
// list view. The result goes back through the pointer in data.
BOOL CALLBACK find_list_view(HWND child, LPARAM data) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (_wcsicmp(name, WC_LISTVIEWW) != 0) return TRUE;
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
}

// The search goes down through nested children, so a list inside the hosted control is found. The
// null check matters: with a null parent the platform would go through the top-level windows and
// might give a foreign list.
HWND list_view(HWND window) {
    HWND found = nullptr;
    if (window) EnumChildWindows(window, find_list_view, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Gives the handles in the order of the rows. The messages carry a pointer to the text buffer,
// which works because the list belongs to this process.
std::vector<std::wstring> handles(HWND list) {
    std::vector<std::wstring> out;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        wchar_t text[256] = {};
        ListView_GetItemText(list, row, kHandleColumn, text, 256);
        out.push_back(text);
    }
    return out;
}

// The search begins behind the given row, so -1 makes it start with row 0 and each hit is the
// start for the next. No selection gives an empty list.
std::vector<std::wstring> selected(HWND list) {
    std::vector<std::wstring> out;
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
        wchar_t text[256] = {};
        ListView_GetItemText(list, row, kHandleColumn, text, 256);
        out.push_back(text);
    }
    return out;
}

// Gives -1 for a handle that is not listed, which the steps take as a sign to try again.
int row_of(HWND list, const std::wstring& handle) {
    const auto all = handles(list);
    const auto at = std::find(all.begin(), all.end(), handle);
    return at == all.end() ? -1 : static_cast<int>(at - all.begin());
}

// A point inside the row for the mouse: 40 pixels from its left edge and halfway down. A row from
// 20 to 38 gives a height of 29.
POINT row_point(HWND list, int row) {
    RECT rect{};
    ListView_GetItemRect(list, row, &rect, LVIR_BOUNDS);
    return POINT{rect.left + 40, (rect.top + rect.bottom) / 2};
}

// The colour of a row near its right end, past its texts, as the list's window shows it.
COLORREF row_colour(HWND list, int row) {
    // Paints what is still pending, so that the pixel read below shows the present selection.
    UpdateWindow(list);
    RECT rect{}, client{};
    ListView_GetItemRect(list, row, &rect, LVIR_BOUNDS);
    GetClientRect(list, &client);
    HDC dc = GetDC(list);
    // A row can be wider than the visible part of the list, and a pixel outside cannot be read, so
    // the nearer of the two edges counts. With a row ending at 400 and a client area of 300,
    // column 297 is read.
    const COLORREF colour = GetPixel(dc, std::min(rect.right, client.right) - 3, (rect.top + rect.bottom) / 2);
    ReleaseDC(list, dc);
    return colour;
}

// The title exactly as the window has it (no blanks taken off).
std::wstring full_title(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

class ActionsMatchUsers : public ::testing::Test {
protected:
    // The component must be there to make the contacts, and the client must run before a list can
    // attach to it.
    void SetUp() override {
        ASSERT_TRUE(maker.ready());
        ASSERT_TRUE(client.started());
    }

    // Opens the window for the contact, as the e-mail component does, and runs the steps
    // inside it; the result the entry handed back.
    std::wstring open(IABContact* contact, std::vector<DialogDriver::Step> steps, IDlgActions* on = nullptr) {
        // A test that opens the same dialog more than once passes its own; otherwise a new one is
        // made for this opening.
        ComPtr<IDlgActions> dialog = on ? ComPtr<IDlgActions>(on) : create_dialog();
        EXPECT_TRUE(dialog);
        // The function returns a value, so a fatal assertion is not possible here; a text that no
        // window would give back makes the caller's comparison fail too.
        if (!dialog) return L"(no dialog)";
        // Kept in the fixture, so that steps can look at the boxes during the opening and the test
        // can do so afterwards.
        driver = std::make_unique<DialogDriver>(std::move(steps));
        // A step that never comes true fails the test instead of holding it: the window
        // is closed by its frame once the time is up.
        const UINT_PTR limit = SetTimer(nullptr, 0, kTimeoutMs, &ActionsMatchUsers::time_up);
        // The call below takes the client as a plain IDispatch, so that interface is asked for
        // here.
        ComPtr<IDispatch> tolvo;
        client.tolvo().query(tolvo);
        Bstr result;
        EXPECT_HR(S_OK, dialog->OpenFindTolvoUser(contact, tolvo.get(), result.put()));
        // Stops the time limit once the opening has returned, because the callback would otherwise
        // close windows opened later. If the time was up already, the timer is gone and this call
        // just fails.
        KillTimer(nullptr, limit);
        EXPECT_TRUE(driver->finished());
        // The title belongs to the window that has closed; loaded() sets it again for the next
        // one.
        window_title.clear();
        return result.str();
    }

    // Waits for the window with the list loaded; remembers its title and the list view.
    DialogDriver::Step loaded(const std::wstring& title) {
        // The list and the title are stored for the steps that follow, most of which work on them,
        // so this step goes first. No rows yet means the list is still loading. The title is
        // captured by value, as the step runs after this function has returned.
        return [this, title] {
            HWND window = find_window(title);
            list = list_view(window);
            if (!list || ListView_GetItemCount(list) == 0) return false;
            window_title = title;
            return true;
        };
    }
    DialogDriver::Step click_row(const std::wstring& handle, UINT down = WM_LBUTTONDOWN) {
        // The row is looked up when the step runs and not when it is built, since rows can move or
        // arrive in between.
        return [this, handle, down] {
            const int row = row_of(list, handle);
            if (row < 0) return false;
            const POINT at = row_point(list, row);
            // Down and up are posted, not sent: a list view may wait inside its button-down
            // handling for the next mouse message, and a sent message would hold this step before
            // it had given the release.
            PostMessageW(list, down, MK_LBUTTON, MAKELPARAM(at.x, at.y));
            PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            return true;
        };
    }
    DialogDriver::Step double_click_row(const std::wstring& handle) {
        return [this, handle] {
            const int row = row_of(list, handle);
            if (row < 0) return false;
            const LPARAM at = MAKELPARAM(row_point(list, row).x, row_point(list, row).y);
            // This is the order in which the platform delivers a double click: the second press
            // arrives as the double-click message. The releases carry no button flag, because the
            // button is up by then.
            for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
                PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
            return true;
        };
    }
    // Waits until exactly that row is selected and OK follows it.
    DialogDriver::Step only_selected(const std::wstring& handle) {
        // The whole selection is compared, so a second selected row fails as well. OK is checked
        // in the same try, because it has to follow the selection.
        return [this, handle] {
            return selected(list) == std::vector<std::wstring>{handle} && ok_enabled(true)();
        };
    }
    DialogDriver::Step key(WPARAM code, wchar_t character) {
        // Plays one key stroke into the list: press, character and release. The focus is set
        // first, because the key is meant to act from within the list.
        return [this, code, character] {
            SetFocus(list);
            PostMessageW(list, WM_KEYDOWN, code, 1);
            PostMessageW(list, WM_CHAR, character, 1);
            // Bits 30 and 31 say that the key was down before and is now going up, as they do in a
            // real release; the low part is a repeat count of 1.
            PostMessageW(list, WM_KEYUP, code, 0xC0000001);
            return true;
        };
    }
    // Waits until the OK button is enabled (or disabled).
    DialogDriver::Step ok_enabled(bool enabled) {
        // A button that is not found gives false for both wanted states, so waiting for a disabled
        // OK cannot succeed on a missing one.
        return [this, enabled] {
            HWND ok = find_control(find_window(window_title), L"OK");
            return ok && (IsWindowEnabled(ok) != FALSE) == enabled;
        };
    }
    // Wraps a body that runs once and needs no waiting: the step counts as done whatever the body
    // finds, and its results are checked after the opening.
    DialogDriver::Step check(std::function<void()> body) {
        return [body] {
            body();
            return true;
        };
    }
    // Runs from the window's own message loop when the time is up. It must be static, as the timer
    // calls a plain function.
    static void CALLBACK time_up(HWND, UINT, UINT_PTR id, DWORD) {
        // A timer repeats until it is stopped, so this comes first to have the failure reported
        // only once.
        KillTimer(nullptr, id);
        ADD_FAILURE() << "the window's steps did not finish in time";
        for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            // Only visible windows of this process are closed, which includes a message box that
            // may still be open. Posting leaves the walk through the windows undisturbed, as they
            // are not destroyed until the loop handles the message.
            if (process == GetCurrentProcessId() && IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    // A command of the client's test channel that it carried out.
    bool sim(const std::wstring& command) {
        // No answer at all counts as a failure just like an answer that does not begin with "SIM
        // OK".
        const auto answer = client.process().Sim(command);
        return answer && answer->rfind(L"SIM OK", 0) == 0;
    }
    // The records grow over the whole test, so a test with several openings compares with the
    // number it had before.
    std::vector<std::wstring> searches() const {
        std::vector<std::wstring> out;
        for (const auto& action : client.actions())
            if (action.rfind(L"OPEN ADDAFRIEND", 0) == 0) out.push_back(action);
        return out;
    }

    ContactMaker maker;
    SimulatedClient client;
    std::unique_ptr<DialogDriver> driver;
    // Set by the first step of an opening and used by the steps after it.
    HWND list = nullptr;
    std::wstring window_title;
};

TEST_F(ActionsMatchUsers, TheListHidesHandlesWithAPlusOrAnOutlookPrefix) {
    ComPtr<IABContact> bob = maker.contact(L"Bob", L"", {}, {L"bob@example.com"});
    ASSERT_TRUE(bob);
    const std::wstring title = L"Find Tolvo name Bob";
    std::vector<std::wstring> shown;
    // The contacts are sent while the window is up. A plus sign anywhere hides a handle, as in
    // "bob+x", and so does the outlook prefix in either spelling. "my.outlook:eve" stays, because
    // the prefix does not stand at its start.
    EXPECT_EQ(L"", open(bob.get(), {loaded(title), [this] {
                                        return sim(L"SEND CONTROLS AUTH_CONTACTS_PROFILES "
                                                   L"alice.smith;Alice Smith;;;;ONLINE;Alice Smith;TRUE,"
                                                   L"+4930111222;Plus Number;;;;ONLINE;Plus Number;FALSE,"
                                                   L"bob+x;Bob Plus;;;;ONLINE;Bob Plus;FALSE,"
                                                   L"outlook:carl.x;Outlook Carl;;;;ONLINE;Outlook Carl;FALSE,"
                                                   L"OutLook:dora.x;Outlook Dora;;;;ONLINE;Outlook Dora;FALSE,"
                                                   L"my.outlook:eve;Eve Outlook;;;;ONLINE;Eve Outlook;FALSE,"
                                                   L"zoe.new;Zoe New;;;;ONLINE;Zoe New;FALSE");
                                    },
                                    [&] {
                                        // zoe.new is the last entry sent, so once it is listed the
                                        // ones before it have been dealt with too. The rows are
                                        // noted on each try, and the last try is the one that
                                        // counts.
                                        shown = handles(list);
                                        return row_of(list, L"zoe.new") >= 0;
                                    },
                                    press(title, L"Cancel")}));
    // Compared in sorted order, because the order of the rows is not what is tested here.
    EXPECT_EQ((std::vector<std::wstring>{L"alice.smith", L"my.outlook:eve", L"zoe.new"}),
              [&] {
                  auto sorted = shown;
                  std::sort(sorted.begin(), sorted.end());
                  return sorted;
              }());
}

TEST_F(ActionsMatchUsers, CancelGivesNothingAndFindSearchesTheFirstAddressOnlyWhenTheClientLetsIt) {
    // Two addresses, to see that only the first is searched for, and blanks around the name, which
    // the title leaves out.
    ComPtr<IABContact> bob = maker.contact(L"  Bob Smith ", L"", {}, {L"a@example.com", L"b@example.com"});
    ASSERT_TRUE(bob);
    const std::wstring title = L"Find Tolvo name Bob Smith";
    // A client status other than 0 stops the search silently (Find, then Cancel, in order).
    ASSERT_TRUE(sim(L"STATUSVALUE 1"));
    // There is nothing to wait for after the search button, since no search is expected; the
    // Cancel press follows directly. Neither a box nor a record may appear.
    EXPECT_EQ(L"", open(bob.get(), {loaded(title), press(title, L"Search Tolvo..."), press(title, L"Cancel")}));
    EXPECT_TRUE(driver->boxes().empty());
    EXPECT_TRUE(searches().empty());

    ASSERT_TRUE(sim(L"STATUSVALUE 0"));
    // The client records the search in its own time, so the window is held open until the record
    // is there.
    EXPECT_EQ(L"", open(bob.get(), {loaded(title), press(title, L"Search Tolvo..."), [&] { return !searches().empty(); },
                                    press(title, L"Cancel")}));
    EXPECT_EQ((std::vector<std::wstring>{L"OPEN ADDAFRIEND \"a@example.com\""}), searches());
    Bstr stored;
    ASSERT_HR(S_OK, bob->get_TolvoName(stored.put()));
    // The search by itself gives the contact no client name.
    EXPECT_EQ(L"", stored.str());
}

TEST_F(ActionsMatchUsers, WithoutAddressOrNameFindIsDisabled) {
    ComPtr<IABContact> nobody = maker.contact(L"", L"");
    ASSERT_TRUE(nobody);
    // With an empty name the title ends with the blank that would have stood before it.
    const std::wstring title = L"Find Tolvo name ";
    bool find_enabled = true, only_key = false;
    const std::wstring result = open(nobody.get(), {loaded(title), check([&] {
                                                        HWND window = find_window(title);
                                                        HWND find = find_control(window, L"Search Tolvo...");
                                                        // A missing button counts as enabled, so the test
                                                        // fails if the button is not found at all.
                                                        find_enabled = !find || IsWindowEnabled(find);
                                                        // With nothing to search for, the caption ends after
                                                        // its fixed words.
                                                        only_key = find_control(window, L"Search Tolvo for") != nullptr;
                                                    }),
                                                    press(title, L"Cancel")});
    EXPECT_EQ(L"", result);
    EXPECT_FALSE(find_enabled);
    EXPECT_TRUE(only_key);
}

TEST_F(ActionsMatchUsers, TheComponentsFindUserActionOpensTheWindow) {
    ComPtr<IABContact> bob = maker.contact(L"Bob", L"", {}, {L"bob@example.com"});
    ASSERT_TRUE(bob);
    const std::wstring title = L"Find Tolvo name Bob";
    // The component opens the window itself in this test, so the driver is made here and not by
    // open(), and no time limit runs. loaded() comes first, as the click needs the list it stores.
    DialogDriver answer({loaded(title), click_row(L"bob.jones"), ok_enabled(true), press(title, L"OK")});
    Bstr name;
    ASSERT_HR(S_OK, maker.tec()->TFindTolvoName(bob.get(), name.put()));
    EXPECT_TRUE(answer.finished());
    // The list shows the bare handle, while the name handed back carries the "tolvo:" scheme in
    // front.
    EXPECT_EQ(L"tolvo:bob.jones", name.str());
}

TEST_F(ActionsMatchUsers, AWindowUnloadedWhileTheListStillAttachesHearsNothingMore) {
    // The client leaves the list's request open, so no rows arrive.
    ASSERT_TRUE(sim(L"ATTACH POLICY PENDING"));
    ComPtr<IABContact> bob = maker.contact(L"Bob", L"tolvo:bob.jones");
    ASSERT_TRUE(bob);
    const std::wstring title = L"Change Tolvo Name Bob";
    // loaded() would wait for rows that do not come, so the first step asks only for the list
    // itself. Esc then closes the window while the request is still pending.
    const std::wstring result = open(bob.get(), {[&] {
                                                     list = list_view(find_window(title));
                                                     return list != nullptr;
                                                 },
                                                 key(VK_ESCAPE, 0x1B)});
    EXPECT_EQ(L"", result);
    EXPECT_TRUE(gone(title));
    // The answer is given only after the window has gone, which is the case under test.
    ASSERT_TRUE(sim(L"ATTACH AUTHORIZE"));
    // Once the client has answered a later command, its answers to the pending peer went
    // out; whatever of them reached this thread is handled, and nothing of the window is left.
    ASSERT_TRUE(sim(L"GET PEERS"));
    MSG msg;
    // No window's loop is running any more, so the test handles the waiting messages itself. A
    // null window takes those of the whole thread, including the ones for windows without a frame
    // on the screen.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_TRUE(gone(title));
}

// What the window shows for a contact, what it preselects, and what Find hands the client.
TEST_F(ActionsMatchUsers, CaptionsPreselectionAndSearchFollowTheContact) {
    // One row per contact: the first fields say how it is made, the others what the window and the
    // client have to show for it. An empty preselected handle stands for no selection.
    struct Case {
        const wchar_t* what;
        const wchar_t* full_name;
        const wchar_t* tolvo_name;
        std::vector<std::wstring> emails;
        const wchar_t* title;
        const wchar_t* header;
        const wchar_t* explanation;
        const wchar_t* search_for;
        const wchar_t* preselected;  // the handle of the row selected once the list has loaded
        const wchar_t* searched;     // what the client's add-contact search received
    };
    const Case cases[] = {
        {L"no client name, two addresses", L"  Bob Smith ", L"", {L"a@example.com", L"b@example.com"},
         L"Find Tolvo name Bob Smith", L"Find Tolvo name", L"Select Bob Smith's Tolvo name from your Tolvo contacts:",
         L"Search Tolvo for a@example.com", L"", L"OPEN ADDAFRIEND \"a@example.com\""},
        {L"no address: the name as stored", L"  Bob Smith ", L"", {}, L"Find Tolvo name Bob Smith", L"Find Tolvo name",
         L"Select Bob Smith's Tolvo name from your Tolvo contacts:", L"Search Tolvo for   Bob Smith ", L"",
         L"OPEN ADDAFRIEND \"  Bob Smith \""},
        {L"a client name the list holds", L"Bob Jones", L"tolvo:bob.jones", {L"bob@example.com"},
         L"Change Tolvo Name Bob Jones", L"Change Tolvo Name", L"Select Bob Jones's Tolvo name from your Tolvo contacts:",
         L"Search Tolvo for bob@example.com", L"bob.jones", L"OPEN ADDAFRIEND \"bob@example.com\""},
    };
    // The cases share one client and therefore one list of searches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t searched_before = searches().size();
        ComPtr<IABContact> contact = maker.contact(c.full_name, c.tolvo_name, {}, c.emails);
        ASSERT_TRUE(contact);
        std::wstring title;
        std::vector<std::wstring> missing, chosen_rows;
        COLORREF chosen_colour = CLR_INVALID, other_colour = CLR_INVALID;
        // Starts as true, so that the cases expecting a disabled button fail if the step did not
        // run.
        bool ok_on = true;
        const std::wstring result = open(
            contact.get(),
            {loaded(c.title),
             [&] {
                 // An empty text has its end mark as first character, so this is true only when a
                 // row is expected to be selected. Then the step waits for the selection, because
                 // it may arrive later than the rows.
                 if (*c.preselected) {
                     if (!only_selected(c.preselected)()) return false;
                     const int row = row_of(list, c.preselected);
                     // The colours have to be taken while the window is open, and only after the
                     // selection is there.
                     chosen_colour = row_colour(list, row);
                     // Any row other than the chosen one will do: row 1 if row 0 is chosen,
                     // otherwise row 0.
                     other_colour = row_colour(list, row == 0 ? 1 : 0);
                 }
                 HWND window = find_window(c.title);
                 title = full_title(window);
                 // Captions that are not found are gathered, so that a failure names them together
                 // and not just the first.
                 for (const wchar_t* caption : {c.header, c.explanation, c.search_for})
                     if (!find_control(window, caption)) missing.push_back(caption);
                 // Read again after the wait, so that for a contact without a client name an
                 // unexpected selection would show.
                 chosen_rows = selected(list);
                 HWND ok = find_control(window, L"OK");
                 ok_on = ok && IsWindowEnabled(ok);
                 return true;
             },
             press(c.title, L"Search Tolvo..."), [&] { return searches().size() > searched_before; },
             press(c.title, L"Cancel")});
        EXPECT_EQ(L"", result);
        EXPECT_EQ(c.title, title);
        EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
        if (*c.preselected) {
            EXPECT_EQ(std::vector<std::wstring>{c.preselected}, chosen_rows);
            EXPECT_TRUE(ok_on);
            // The selected row has its own light blue on the screen and the row compared with it
            // stays white.
            EXPECT_EQ(RGB(132, 192, 252), chosen_colour);
            EXPECT_EQ(RGB(255, 255, 255), other_colour);
        } else {
            EXPECT_TRUE(chosen_rows.empty());
            EXPECT_FALSE(ok_on);
        }
        const auto all = searches();
        // Exactly one more than before: one press of the button gives one search.
        ASSERT_EQ(searched_before + 1, all.size());
        EXPECT_EQ(c.searched, all.back());
        Bstr stored;
        ASSERT_HR(S_OK, contact->get_TolvoName(stored.put()));
        // The window was left with Cancel, so the contact keeps the name it was made with, whether
        // a search ran or not.
        EXPECT_EQ(c.tolvo_name, stored.str());
    }
}

// The ways the window ends for a contact whose client name the list preselects: the name
// handed back, the name the contact holds afterwards, and the error reports shown.
TEST_F(ActionsMatchUsers, EachWayOfClosingGivesItsName) {
    const std::wstring title = L"Change Tolvo Name Bob Jones";
    // The name handed back and the name the contact holds are separate fields, because Esc hands
    // back nothing while the contact keeps its name.
    struct Case {
        const wchar_t* what;
        std::vector<DialogDriver::Step> steps;  // after the preselection
        const wchar_t* result;
        const wchar_t* stored;
        bool reported;
    };
    // Return and OK store the chosen row. Esc gives an empty result, whereas the frame's close box
    // gives the name the contact already had, even with another row selected. The refused handle
    // ends like the close box, but with a report. The steps capture this and so reach the list and
    // the driver as they are when they run.
    const Case cases[] = {
        {L"OK on the preselected row", {press(title, L"OK")}, L"tolvo:bob.jones", L"tolvo:bob.jones", false},
        {L"OK on another row", {click_row(L"alice.smith"), only_selected(L"alice.smith"), press(title, L"OK")},
         L"tolvo:alice.smith", L"tolvo:alice.smith", false},
        {L"Return in the list acts as OK",
         {click_row(L"alice.smith"), only_selected(L"alice.smith"), key(VK_RETURN, L'\r')}, L"tolvo:alice.smith",
         L"tolvo:alice.smith", false},
        {L"Esc in the list acts as Cancel",
         {click_row(L"alice.smith"), only_selected(L"alice.smith"), key(VK_ESCAPE, 0x1B)}, L"", L"tolvo:bob.jones",
         false},
        {L"a double click only selects",
         {double_click_row(L"alice.smith"), only_selected(L"alice.smith"), press(title, L"Cancel")}, L"",
         L"tolvo:bob.jones", false},
        {L"closed by the frame", {click_row(L"alice.smith"), only_selected(L"alice.smith"), close_window(title)},
         L"tolvo:bob.jones", L"tolvo:bob.jones", false},
        {L"a handle the component refuses",
         {[this] {
              // The new list still holds bob.jones and adds ann#x, the handle to be refused. The
              // next step waits for that row, since the list changes some time after the client
              // has answered.
              return sim(L"SEND CONTROLS AUTH_CONTACTS_PROFILES "
                         L"bob.jones;Bob Jones;;;;AWAY;Bob;TRUE,ann#x;Ann Hash;;;;ONLINE;Ann;FALSE");
          },
          [this] { return row_of(list, L"ann#x") >= 0; }, click_row(L"ann#x"), only_selected(L"ann#x"),
          press(title, L"OK"), [this] { return !driver->boxes().empty(); }},
         L"tolvo:bob.jones", L"tolvo:bob.jones", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh contact for each case, because OK changes the name it holds.
        ComPtr<IABContact> bob = maker.contact(L"Bob Jones", L"tolvo:bob.jones");
        ASSERT_TRUE(bob);
        // The cases start from the same state: the list is loaded and the contact's own row is the
        // one selected. A click made earlier could be undone by the preselection.
        std::vector<DialogDriver::Step> steps{loaded(title), only_selected(L"bob.jones")};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(c.result, open(bob.get(), std::move(steps)));
        EXPECT_TRUE(gone(title));
        Bstr stored;
        ASSERT_HR(S_OK, bob->get_TolvoName(stored.put()));
        EXPECT_EQ(c.stored, stored.str());
        if (c.reported) {
            // A fatal check, since the next line reads the first box.
            ASSERT_EQ(1u, driver->boxes().size());
            EXPECT_NE(std::wstring::npos, driver->boxes()[0].second.find(L"cmdOK_Click"));
        } else {
            EXPECT_TRUE(driver->boxes().empty());
        }
    }
}

// A second opening shows its own contact's captions and preselection: once the first has
// closed, and while the first is still shown (the window is loaded already).
TEST_F(ActionsMatchUsers, ASecondOpeningShowsTheSecondContact) {
    // One dialog serves all the openings below, so whatever a first opening leaves in it would
    // show in the next.
    ComPtr<IDlgActions> dialog = create_dialog();
    ASSERT_TRUE(dialog);
    ComPtr<IABContact> bob = maker.contact(L"Bob Jones", L"tolvo:bob.jones");
    ComPtr<IABContact> alice = maker.contact(L"Alice Smith", L"tolvo:alice.smith");
    ASSERT_TRUE(bob && alice);
    const std::wstring bob_title = L"Change Tolvo Name Bob Jones", alice_title = L"Change Tolvo Name Alice Smith";
    // Alice's caption has to be there and Bob's must be gone; looking only for hers would miss a
    // leftover of the first opening.
    const auto shows_alice = [this](const std::wstring& title) {
        HWND window = find_window(title);
        return find_control(window, L"Select Alice Smith's Tolvo name from your Tolvo contacts:") != nullptr &&
               find_control(window, L"Select Bob Jones's Tolvo name from your Tolvo contacts:") == nullptr;
    };
    // The first part opens the window one after the other: Bob's is cancelled and closed before
    // Alice's is opened.
    EXPECT_EQ(L"", open(bob.get(), {loaded(bob_title), only_selected(L"bob.jones"), press(bob_title, L"Cancel")},
                        dialog.get()));
    bool explained = false;
    EXPECT_EQ(L"tolvo:alice.smith",
              open(alice.get(),
                   {loaded(alice_title), only_selected(L"alice.smith"), check([&] { explained = shows_alice(alice_title); }),
                    press(alice_title, L"OK")},
                   dialog.get()));
    EXPECT_TRUE(explained);

    // The second opening arrives through the first one's message loop.
    std::wstring nested_result = L"(not opened)";
    bool nested_explained = false;
    std::vector<std::wstring> nested_selection;
    // Runs as a step of the first opening. It does not use open(), which would replace the driver
    // that is carrying out this very step, so it has a driver of its own. It also keeps its own
    // list handle and leaves the fixture's alone.
    const auto second = [&] {
        HWND nested_list = nullptr;
        DialogDriver nested({[&] {
                                 nested_list = list_view(find_window(alice_title));
                                 // The selection is awaited and not only the window, because the
                                 // preselected row may change after the new captions are shown.
                                 return nested_list && selected(nested_list) == std::vector<std::wstring>{L"alice.smith"};
                             },
                             [&] {
                                 nested_explained = shows_alice(alice_title);
                                 nested_selection = selected(nested_list);
                                 return true;
                             },
                             press(alice_title, L"OK")});
        ComPtr<IDispatch> tolvo;
        client.tolvo().query(tolvo);
        Bstr name;
        // Returns only when the nested window has closed, so the step of the first opening is
        // finished after that.
        EXPECT_HR(S_OK, dialog->OpenFindTolvoUser(alice.get(), tolvo.get(), name.put()));
        EXPECT_TRUE(nested.finished());
        nested_result = name.str();
    };
    // The first opening ends with the second: the library's windows are unloaded after each.
    EXPECT_EQ(L"", open(bob.get(), {loaded(bob_title), only_selected(L"bob.jones"), check(second)}, dialog.get()));
    // OK in the second opening gives Alice's name, while the first one, closed without a choice of
    // its own, gives an empty result.
    EXPECT_EQ(L"tolvo:alice.smith", nested_result);
    EXPECT_TRUE(nested_explained);
    EXPECT_EQ(std::vector<std::wstring>{L"alice.smith"}, nested_selection);
    EXPECT_TRUE(gone(bob_title));
    EXPECT_TRUE(gone(alice_title));
}

// The background picture is stretched over the whole window, the three panels lie on it
// and every control lies on top of both; each shows its own colour.
TEST_F(ActionsMatchUsers, TheBackgroundAndThePanelsLieBelowTheControls) {
    ComPtr<IABContact> bob = maker.contact(L"Bob", L"", {}, {L"bob@example.com"});
    ASSERT_TRUE(bob);
    const std::wstring title = L"Find Tolvo name Bob";
    RECT client{}, image_area{};
    // The panels and the picture are listed by their class, and any other child counts as a
    // control.
    std::vector<std::wstring> order;  // the form's children from the top of the z-order down
    COLORREF top = CLR_INVALID, bottom = CLR_INVALID, panel = CLR_INVALID;
    EXPECT_EQ(L"", open(bob.get(), {loaded(title), check([&] {
                                        HWND window = find_window(title);
                                        GetClientRect(window, &client);
                                        HWND image = nullptr, last_panel = nullptr;
                                        // The first child is the topmost one, and each next one
                                        // lies below it.
                                        for (HWND child = GetWindow(window, GW_CHILD); child;
                                             child = GetWindow(child, GW_HWNDNEXT)) {
                                            wchar_t name[64] = {};
                                            GetClassNameW(child, name, 64);
                                            const std::wstring kind = name;
                                            if (kind == kBackImageClass) image = child;
                                            // The last match stays, so this ends up as the lowest
                                            // of the panels.
                                            if (kind == L"TolvoKitFrame") last_panel = child;
                                            order.push_back(kind == kBackImageClass || kind == L"TolvoKitFrame"
                                                                ? kind
                                                                : L"control");
                                        }
                                        // Inside this body a failed assertion leaves only the
                                        // body, so the Cancel press still follows and the window
                                        // is closed.
                                        ASSERT_TRUE(image && last_panel);
                                        GetClientRect(image, &image_area);
                                        // Has pending paint of the window and its children done at
                                        // once, before pixels are read from the screen.
                                        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                                        HDC dc = GetDC(image);
                                        // Two pixels in from the edges, at the top and at the
                                        // bottom, to tell a picture stretched over the full height
                                        // from one that ends earlier.
                                        top = GetPixel(dc, 2, 2);
                                        bottom = GetPixel(dc, 2, image_area.bottom - 2);
                                        ReleaseDC(image, dc);
                                        RECT inside{};
                                        GetClientRect(last_panel, &inside);
                                        dc = GetDC(last_panel);
                                        // A place near the lower right corner of the panel, where
                                        // its own colour should show.
                                        panel = GetPixel(dc, inside.right - 4, inside.bottom - 4);
                                        ReleaseDC(last_panel, dc);
                                    }),
                                    press(title, L"Cancel")}));
    // The picture's area has the same width and height as the window's client area.
    EXPECT_EQ(client.right, image_area.right);
    EXPECT_EQ(client.bottom, image_area.bottom);
    // The last four places belong to the three panels and the picture at the very bottom, the rest
    // to the controls: 20 children give 16 controls. The test for fewer than four is needed
    // because the unsigned subtraction would wrap to a huge number.
    std::vector<std::wstring> expected(order.size() >= 4 ? order.size() - 4 : 0, L"control");
    for (const wchar_t* kind : {L"TolvoKitFrame", L"TolvoKitFrame", L"TolvoKitFrame", kBackImageClass})
        expected.push_back(kind);
    EXPECT_EQ(expected, order);
    EXPECT_EQ(kBackPictureTop, top);
    EXPECT_EQ(kBackPictureBottom, bottom);
    EXPECT_EQ(RGB(255, 255, 255), panel);
}

}  // namespace
}  // namespace dlgactions_testing
