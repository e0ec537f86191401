#include "contactsx/controls/tests/combo_screenshot.h"

#include <algorithm>

#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/bstr.h"
#include "sim/outlook/host/window_capture.h"

namespace TCX::testing {

ComboScreenshot TakeComboScreenshot(const std::wstring& path) {
    ComboScreenshot shot;
    ListHost host(L"TolvoContactsX combo", {40, 40, 400, 340});
    auto* site = host.PlaceControl(L"TCX.TCComboCtrl.1", L"Combo", {12, 12, 312, 34});
    if (!site) {
        shot.error = L"the combo could not be placed";
        return shot;
    }
    if (!host.AttachAndLoadCombo(site)) {
        shot.error = L"the friends did not load";
        return shot;
    }
    auto control = ListHost::ComboControl(site);
    HWND combo = ListHost::ComboBox(site);
    kit::com::ComPtr<IUserCollection> friends;
    kit::com::ComPtr<IUser> alice;
    if (FAILED(control->get_Friends(friends.put())) || FAILED(friends->get_Item(1, alice.put())) ||
        FAILED(control->put_Selection(alice.get())) || ListHost::SelectedItem(combo) != L"Alice") {
        shot.error = L"alice.smith could not be selected";
        return shot;
    }
    HWND form = host.Form().handle();
    SetForegroundWindow(form);
    SetFocus(combo);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(combo, &info) || !info.hwndList ||
        !PumpUntil([&] { return IsWindowVisible(info.hwndList) != FALSE; }, 5000)) {
        shot.error = L"the list did not drop down";
        return shot;
    }
    // A list that drops under the pointer follows it: once it is shown, its selection is
    // set again (the pointer is left where it is, for the tests that use it).
    PumpWaiting();
    const auto items = ListHost::Items(combo);
    const auto alice_item = std::find(items.begin(), items.end(), L"Alice") - items.begin();
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(alice_item), 0);
    RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpWaiting();
    const int selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (ListHost::SelectedItem(combo) != L"Alice") {
        shot.error = L"the dropped list lost the selection";
        return shot;
    }
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item));
    MapWindowPoints(info.hwndList, form, reinterpret_cast<POINT*>(&item), 2);
    shot.selected_item = item;
    // The icon stands one pixel in from the item's left, at its top.
    shot.icon = RECT{item.left + 1, item.top, item.left + 17, item.top + 16};
    const HRESULT hr = sim::outlook::host::save_window_image(form, path);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    if (FAILED(hr)) shot.error = L"the picture could not be saved";
    return shot;
}

}  // namespace TCX::testing
