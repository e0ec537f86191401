#include "contactsx/controls/tests/list_screenshot.h"

#include <commctrl.h>

#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/bstr.h"
#include "sim/outlook/host/window_capture.h"

namespace TCX::testing {
namespace {

// A rectangle of the list view in the form's client coordinates.
RECT InForm(HWND list, HWND form, RECT rect) {
    MapWindowPoints(list, form, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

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
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpWaiting();
    RECT row{};
    ListView_GetItemRect(list, alice, &row, LVIR_BOUNDS);
    shot.selected_row = InForm(list, form, row);
    shot.online_icon = IconOf(list, form, alice);
    shot.offline_icon = IconOf(list, form, frank);
    const HRESULT hr = sim::outlook::host::save_window_image(form, path);
    if (FAILED(hr)) shot.error = L"the picture could not be saved";
    return shot;
}

}  // namespace TCX::testing
