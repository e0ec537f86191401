// The list's tool tips through the real pointer: each row's tip is asked for with the
// pointer over the row, as the view's tool tip does when the user rests it there.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "contactsx/controls/tests/list_fixture.h"

namespace TCX {
namespace {

using testing::ListHost;
using testing::LoadedList;
using testing::PumpUntil;

TEST_F(LoadedList, ToolTipsNameTheRowsContactAndSkipLongTexts) {
    // The view's tool tip: the one whose tool is the view.
    struct Search {
        HWND list;
        HWND tip = nullptr;
    } search{list};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL CALLBACK {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            TTTOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            if (wcscmp(name, TOOLTIPS_CLASSW) == 0 && SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) &&
                tool.hwnd == s->list)
                s->tip = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    HWND tip = search.tip;
    ASSERT_TRUE(tip);
    auto request = [&](int row, bool wide) {
        POINT at = RowPoint(row);
        ClientToScreen(list, &at);
        SetCursorPos(at.x, at.y);
        if (wide) {
            NMTTDISPINFOW info{};
            info.hdr = {tip, 1, TTN_GETDISPINFOW};
            SendMessageW(list, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&info));
            return std::wstring(info.lpszText ? info.lpszText : L"");
        }
        NMTTDISPINFOA info{};
        info.hdr = {tip, 1, TTN_GETDISPINFOA};
        SendMessageW(list, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&info));
        const std::string text = info.lpszText ? info.lpszText : "";
        return std::wstring(text.begin(), text.end());
    };
    EXPECT_EQ(L"Alice (alice.smith ) - ONLINE", request(Row(L"alice.smith"), true));
    EXPECT_EQ(L"Alice (alice.smith ) - ONLINE", request(Row(L"alice.smith"), false));
    EXPECT_EQ(L"Office Munich (+4989123456 ) - TOLVOOUT", request(Row(L"+4989123456"), true));
    // A friend whose name is its handle: no handle in brackets.
    Sim(L"FRIEND ADD zed.zero ONLINESTATUS=ONLINE");
    ASSERT_TRUE(PumpUntil([&] { return Row(L"zed.zero") >= 0; }));
    EXPECT_EQ(L"zed.zero - ONLINE", request(Row(L"zed.zero"), true));

    // A name that makes the tip 80 characters or more: no tip, in both forms.
    Sim(L"USER bob.jones DISPLAYNAME " + std::wstring(60, L'B'));
    ASSERT_TRUE(PumpUntil([&] {
        const int bob = Row(L"bob.jones");
        return bob >= 0 && ListHost::Column(list, 3)[static_cast<size_t>(bob)].size() == 60;
    }));
    EXPECT_EQ(L"", request(Row(L"bob.jones"), true));
    EXPECT_EQ(L"", request(Row(L"bob.jones"), false));
}

}  // namespace
}  // namespace TCX
