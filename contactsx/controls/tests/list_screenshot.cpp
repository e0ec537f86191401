/*
 * Brings the list control into a known state on a host window and saves pictures of what it shows,
 * reporting trouble as a text instead of asserting. The context menu and the about boxes run
 * message loops of their own, so their pictures are taken by timer callbacks dispatched inside
 * those loops, which find the window, save it and close it. A timer callback gets no context of
 * its own, so file-level pointers carry the request to it, and null means that nothing is wanted.
 * For that reason only one such picture can be in progress at a time.
 */
#include "contactsx/controls/tests/list_screenshot.h"

#include <commctrl.h>

#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/bstr.h"
#include "sim/outlook/host/window_capture.h"

namespace TCX::testing {
namespace {

// A rectangle of the list view in the form's client coordinates.
RECT InForm(HWND list, HWND form, RECT rect) {
    // The rectangle is mapped as two points, its upper left and lower right corners.
    MapWindowPoints(list, form, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Only the upper left corner of the view's icon rectangle is used; the size is set to 16 by 16. A
// rectangle starting at 4, 20 becomes 4, 20, 20, 36 before it is mapped to the form.
RECT IconOf(HWND list, HWND form, int row) {
    RECT icon{};
    ListView_GetItemRect(list, row, &icon, LVIR_ICON);
    icon.right = icon.left + 16;
    icon.bottom = icon.top + 16;
    return InForm(list, form, icon);
}

}  // namespace

ListScreenshot TakeListScreenshot(const std::wstring& path) {
    ListScreenshot shot;
    ListHost host(L"TolvoContactsX list", {40, 40, 620, 420});
    auto* site = host.Place(L"List", {8, 8, 560, 360});
    if (!site) {
        shot.error = L"the list could not be placed";
        return shot;
    }
    if (!host.AttachAndLoad(site)) {
        shot.error = L"the friends did not load";
        return shot;
    }
    HWND list = ListHost::ListView(site);
    // Starts false, so a call that never sets it counts as not selected.
    VARIANT_BOOL selected = VARIANT_FALSE;
    ListHost::List(site)->SelectUsers(kit::com::Bstr(L"alice.smith").get(), &selected);
    const int alice = ListHost::RowOfText(list, 1, L"alice.smith");
    const int frank = ListHost::RowOfText(list, 1, L"frank.miller");
    if (!selected || alice < 0 || frank < 0) {
        shot.error = L"alice.smith or frank.miller is not listed";
        return shot;
    }
    HWND form = host.Form().handle();
    SetForegroundWindow(form);
    // Paints the form and its children before returning, so the selection made above is in the
    // picture.
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpWaiting();
    RECT row{};
    // Measured after the last pump and just before saving, so the rectangles match the picture's
    // pixels.
    ListView_GetItemRect(list, alice, &row, LVIR_BOUNDS);
    shot.selected_row = InForm(list, form, row);
    shot.online_icon = IconOf(list, form, alice);
    shot.offline_icon = IconOf(list, form, frank);
    const HRESULT hr = sim::outlook::host::save_window_image(form, path);
    // The rectangles are filled even then, so the error has to be looked at first.
    if (FAILED(hr)) shot.error = L"the picture could not be saved";
    return shot;
}

namespace {

// Set while a menu picture is wanted. The callback puts it back to null, which is also what ends
// the wait in SaveContextMenu.
std::wstring* g_menu_path = nullptr;
HRESULT g_menu_saved = E_FAIL;

// While the context menu is tracked: its window saved once it is drawn, then the menu ended.
void CALLBACK SaveShownMenu(HWND, UINT, UINT_PTR, DWORD) {
    // The system's window class for menus. Each early return below leaves the timer running, so
    // the next tick tries again.
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu) || !g_menu_path) return;
    HMENU handle = reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
    if (!handle || !IsMenu(handle) || GetMenuItemCount(handle) <= 0) return;
    UpdateWindow(menu);
    g_menu_saved = sim::outlook::host::save_window_image(menu, *g_menu_path);
    // Cleared before the menu ends, so a further tick cannot save a second time.
    g_menu_path = nullptr;
    EndMenu();
}

// alice.smith's context menu on a loaded list, saved once it is drawn.
std::wstring SaveContextMenu(kit::controls::CControlSite* site, const std::wstring& menu_path) {
    HWND list = ListHost::ListView(site);
    VARIANT_BOOL selected = VARIANT_FALSE;
    ListHost::List(site)->SelectUsers(kit::com::Bstr(L"alice.smith").get(), &selected);
    const int alice = ListHost::RowOfText(list, 1, L"alice.smith");
    if (!selected || alice < 0) return L"alice.smith is not listed";
    RECT row{};
    ListView_GetItemRect(list, alice, &row, LVIR_BOUNDS);
    // A point 40 pixels into the row at half its height: top 20 and bottom 36 give y = 28. The
    // mouse messages take it in the view's coordinates, the pointer in screen coordinates.
    POINT at{row.left + 40, (row.top + row.bottom) / 2}, screen = at;
    ClientToScreen(list, &screen);
    SetCursorPos(screen.x, screen.y);
    std::wstring path = menu_path;
    // Points at a local, so it must be null again before this function returns.
    g_menu_path = &path;
    g_menu_saved = E_FAIL;
    // Without a window the system picks the timer's number, and KillTimer needs that returned
    // value.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &SaveShownMenu);
    // Both are posted before anything is pumped, so the release is already queued when the press
    // is handled.
    PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PumpUntil([&] { return g_menu_path == nullptr; }, 5000);
    KillTimer(nullptr, timer);
    // After a wait that ran out the pointer is still set, so it is cleared here as well.
    g_menu_path = nullptr;
    return SUCCEEDED(g_menu_saved) ? L"" : L"the context menu was not saved";
}

}  // namespace

std::wstring TakeCallAndMenuScreenshots(const std::function<bool()>& ring, const std::wstring& ringing_path,
                                        const std::wstring& menu_path) {
    ListHost host(L"TolvoContactsX call bar", {40, 40, 620, 420});
    auto* site = host.Place(L"List", {8, 8, 560, 360});
    if (!site || !host.AttachAndLoad(site)) return L"the list did not load";
    HWND control = site->control_window();
    HWND call = GetDlgItem(control, 1126);
    // The call reaches the control through messages, so its button is awaited while pumping; if
    // ring fails, there is no wait.
    if (!ring() || !PumpUntil([&] { return IsWindowEnabled(call) != FALSE; })) return L"the call did not ring";
    HWND form = host.Form().handle();
    SetForegroundWindow(form);
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpWaiting();
    if (FAILED(sim::outlook::host::save_window_image(form, ringing_path))) return L"the call bar was not saved";
    return SaveContextMenu(site, menu_path);
}

std::wstring TakeMenuScreenshot(const std::wstring& path) {
    ListHost host(L"TolvoContactsX context menu", {40, 40, 620, 420});
    auto* site = host.Place(L"List", {8, 8, 560, 360});
    if (!site || !host.AttachAndLoad(site)) return L"the list did not load";
    // SaveContextMenu does not bring the form forward itself, so its callers do so first.
    SetForegroundWindow(host.Form().handle());
    return SaveContextMenu(site, path);
}

namespace {

// Title and path are borrowed from the caller of SaveAboutBox and are valid only while that call
// runs.
struct AboutShot {
    const wchar_t* title;
    const std::wstring* path;
    HRESULT saved;
};
AboutShot* g_about = nullptr;

// While an about box is up: its window saved once it is drawn, then its OK button pressed.
void CALLBACK SaveShownAbout(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_about) return;
    // The class of standard dialogs; the title tells the wanted box from other dialogs.
    HWND box = FindWindowW(L"#32770", g_about->title);
    if (!box || !IsWindowVisible(box)) return;
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    g_about->saved = sim::outlook::host::save_window_image(box, *g_about->path);
    // The request is finished before the button press is posted, so a tick that comes while the
    // box closes does nothing.
    g_about = nullptr;
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

// Shows the about box of that title through `show`, which returns once it is closed.
HRESULT SaveAboutBox(const wchar_t* title, const std::function<void()>& show, const std::wstring& path) {
    // Starts as a failure, so a box that never appeared is reported as not saved.
    AboutShot shot{title, &path, E_FAIL};
    g_about = &shot;
    // Has to be set before show, which does not return until the box is closed; the box's own loop
    // dispatches the ticks.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &SaveShownAbout);
    show();
    KillTimer(nullptr, timer);
    g_about = nullptr;
    return shot.saved;
}

}  // namespace

std::wstring TakeAboutScreenshots(const std::wstring& list_path, const std::wstring& combo_path) {
    // No host window is needed here, but COM must already be initialised on this thread, or the
    // creation fails.
    kit::com::ComPtr<_DTCList> list;
    if (FAILED(CoCreateInstance(CLSID_TCList, nullptr, CLSCTX_INPROC_SERVER, IID__DTCList, list.put_void())))
        return L"the list could not be made";
    // The title must match the box's caption, because SaveShownAbout finds the box by it.
    if (FAILED(SaveAboutBox(L"About TCList Control", [&] { list->AboutBox(); }, list_path)))
        return L"the list's about box was not saved";
    kit::com::ComPtr<_DTCCombo> combo;
    if (FAILED(CoCreateInstance(CLSID_TCCombo, nullptr, CLSCTX_INPROC_SERVER, IID__DTCCombo, combo.put_void())))
        return L"the combo could not be made";
    if (FAILED(SaveAboutBox(L"About TCCombo Control", [&] { combo->AboutBox(); }, combo_path)))
        return L"the combo's about box was not saved";
    return L"";
}

}  // namespace TCX::testing
