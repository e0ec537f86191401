// The add-e-mail window as the e-mail component opens it, its list answered through the
// real list view: the host's limit of addresses, the names listed once, and what OK,
// a double click, Cancel and the close box give back.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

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

const wchar_t kTitle[] = L"Contacts";
const wchar_t kAddress[] = L"new@example.com";

// Accepts a null window, so a step can pass the result of find_window straight in.
HWND list_of(HWND window) { return window ? FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr) : nullptr; }

// A step that selects the row with that name.
DialogDriver::Step select(const std::wstring& name) {
    return [name] {
        HWND list = list_of(find_window(kTitle));
        if (!list) return false;
        LVFINDINFOW find{};
        find.flags = LVFI_STRING;
        find.psz = name.c_str();
        // Starting at -1 searches from the first row; without the partial flag the whole name has
        // to match.
        const int row = ListView_FindItem(list, -1, &find);
        if (row < 0) return false;
        ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return true;
    };
}

// A step that double-clicks the row with that name.
DialogDriver::Step double_click(const std::wstring& name) {
    return [name] {
        HWND list = list_of(find_window(kTitle));
        if (!list) return false;
        LVFINDINFOW find{};
        find.flags = LVFI_STRING;
        find.psz = name.c_str();
        const int row = ListView_FindItem(list, -1, &find);
        if (row < 0) return false;
        RECT r{};
        ListView_GetItemRect(list, row, &r, LVIR_LABEL);
        // Aims 4 pixels inside the label and at half its height: a label from 20 to 36 is hit at y
        // = 28.
        const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
        // The full sequence of a real double click, posted so that the step returns before the
        // list handles it and the window closes.
        PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(list, WM_LBUTTONUP, 0, at);
        PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(list, WM_LBUTTONUP, 0, at);
        return true;
    };
}

class ActionsAddEmail : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(maker.ready()); }

    // Opens the window on the given contacts, runs the steps against it and returns the chosen
    // contact, null when nothing was chosen. It also checks that every step ran and that the
    // window is gone.
    ComPtr<IABContact> open(const std::vector<ComPtr<IABContact>>& contacts, std::vector<DialogDriver::Step> steps,
                            const std::wstring& host = L"Outlook") {
        ComPtr<IDlgActions> dialog = create_dialog(host);
        ComPtr<IABContactsCollection> all = maker.collection(contacts);
        EXPECT_TRUE(dialog && all);
        // Put in front of the caller's steps so that the list is measured before anything acts on
        // it. The results go into members because the window no longer exists when the test checks
        // them.
        steps.insert(steps.begin(), [this] {
            HWND list = list_of(find_window(kTitle));
            if (!list) return false;
            rows = ListView_GetItemCount(list);
            columns = Header_GetItemCount(ListView_GetHeader(list));
            request_shown = find_control(find_window(kTitle), L"Please select the Outlook contact to which you want "
                                                              L"to add the email address new@example.com!") != nullptr;
            return true;
        });
        // The driver must exist before the call below, which returns only after the steps have
        // dealt with the window.
        driver = std::make_unique<DialogDriver>(std::move(steps));
        ComPtr<IABContact> chosen;
        EXPECT_HR(S_OK, dialog->OpenAddEmailToContact(all.get(), Bstr(kAddress).get(), chosen.put()));
        EXPECT_TRUE(driver->finished());
        EXPECT_TRUE(gone(kTitle));
        return chosen;
    }
    std::vector<ComPtr<IABContact>> one_three_five() {
        return {maker.contact(L"One", L"", {}, {L"a@x"}), maker.contact(L"Three", L"", {}, {L"a@x", L"b@x", L"c@x"}),
                maker.contact(L"Five", L"", {}, {L"a@x", L"b@x", L"c@x", L"d@x", L"e@x"})};
    }

    ContactMaker maker;
    std::unique_ptr<DialogDriver> driver;
    int rows = -1, columns = -1;
    bool request_shown = false;
};

TEST_F(ActionsAddEmail, AnOutlookHostKeepsThreeAddresses) {
    auto contacts = one_three_five();
    ComPtr<IABContact> chosen = open(contacts, {select(L"One"), press(kTitle, L"OK")});
    EXPECT_EQ(3, rows);
    // One name column and three address columns: Five has five addresses, but the host's cap cuts
    // the columns to 3.
    EXPECT_EQ(4, columns);
    // The same object comes back, not a copy, and the new address has been appended to it.
    EXPECT_EQ(contacts[0].get(), chosen.get());
    EXPECT_EQ((std::vector<std::wstring>{L"a@x", kAddress}), ContactMaker::emails_of(chosen.get()));

    // Fresh contacts, because the first run added an address to One.
    contacts = one_three_five();
    // Three is already at the limit, so OK brings up a message box. The third step waits until the
    // driver has recorded it, and Cancel then closes the window, which stayed open.
    chosen = open(contacts, {select(L"Three"), press(kTitle, L"OK"), [this] { return !driver->boxes().empty(); },
                             press(kTitle, L"Cancel")});
    ASSERT_EQ(1u, driver->boxes().size());
    EXPECT_EQ(L"Sorry, it is not possible to add an email address to a contact that already has 3 emails.",
              driver->boxes()[0].second);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(3u, ContactMaker::emails_of(contacts[1].get()).size());
}

TEST_F(ActionsAddEmail, OtherHostsHaveTheirOwnLimit) {
    auto contacts = one_three_five();
    ComPtr<IABContact> chosen = open(contacts, {select(L"Five"), press(kTitle, L"OK")}, L"Outlook Express");
    // Five address columns and the name column; this host lets the contact with five addresses
    // take a sixth.
    EXPECT_EQ(6, columns);
    EXPECT_EQ(6u, ContactMaker::emails_of(chosen.get()).size());

    contacts = {maker.contact(L"Two", L"", {}, {L"a@x", L"b@x"})};
    chosen = open(contacts, {select(L"Two"), press(kTitle, L"OK"), [this] { return !driver->boxes().empty(); },
                             press(kTitle, L"Cancel")},
                  L"Thunderbird");
    // Two address columns and the name column. Two is already at this host's limit of 2, so the
    // address is refused and Cancel returns nothing.
    EXPECT_EQ(3, columns);
    EXPECT_FALSE(chosen);
}

TEST_F(ActionsAddEmail, NamesAreListedOnceAndEmptyOnesNever) {
    // "Alice" and "ALICE" count as one name and the empty name is dropped, so three contacts give
    // one row. The double click is the only step, so it alone must choose and close.
    ComPtr<IABContact> chosen = open({maker.contact(L"Alice", L"", {}, {L"a@x"}), maker.contact(L"ALICE"),
                                      maker.contact(L"")},
                                     {double_click(L"Alice")});
    EXPECT_EQ(1, rows);
    EXPECT_TRUE(request_shown);
    EXPECT_EQ((std::vector<std::wstring>{L"a@x", kAddress}), ContactMaker::emails_of(chosen.get()));
}

TEST_F(ActionsAddEmail, CancelOkWithoutARowAndTheCloseBoxChooseNothing) {
    // No contact holds an address: only the name column, and no division by zero.
    EXPECT_FALSE(open({maker.contact(L"Alice"), maker.contact(L"Bob")}, {press(kTitle, L"Cancel")}));
    EXPECT_EQ(2, rows);
    EXPECT_EQ(1, columns);
    // OK without a selected row leaves the window open, which is why the Cancel step still finds
    // it.
    EXPECT_FALSE(open({maker.contact(L"Alice")}, {press(kTitle, L"OK"), press(kTitle, L"Cancel")}));
    EXPECT_FALSE(open({maker.contact(L"Alice")}, {close_window(kTitle)}));
    // An empty collection still opens the window, with no rows and just the name column.
    EXPECT_FALSE(open({}, {close_window(kTitle)}));
    EXPECT_EQ(0, rows);
    EXPECT_EQ(1, columns);
}

}  // namespace
}  // namespace dlgactions_testing
