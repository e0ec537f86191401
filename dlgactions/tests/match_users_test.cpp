// The match-user window as the e-mail component opens it, with the contacts control's
// list on it attached to the simulated client in its own process: a row picked with the
// mouse and OK, Cancel, Esc as a real key, the search that reaches the client (read back
// from the client's records), and a window that goes while its list still attaches.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dlgactions/tests/actions_fixture.h"
#include "dlgactions/tests/contacts_fixture.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"

namespace dlgactions_testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

constexpr int kHandleColumn = 2;  // after the status column: display name, then handle

BOOL CALLBACK find_list_view(HWND child, LPARAM data) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (_wcsicmp(name, WC_LISTVIEWW) != 0) return TRUE;
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
}

HWND list_view(HWND window) {
    HWND found = nullptr;
    if (window) EnumChildWindows(window, find_list_view, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<std::wstring> handles(HWND list) {
    std::vector<std::wstring> out;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        wchar_t text[256] = {};
        ListView_GetItemText(list, row, kHandleColumn, text, 256);
        out.push_back(text);
    }
    return out;
}

int row_of(HWND list, const std::wstring& handle) {
    const auto all = handles(list);
    const auto at = std::find(all.begin(), all.end(), handle);
    return at == all.end() ? -1 : static_cast<int>(at - all.begin());
}

POINT row_point(HWND list, int row) {
    RECT rect{};
    ListView_GetItemRect(list, row, &rect, LVIR_BOUNDS);
    return POINT{rect.left + 40, (rect.top + rect.bottom) / 2};
}

class ActionsMatchUsers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(maker.ready());
        ASSERT_TRUE(client.started());
    }

    // Opens the window for the contact, as the e-mail component does, and runs the steps
    // inside it; the result the entry handed back.
    std::wstring open(IABContact* contact, std::vector<DialogDriver::Step> steps) {
        ComPtr<IDlgActions> dialog = create_dialog();
        EXPECT_TRUE(dialog);
        if (!dialog) return L"(no dialog)";
        driver = std::make_unique<DialogDriver>(std::move(steps));
        // A step that never comes true fails the test instead of holding it: the window
        // is closed by its frame once the time is up.
        const UINT_PTR limit = SetTimer(nullptr, 0, kTimeoutMs, &ActionsMatchUsers::time_up);
        ComPtr<IDispatch> tolvo;
        client.tolvo().query(tolvo);
        Bstr result;
        EXPECT_HR(S_OK, dialog->OpenFindTolvoUser(contact, tolvo.get(), result.put()));
        KillTimer(nullptr, limit);
        EXPECT_TRUE(driver->finished());
        window_title.clear();
        return result.str();
    }

    // Waits for the window with the list loaded; remembers its title and the list view.
    DialogDriver::Step loaded(const std::wstring& title) {
        return [this, title] {
            HWND window = find_window(title);
            list = list_view(window);
            if (!list || ListView_GetItemCount(list) == 0) return false;
            window_title = title;
            return true;
        };
    }
    DialogDriver::Step click_row(const std::wstring& handle, UINT down = WM_LBUTTONDOWN) {
        return [this, handle, down] {
            const int row = row_of(list, handle);
            if (row < 0) return false;
            const POINT at = row_point(list, row);
            PostMessageW(list, down, MK_LBUTTON, MAKELPARAM(at.x, at.y));
            PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            return true;
        };
    }
    DialogDriver::Step key(WPARAM code, wchar_t character) {
        return [this, code, character] {
            SetFocus(list);
            PostMessageW(list, WM_KEYDOWN, code, 1);
            PostMessageW(list, WM_CHAR, character, 1);
            PostMessageW(list, WM_KEYUP, code, 0xC0000001);
            return true;
        };
    }
    // Waits until the OK button is enabled (or disabled).
    DialogDriver::Step ok_enabled(bool enabled) {
        return [this, enabled] {
            HWND ok = find_control(find_window(window_title), L"OK");
            return ok && (IsWindowEnabled(ok) != FALSE) == enabled;
        };
    }
    DialogDriver::Step check(std::function<void()> body) {
        return [body] {
            body();
            return true;
        };
    }
    static void CALLBACK time_up(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        ADD_FAILURE() << "the window's steps did not finish in time";
        for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    // A command of the client's test channel that it carried out.
    bool sim(const std::wstring& command) {
        const auto answer = client.process().Sim(command);
        return answer && answer->rfind(L"SIM OK", 0) == 0;
    }
    std::vector<std::wstring> searches() const {
        std::vector<std::wstring> out;
        for (const auto& action : client.actions())
            if (action.rfind(L"OPEN ADDAFRIEND", 0) == 0) out.push_back(action);
        return out;
    }

    ContactMaker maker;
    SimulatedClient client;
    std::unique_ptr<DialogDriver> driver;
    HWND list = nullptr;
    std::wstring window_title;
};

TEST_F(ActionsMatchUsers, TheListHidesHandlesWithAPlusOrAnOutlookPrefix) {
    ComPtr<IABContact> bob = maker.contact(L"Bob", L"", {}, {L"bob@example.com"});
    ASSERT_TRUE(bob);
    const std::wstring title = L"Find Tolvo name Bob";
    std::vector<std::wstring> shown;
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
                                        shown = handles(list);
                                        return row_of(list, L"zoe.new") >= 0;
                                    },
                                    press(title, L"Cancel")}));
    EXPECT_EQ((std::vector<std::wstring>{L"alice.smith", L"my.outlook:eve", L"zoe.new"}),
              [&] {
                  auto sorted = shown;
                  std::sort(sorted.begin(), sorted.end());
                  return sorted;
              }());
}

TEST_F(ActionsMatchUsers, CancelGivesNothingAndFindSearchesTheFirstAddressOnlyWhenTheClientLetsIt) {
    ComPtr<IABContact> bob = maker.contact(L"  Bob Smith ", L"", {}, {L"a@example.com", L"b@example.com"});
    ASSERT_TRUE(bob);
    const std::wstring title = L"Find Tolvo name Bob Smith";
    // A client status other than 0 stops the search silently (Find, then Cancel, in order).
    ASSERT_TRUE(sim(L"STATUSVALUE 1"));
    EXPECT_EQ(L"", open(bob.get(), {loaded(title), press(title, L"Search Tolvo..."), press(title, L"Cancel")}));
    EXPECT_TRUE(driver->boxes().empty());
    EXPECT_TRUE(searches().empty());

    ASSERT_TRUE(sim(L"STATUSVALUE 0"));
    EXPECT_EQ(L"", open(bob.get(), {loaded(title), press(title, L"Search Tolvo..."), [&] { return !searches().empty(); },
                                    press(title, L"Cancel")}));
    EXPECT_EQ((std::vector<std::wstring>{L"OPEN ADDAFRIEND \"a@example.com\""}), searches());
    Bstr stored;
    ASSERT_HR(S_OK, bob->get_TolvoName(stored.put()));
    EXPECT_EQ(L"", stored.str());
}

TEST_F(ActionsMatchUsers, WithoutAddressOrNameFindIsDisabled) {
    ComPtr<IABContact> nobody = maker.contact(L"", L"");
    ASSERT_TRUE(nobody);
    const std::wstring title = L"Find Tolvo name ";
    bool find_enabled = true, only_key = false;
    const std::wstring result = open(nobody.get(), {loaded(title), check([&] {
                                                        HWND window = find_window(title);
                                                        HWND find = find_control(window, L"Search Tolvo...");
                                                        find_enabled = !find || IsWindowEnabled(find);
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
    DialogDriver answer({loaded(title), click_row(L"bob.jones"), ok_enabled(true), press(title, L"OK")});
    Bstr name;
    ASSERT_HR(S_OK, maker.tec()->TFindTolvoName(bob.get(), name.put()));
    EXPECT_TRUE(answer.finished());
    EXPECT_EQ(L"tolvo:bob.jones", name.str());
}

TEST_F(ActionsMatchUsers, AWindowUnloadedWhileTheListStillAttachesHearsNothingMore) {
    ASSERT_TRUE(sim(L"ATTACH POLICY PENDING"));
    ComPtr<IABContact> bob = maker.contact(L"Bob", L"tolvo:bob.jones");
    ASSERT_TRUE(bob);
    const std::wstring title = L"Change Tolvo Name Bob";
    const std::wstring result = open(bob.get(), {[&] {
                                                     list = list_view(find_window(title));
                                                     return list != nullptr;
                                                 },
                                                 key(VK_ESCAPE, 0x1B)});
    EXPECT_EQ(L"", result);
    EXPECT_TRUE(gone(title));
    ASSERT_TRUE(sim(L"ATTACH AUTHORIZE"));
    // Once the client has answered a later command, its answers to the pending peer went
    // out; whatever of them reached this thread is handled, and nothing of the window is left.
    ASSERT_TRUE(sim(L"GET PEERS"));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_TRUE(gone(title));
}

}  // namespace
}  // namespace dlgactions_testing
