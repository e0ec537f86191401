// The owner-drawn menu's looks, read from its window while a real popup menu is tracked:
// the classic look on Windows XP with the classic theme. The test runs itself again as a
// child process with the prefix's Windows version for this program set to XP and the
// classic theme chosen, since both are read when a process starts.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "contactsx/widgets/list_menu.h"
#include "kit/win/handle.h"
#include "kit/win/registry.h"

namespace {

// Marks which role the process plays: the parent run sets it just before CreateProcessW, the child
// inherits it, and each of the two look tests skips itself in the wrong role.
const wchar_t kChildVariable[] = L"TOLVO_MENU_LOOK_CHILD";
const wchar_t kThemeKey[] = L"Software\\Microsoft\\Plus!\\Themes\\Current";

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::wstring OwnName() {
    const std::wstring path = OwnPath();
    return path.substr(path.find_last_of(L"\\/") + 1);
}

// While a menu is tracked, Windows sends the measure and draw requests of owner-drawn entries to
// the owner window, so this procedure hands them to CListMenu and returns TRUE for those it
// handled.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) && Controls::CListMenu::OwnerDraw(message, lparam))
        return TRUE;
    return DefWindowProcW(window, message, wparam, lparam);
}

struct Colours {
    COLORREF selected_text_area = 0;
    COLORREF plain_left = 0;
};
// A timer callback gets no user pointer, so Tick reaches its menu and its result through these
// globals; ShowMenu sets all three before it starts the timer.
Colours* g_colours = nullptr;
HMENU g_menu = nullptr;
int g_ticks = 0;

// First tick: the mouse over the first entry; then, once it is selected, the colours read and
// the menu ended.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND window = FindWindowW(L"#32768", nullptr);
    // A tick that comes before the popup is visible returns without being counted, so the mouse
    // step waits for the first tick that finds the menu on screen.
    if (!window || !IsWindowVisible(window)) return;
    RECT first{}, second{};
    GetMenuItemRect(nullptr, g_menu, 0, &first);
    GetMenuItemRect(nullptr, g_menu, 1, &second);
    if (g_ticks++ == 0) {
        const POINT at{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
        SetCursorPos(at.x, at.y);
        POINT local = at;
        ScreenToClient(window, &local);
        PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(local.x, local.y));
        return;
    }
    // Read once the entry shows as selected.
    if (!(GetMenuState(g_menu, 0, MF_BYPOSITION) & MF_HILITE)) return;
    // Paints any pending change of the selection now, so that the pixels read below show the
    // highlighted entry.
    UpdateWindow(window);
    // GetMenuItemRect gave screen coordinates, but GetPixel on the window's DC needs client ones;
    // a RECT is converted as its two corner points.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&first), 2);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&second), 2);
    HDC dc = GetDC(window);
    // The second entry's longer label and shortcut set the menu's width, so four pixels in from
    // the right edge of "First entry" lies past its text and shows the background.
    g_colours->selected_text_area = GetPixel(dc, first.right - 4, (first.top + first.bottom) / 2);
    g_colours->plain_left = GetPixel(dc, second.left + 1, (second.top + second.bottom) / 2);
    ReleaseDC(window, dc);
    // Ends the modal loop inside TrackPopupMenu, which lets ShowMenu go on.
    EndMenu();
}

// Shows a real two-entry menu and blocks in TrackPopupMenu until Tick has read the colours and
// ended it. If the menu closes before that, both colours stay 0.
Colours ShowMenu() {
    WNDCLASSW klass{};
    klass.lpfnWndProc = &OwnerProc;
    klass.hInstance = GetModuleHandleW(nullptr);
    klass.lpszClassName = L"TolvoMenuLookOwner";
    RegisterClassW(&klass);
    HWND owner = CreateWindowExW(0, klass.lpszClassName, L"menu look test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50,
                                 50, 300, 200, nullptr, nullptr, klass.hInstance, nullptr);
    SetForegroundWindow(owner);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    HICON icon = LoadIconW(nullptr, IDI_INFORMATION);
    ImageList_AddIcon(images, icon);
    Colours colours;
    {
        // The inner scope destroys the menu before the image list that its entries were given.
        Controls::CListMenu menu;
        menu.AppendIconItem(L"First entry", MF_STRING, 100, images, 0);
        menu.AppendIconItem(L"Second entry\tCtrl+S", MF_STRING, 101, images, 0);
        g_menu = menu.Handle();
        g_colours = &colours;
        g_ticks = 0;
        // With no window, the timer's messages go to this thread's queue, and the menu's own
        // message loop dispatches them to Tick every 50 ms or so.
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, &Tick);
        TrackPopupMenu(menu.Handle(), TPM_RIGHTBUTTON, 100, 100, 0, owner, nullptr);
        KillTimer(nullptr, timer);
    }
    ImageList_Destroy(images);
    DestroyWindow(owner);
    return colours;
}

TEST(MenuLooks, ClassicOnWindowsXpWithTheClassicTheme) {
    if (GetEnvironmentVariableW(kChildVariable, nullptr, 0) > 0) GTEST_SKIP() << "the child runs the look itself";
    const std::wstring app_key = L"Software\\Wine\\AppDefaults\\" + OwnName();
    {
        // The scope closes both keys before the child starts and before the trees are deleted.
        auto key = kit::win::create_key(HKEY_CURRENT_USER, app_key);
        ASSERT_EQ(ERROR_SUCCESS, kit::win::set_string(key.get(), L"Version", L"winxp"));
        auto theme = kit::win::create_key(HKEY_CURRENT_USER, kThemeKey);
        ASSERT_EQ(ERROR_SUCCESS, kit::win::set_string(theme.get(), L"",
                                                      L"C:\\Windows\\Resources\\Themes\\Windows Classic.theme"));
    }
    SetEnvironmentVariableW(kChildVariable, L"1");
    std::wstring line = L"\"" + OwnPath() + L"\" --gtest_filter=MenuLooksChild.*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, hence the writable buffer of `line` instead
    // of a literal.
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    // Cleared at once, so that the child's test skips itself when it comes up later in this
    // process.
    SetEnvironmentVariableW(kChildVariable, nullptr);
    // Any value but 0 fails the check below: 99 stays if no exit code is read, and a child still
    // running after the 60 seconds reports STILL_ACTIVE (259).
    DWORD code = 99;
    if (started) {
        kit::win::UniqueKernelHandle process(info.hProcess), thread(info.hThread);
        WaitForSingleObject(process.get(), 60000);
        GetExitCodeProcess(process.get(), &code);
    }
    // The settings are removed before the assertions, because a failing ASSERT_TRUE leaves the
    // test immediately.
    kit::win::delete_tree(HKEY_CURRENT_USER, app_key);
    kit::win::delete_tree(HKEY_CURRENT_USER, L"Software\\Microsoft\\Plus!");
    ASSERT_TRUE(started);
    EXPECT_EQ(0u, code);
}

TEST(MenuLooksChild, TheClassicLookFillsTheSelectionInTheHighlightColour) {
    if (GetEnvironmentVariableW(kChildVariable, nullptr, 0) == 0) GTEST_SKIP() << "run by the test above";
    // 7 is the code for NT 5.1, as in the table of the last test. Both preconditions are asserted
    // so that no menu is shown when the registry settings did not take effect.
    ASSERT_EQ(7, Controls::WindowsVersionCode());
    ASSERT_TRUE(Controls::IsClassicTheme());
    const Colours colours = ShowMenu();
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), colours.selected_text_area);
    // No icon band: the plain entry's left edge is the menu colour.
    EXPECT_EQ(GetSysColor(COLOR_MENU), colours.plain_left);
    EXPECT_NE(Controls::BlendToWhite(GetSysColor(COLOR_BTNFACE), 0.25), colours.plain_left);
}

TEST(MenuLooks, BlendsAndVersionCodes) {
    EXPECT_EQ(RGB(255, 255, 255), Controls::BlendToWhite(RGB(0, 0, 0), 1.0));
    // Each channel moves towards 255 by the given share and the fraction is dropped: 0 gives
    // 127.5, so 127; 128 gives 191.5, so 191; 153 gives exactly 204.
    EXPECT_EQ(RGB(127, 191, 204), Controls::BlendToWhite(RGB(0, 128, 153), 0.5));
    EXPECT_EQ(RGB(10, 20, 30), Controls::BlendToWhite(RGB(10, 20, 30), 0.0));
    EXPECT_EQ(RGB(50, 100, 0), Controls::BlendToBlack(RGB(100, 200, 0), 0.5));
    // The platform counts as well as the numbers: 4.0 is 2 on the Windows 95 line but 5 on NT. NT
    // 5.2 and 10.0 share code 1.
    const struct {
        DWORD platform, major, minor;
        int code;
    } cases[] = {{VER_PLATFORM_WIN32_WINDOWS, 3, 0, 0}, {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 3},
                 {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 4}, {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 2},
                 {VER_PLATFORM_WIN32_NT, 4, 0, 5},       {VER_PLATFORM_WIN32_NT, 5, 0, 6},
                 {VER_PLATFORM_WIN32_NT, 5, 1, 7},       {VER_PLATFORM_WIN32_NT, 5, 2, 1},
                 {VER_PLATFORM_WIN32_NT, 10, 0, 1}};
    for (const auto& c : cases) {
        OSVERSIONINFOW version{};
        version.dwPlatformId = c.platform;
        version.dwMajorVersion = c.major;
        version.dwMinorVersion = c.minor;
        EXPECT_EQ(c.code, Controls::WindowsVersionCode(version)) << c.platform << " " << c.major << "." << c.minor;
    }
}

}  // namespace
