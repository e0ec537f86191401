// The list control's web pages against the simulated client: the tell-a-friend button and
// the balance link open their addresses through the shell (recorded through the prefix's
// https handler), on the configured base and with the client's parts encoded.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "contactsx/controls/tests/list_fixture.h"
#include "kit/win/registry.h"
#include "sim/shell/testing/shell_recorder.h"

namespace TCX {
namespace {

using testing::LoadedList;
using testing::PumpUntil;
using testing::PumpWaiting;

// The L prefix on the first, empty piece makes the whole joined literal wide, although the
// directory macro and the tail are narrow.
const std::wstring kShellRecorder = L"" TOLVO_BINARY_DIR "/bin/tolvo-shell-recorder.exe";
const wchar_t kSettings[] = L"Software\\Tolvo\\ContactsX";
const std::wstring kWebUi = L"https://web.example.com/ui";

class ListWebPages : public LoadedList {
protected:
    void SetUp() override {
        // The addresses are written before the base set-up runs, so whatever it creates finds them
        // already in the registry. The two values differ, and the tests expect only the second as
        // the base.
        auto key = kit::win::create_key(HKEY_CURRENT_USER, kSettings);
        kit::win::set_string(key.get(), L"WebAddress", L"https://www.example.com");
        kit::win::set_string(key.get(), L"WebUIAddress", kWebUi);
        LoadedList::SetUp();
    }
    // The whole key goes, so the addresses do not reach a later test through the user's registry.
    void TearDown() override { kit::win::delete_tree(HKEY_CURRENT_USER, kSettings); }

    HWND Control() const { return site->control_window(); }
    HWND Link() const { return GetDlgItem(Control(), 1130); }
    // The point is in the window's client coordinates. Both messages are queued before either is
    // handled, so a handler that waits for the release inside the press finds it there.
    void Press(HWND window, POINT at) {
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpWaiting();
    }
    void PressLink() {
        RECT rect{};
        GetClientRect(Link(), &rect);
        Press(Link(), POINT{rect.right / 2, rect.bottom / 2});
    }
    // The buffer holds 127 characters and the terminator; a longer text would come back cut.
    std::wstring LinkText() const {
        wchar_t text[128] = {};
        GetWindowTextW(Link(), text, 128);
        return text;
    }

    // As a member it is built before SetUp and destroyed after TearDown. A constructor cannot use
    // ASSERT, so each test checks ready() first.
    tolvo::testing::ShellOpenRecorder shell{tolvo::testing::WindowsPath(kShellRecorder), L"https"};
};

TEST_F(ListWebPages, TellAFriendAndTheBalanceLinkOpenTheirPagesOnTheBase) {
    ASSERT_TRUE(shell.ready());
    HWND toolbar = GetDlgItem(GetDlgItem(Control(), 59396), 2258);
    RECT button{};
    // TB_GETITEMRECT wants a position, not a command, hence the lookup first. The rectangle is in
    // the toolbar's client coordinates, which is what Press takes.
    SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(SendMessageW(toolbar, TB_COMMANDTOINDEX, 2032, 0)),
                 reinterpret_cast<LPARAM>(&button));
    Press(toolbar, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    ASSERT_TRUE(shell.WaitForOpens(1, 20000));
    EXPECT_EQ(kWebUi + L"/5.1.0.100/en/telltofriend/tolvo.user", shell.Opened()[0]);

    Sim(L"BALANCE 3.10 GBP");
    ASSERT_TRUE(PumpUntil([&] { return LinkText() == L"3.10 GBP"; }));
    PressLink();
    // The recorder counts from the start of the test, so the second page is the second open and
    // sits at index 1.
    ASSERT_TRUE(shell.WaitForOpens(2, 20000));
    EXPECT_EQ(kWebUi + L"/5.1.0.100/en/store-tolvoout/tolvo.user", shell.Opened()[1]);
}

TEST_F(ListWebPages, HostileLanguageAndHandleStayEncodedInsideTheirParts) {
    ASSERT_TRUE(shell.ready());
    // Lines a client might send and the simulated one never makes up.
    Sim(L"SEND CONTROLS UI_LANGUAGE e\"n?#%../x");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(testing::kAppConnected) > 0; }));
    Sim(L"SEND CONTROLS CURRENTUSERHANDLE a\"b?c#d%../e");
    Sim(L"BALANCE 1 EUR");
    // The balance is sent last, so its text on the link tells that the language and the handle
    // before it have been handled.
    ASSERT_TRUE(PumpUntil([&] { return LinkText() == L"1 EUR"; }));
    PressLink();
    ASSERT_TRUE(shell.WaitForOpens(1, 20000));
    // In the language the quote becomes %22, the question mark %3F, the hash %23, the percent sign
    // %25 and the slash %2F, while the dots stay. Left raw, the question mark would start a query,
    // the hash a fragment, and the slash would add a path level.
    EXPECT_EQ(kWebUi + L"/5.1.0.100/e%22n%3F%23%25..%2Fx/store-tolvoout/a%22b%3Fc%23d%25..%2Fe", shell.Opened()[0]);
}

}  // namespace
}  // namespace TCX
