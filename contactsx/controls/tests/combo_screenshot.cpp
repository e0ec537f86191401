#include "contactsx/controls/tests/combo_screenshot.h"

#include <algorithm>

#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/bstr.h"
#include "sim/outlook/host/window_capture.h"

namespace TCX::testing {

namespace {

constexpr int kDropAttempts = 5;

// Drops the combo's list, selects Alice in it and saves the form's picture. False with
// `shot.error` set when the list did not drop down or closed before the picture was taken.
bool DropAndCapture(HWND form, HWND combo, const std::wstring& path, ComboScreenshot& shot) {
    SetForegroundWindow(form);
    SetFocus(combo);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(combo, &info) || !info.hwndList ||
        !PumpUntil([&] { return IsWindowVisible(info.hwndList) != FALSE; }, 5000)) {
        shot.error = L"the list did not drop down";
        return false;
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
        return false;
    }
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item));
    MapWindowPoints(info.hwndList, form, reinterpret_cast<POINT*>(&item), 2);
    shot.selected_item = item;
    // The icon stands one pixel in from the item's left, at its top.
    shot.icon = RECT{item.left + 1, item.top, item.left + 17, item.top + 16};
    const HRESULT hr = sim::outlook::host::save_window_image(form, path);
    const bool stayed_open = IsWindowVisible(info.hwndList) != FALSE;
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    PumpWaiting();
    if (FAILED(hr)) {
        shot.error = L"the picture could not be saved";
        return false;
    }
    if (!stayed_open) {
        shot.error = L"the list closed before the picture was taken";
        return false;
    }
    shot.error.clear();
    return true;
}

}  // namespace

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
    // Other programs on the same display may take the foreground at any moment, and a combo
    // that loses the focus closes its list: the list is dropped again until it stayed open
    // from before the picture was taken until after.
    for (int attempt = 0; attempt < kDropAttempts; ++attempt) {
        if (DropAndCapture(form, combo, path, shot)) return shot;
    }
    return shot;
}

}  // namespace TCX::testing
