// The list control's context menu and custom actions against the simulated client: the
// menu opened by a right click on a row, read and chosen through its real window while the
// control tracks it, what the host hears (OnCustomEvent) and what the client started.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contactsx/controls/tests/list_fixture.h"
#include "contactsx/controls/tests/table_translator.h"

namespace TCX {
namespace {

using kit::com::Bstr;
using testing::LoadedList;
using testing::PumpUntil;
using testing::PumpWaiting;
using namespace testing::events;

constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU

// One entry of a shown menu: its command (0 for a separator, -1 for a submenu), whether it
// is grey, and the entries of its submenu.
struct Entry {
    int command;
    bool grey;
    std::vector<int> submenu;
    bool operator==(const Entry& other) const {
        return command == other.command && grey == other.grey && submenu == other.submenu;
    }
};

void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.command << (entry.grey ? " grey" : "");
    if (!entry.submenu.empty()) *out << " " << ::testing::PrintToString(entry.submenu);
}

std::vector<Entry> Read(HMENU menu) {
    std::vector<Entry> entries;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        Entry entry{static_cast<int>(GetMenuItemID(menu, i)), (state & MF_GRAYED) != 0, {}};
        if (state & MF_SEPARATOR) entry.command = 0;
        if (HMENU sub = GetSubMenu(menu, i)) {
            entry.command = -1;
            for (int k = 0; k < GetMenuItemCount(sub); ++k) entry.submenu.push_back(static_cast<int>(GetMenuItemID(sub, k)));
        }
        entries.push_back(entry);
    }
    return entries;
}

HWND ShownMenuWindow() {
    HWND window = FindWindowW(L"#32768", nullptr);
    return window && IsWindowVisible(window) ? window : nullptr;
}

// What a shown menu held.
struct Shown {
    bool seen = false;
    std::vector<Entry> entries;
};

// While it lives, a thread timer waits for the popup menu the code under test tracks, reads
// it and runs the steps on its window, one per tick, each typing the keys it returns (the
// key 0: the step runs again).
class MenuAnswer {
public:
    using Step = std::function<std::vector<WPARAM>(HWND window, HMENU menu)>;
    explicit MenuAnswer(std::vector<Step> steps) : steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 30, &MenuAnswer::Tick);
    }
    ~MenuAnswer() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;

    Shown shown;
    bool Done() const { return shown.seen && next_ == steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        MenuAnswer* self = current_;
        if (!self || self->next_ == self->steps_.size()) return;
        HWND window = ShownMenuWindow();
        if (!window) return;
        // The menu window outlives a closed menu for a moment: only a live menu counts.
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, kGetMenu, 0, 0));
        if (!menu || !IsMenu(menu) || GetMenuItemCount(menu) <= 0) return;
        // The first menu seen is the top one; a submenu's window may be found later.
        if (!self->shown.seen) {
            self->shown.seen = true;
            self->shown.entries = Read(menu);
            self->top_ = menu;
        }
        if (!IsMenu(self->top_)) return;
        const auto keys = self->steps_[self->next_++](window, self->top_);
        // A step that returns the key 0 runs again at the next tick.
        if (keys.size() == 1 && keys.front() == 0) {
            --self->next_;
            return;
        }
        // Escape ends the menu; other keys are typed into the menu that holds the input.
        if (keys.size() == 1 && keys.front() == VK_ESCAPE) {
            EndMenu();
            return;
        }
        for (const WPARAM key : keys) PostMessageW(window, WM_KEYDOWN, key, 0);
    }

    static inline MenuAnswer* current_ = nullptr;
    std::vector<Step> steps_;
    HMENU top_ = nullptr;
    size_t next_ = 0;
    UINT_PTR timer_ = 0;
};

// Keys pressed in the menu.
MenuAnswer::Step Keys(std::vector<WPARAM> keys) {
    return [keys](HWND, HMENU) { return keys; };
}

// Down pressed until the entry at `position` (of the submenu at `sub`, once open) is selected.
MenuAnswer::Step Select(int position, int sub = -1) {
    return [position, sub](HWND window, HMENU top) {
        HMENU menu = sub >= 0 ? GetSubMenu(top, sub) : top;
        if (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_HILITE) return std::vector<WPARAM>{};
        PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
        return std::vector<WPARAM>{0};
    };
}

// The cursor over the entry at `position` of the shown menu and the mouse's move posted to
// the menu window under it.
MenuAnswer::Step Hover(int position) {
    return [position](HWND, HMENU top) {
        RECT rect{};
        GetMenuItemRect(nullptr, top, static_cast<UINT>(position), &rect);
        const POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        SetCursorPos(at.x, at.y);
        HWND under = WindowFromPoint(at);
        POINT local = at;
        ScreenToClient(under, &local);
        PostMessageW(under, WM_MOUSEMOVE, 0, MAKELPARAM(local.x, local.y));
        return std::vector<WPARAM>{};
    };
}

class ListMenu : public LoadedList {
protected:
    // A right click on the user's row; returns once the menu (if any) closed.
    void RightClick(const std::wstring& handle) {
        SetForegroundWindow(host.Form().handle());
        SetFocus(list);
        const POINT at = RowPoint(Row(handle));
        POINT screen = at;
        ClientToScreen(list, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpWaiting();
    }
    // Opens the menu on the user's row and presses the keys.
    Shown Open(const std::wstring& handle, std::vector<WPARAM> keys) {
        return Open(handle, std::vector<MenuAnswer::Step>{[keys](HWND, HMENU) { return keys; }});
    }
    Shown Open(const std::wstring& handle, std::vector<MenuAnswer::Step> steps) {
        PumpUntil([] { return !ShownMenuWindow(); }, 3000);
        MenuAnswer answer(std::move(steps));
        RightClick(handle);
        PumpUntil([&] { return answer.Done() && !ShownMenuWindow(); }, 3000);
        return answer.shown;
    }
    long Add(const wchar_t* id, const wchar_t* caption, const wchar_t* icon, long flags) {
        long result = -1;
        const Bstr i(id), c(caption), p(icon);
        EXPECT_HR(S_OK, control->AddCustomAction(i.get(), c.get(), p.get(), flags, &result));
        return result;
    }
};

TEST_F(ListMenu, CustomActionsAreCheckedAndShownByTheirFlags) {
    long result = 0;
    EXPECT_HR(E_INVALIDARG, control->AddCustomAction(nullptr, Bstr(L"x").get(), Bstr(L"").get(), 0, &result));
    EXPECT_EQ(E_INVALIDARG, result);
    EXPECT_HR(E_INVALIDARG, control->AddCustomAction(Bstr(L"x").get(), nullptr, Bstr(L"").get(), 0, &result));
    EXPECT_HR(E_INVALIDARG, control->AddCustomAction(Bstr(L"x").get(), Bstr(L"x").get(), nullptr, 0, &result));
    EXPECT_EQ(0, Add(L"any", L"Any", L"", 0));                       // 2124
    EXPECT_EQ(0, Add(L"one", L"One contact", L"C:\\no\\such.ico", 1));  // 2125
    EXPECT_EQ(0, Add(L"people", L"No phones", L"", 2));              // 2126
    EXPECT_EQ(0, Add(L"friends", L"Authorized", L"", 4));            // 2127
    EXPECT_EQ(0, Add(L"online", L"Not offline", L"", 8));            // 2128
    EXPECT_HR(E_FAIL, control->AddCustomAction(Bstr(L"any").get(), Bstr(L"Again").get(), Bstr(L"").get(), 0, &result));
    EXPECT_EQ(E_FAIL, result);
    // By name through IDispatch: the omitted icon and flags take their defaults.
    DISPID dispid = 0;
    LPOLESTR name = const_cast<LPOLESTR>(L"AddCustomAction");
    ASSERT_HR(S_OK, control->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid));
    EXPECT_EQ(92, dispid);

    struct Case {
        const wchar_t* selection;
        const wchar_t* clicked;
        std::vector<int> custom;
    };
    const Case cases[] = {
        {L"alice.smith", L"alice.smith", {2124, 2125, 2126, 2127, 2128}},
        {L"alice.smith,bob.jones", L"alice.smith", {2124, 2126, 2127, 2128}},
        {L"frank.miller", L"frank.miller", {2124, 2125, 2126, 2127}},
        {L"+4989123456", L"+4989123456", {2124, 2125, 2127, 2128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.selection)));
        ASSERT_TRUE(SelectUsers(c.selection));
        const Shown answer = Open(c.clicked, std::vector<WPARAM>{VK_ESCAPE});
        ASSERT_TRUE(answer.seen);
        std::vector<int> custom;
        for (const auto& entry : answer.entries)
            if (entry.command >= 2124 && entry.command < 2200) custom.push_back(entry.command);
        EXPECT_EQ(c.custom, custom) << ::testing::PrintToString(answer.entries);
        // Separators around the custom actions.
        size_t first = 0;
        while (first < answer.entries.size() && answer.entries[first].command != c.custom.front()) ++first;
        ASSERT_GT(first, 0u);
        EXPECT_EQ(0, answer.entries[first - 1].command);
        EXPECT_EQ(0, answer.entries[first + c.custom.size()].command);
    }
}

TEST_F(ListMenu, TheMenuFollowsTheSelectionAndItsNumbers) {
    ASSERT_TRUE(SelectUsers(L"alice.smith"));
    // Online, office and mobile numbers, voicemail, an authorized contact.
    Shown answer = Open(L"alice.smith", std::vector<WPARAM>{VK_ESCAPE});
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ((std::vector<Entry>{{-1, false, {1126, 1128, 1129}},
                                  {2027, false, {}},
                                  {2028, false, {}},
                                  {2024, false, {}},
                                  {2029, false, {}},
                                  {2030, false, {}},
                                  {0, false, {}},
                                  {2031, false, {}}}),
              answer.entries);

    // Only a mobile number: a submenu of two entries. A TOLVOOUT number: no chat.
    ASSERT_TRUE(SelectUsers(L"hana.sato"));
    answer = Open(L"hana.sato", std::vector<WPARAM>{VK_ESCAPE});
    ASSERT_FALSE(answer.entries.empty());
    EXPECT_EQ((std::vector<int>{1126, 1128}), answer.entries[0].submenu);
    ASSERT_TRUE(SelectUsers(L"+4989123456"));
    answer = Open(L"+4989123456", std::vector<WPARAM>{VK_ESCAPE});
    EXPECT_EQ((std::vector<Entry>{{1126, false, {}}, {0, false, {}}, {2031, false, {}}}), answer.entries);

    // Two contacts: one call entry, no profile.
    ASSERT_TRUE(SelectUsers(L"alice.smith,bob.jones"));
    answer = Open(L"alice.smith", std::vector<WPARAM>{VK_ESCAPE});
    ASSERT_FALSE(answer.entries.empty());
    EXPECT_EQ((Entry{1126, false, {}}), answer.entries[0]);
    EXPECT_EQ(2029, answer.entries.back().command);

    // Switched off: nothing.
    ASSERT_HR(S_OK, control->put_EnableContextMenu(VARIANT_FALSE));
    answer = Open(L"alice.smith", std::vector<WPARAM>{VK_ESCAPE});
    EXPECT_FALSE(answer.seen);
}

TEST_F(ListMenu, ChosenEntriesFireTheCustomEventAndCallTheNumbers) {
    EXPECT_EQ(0, Add(L"first", L"First", L"", 0));
    EXPECT_EQ(0, Add(L"second", L"Second", L"", 0));
    ASSERT_TRUE(SelectUsers(L"bob.jones"));
    // Call submenu, separator, First, Second.
    Shown answer = Open(L"bob.jones", std::vector<MenuAnswer::Step>{Select(3), Keys({VK_RETURN})});
    ASSERT_TRUE(answer.seen);
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kCustomEvent) == 1; }));
    EXPECT_EQ(L"second|[bob.jones]", host.Last(kCustomEvent)->args);

    // The home, mobile and office numbers, each from its contact's call submenu.
    const struct {
        const wchar_t* user;
        int entry;
        const wchar_t* started;
    } numbers[] = {{L"bob.jones", 1, L"URI CALL +442079460123"},
                   {L"bob.jones", 2, L"URI CALL +447700900123"},
                   {L"alice.smith", 2, L"URI CALL +4930123456"}};
    for (const auto& number : numbers) {
        SCOPED_TRACE(number.started);
        ASSERT_TRUE(SelectUsers(number.user));
        answer = Open(number.user, std::vector<MenuAnswer::Step>{Select(0), Keys({VK_RIGHT}), Select(number.entry, 0),
                                                                 Keys({VK_RETURN})});
        ASSERT_TRUE(PumpUntil([&] {
            const auto actions = client.ReadRecords(L"actions.log");
            return std::find(actions.begin(), actions.end(), number.started) != actions.end();
        }, 20000));
    }
    EXPECT_EQ(1u, host.Count(kCustomEvent));
}

TEST_F(ListMenu, TheFlatLookShadesTheBandAndTintsTheSelection) {
    ASSERT_TRUE(SelectUsers(L"alice.smith"));
    COLORREF band = 0, selection = 0, frame = 0;
    // The second entry (chat) under the mouse, the third not, then the colours read from its window.
    std::vector<MenuAnswer::Step> steps;
    steps.push_back(Hover(1));
    steps.push_back([&](HWND window, HMENU menu) {
        if (!(GetMenuState(menu, 1, MF_BYPOSITION) & MF_HILITE)) return std::vector<WPARAM>{0};
        UpdateWindow(window);
        RECT chat{}, sms{};
        GetMenuItemRect(nullptr, menu, 1, &chat);
        GetMenuItemRect(nullptr, menu, 2, &sms);
        // Read from the menu window's own surface, which the screen may show a moment later.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&chat), 2);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&sms), 2);
        HDC dc = GetDC(window);
        band = GetPixel(dc, sms.left + 3, (sms.top + sms.bottom) / 2);
        const int middle = (chat.top + chat.bottom) / 2;
        selection = GetPixel(dc, chat.right - 4, middle);
        frame = GetPixel(dc, chat.right - 1, middle);
        ReleaseDC(window, dc);
        return std::vector<WPARAM>{VK_ESCAPE};
    });
    const Shown answer = Open(L"alice.smith", std::move(steps));
    ASSERT_TRUE(answer.seen);
    auto towards_white = [](COLORREF c, double f) {
        auto channel = [f](int v) { return static_cast<int>(v + f * (255 - v)); };
        return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
    };
    EXPECT_EQ(towards_white(GetSysColor(COLOR_BTNFACE), 0.25), band);
    EXPECT_EQ(towards_white(GetSysColor(COLOR_HIGHLIGHT), 0.85), selection);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), frame);
}

}  // namespace
}  // namespace TCX
