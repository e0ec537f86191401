// The controls' property pages through the kit's property frame, as a designer opens them
// (the list with its "Properties" verb, the combo's page over an object with the combo's
// property names): the frame and the pages pressed and typed into through their real
// windows, the range message answered through its own window.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "contactsx/controls/tccombo_prop_page.h"
#include "contactsx/controls/tclist_prop_page.h"
#include "contactsx/controls/tests/combo_properties.h"
#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/late_call.h"
#include "kit/com/object.h"
#include "kit/controls/property_frame.h"
#include "kit/testing/dialog_watch.h"
#include "kit/testing/hresult.h"
#include "kit/testing/window_answer.h"

namespace TCX {
namespace {

using kit::com::ComPtr;
using kit::testing::find_child_by_text;
using testing::ComboProperties;
using testing::ListHost;

// A control of the page the frame shows, by its id.
HWND PageControl(HWND frame, int id) {
    // A page is a child dialog of the frame, and Windows gives dialogs the class name #32770, so
    // children of another class, such as the tab control, are passed over. Only direct children of
    // the frame are walked; the first dialog that has the id wins, and null comes back when none
    // has it.
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (std::wstring(name) == L"#32770" && GetDlgItem(child, id)) return GetDlgItem(child, id);
    }
    return nullptr;
}

// The titles come in tab order. A frame without a tab control gives an empty list, since the count
// is then 0.
std::vector<std::wstring> TabTitles(HWND frame) {
    std::vector<std::wstring> titles;
    HWND tab = FindWindowExW(frame, nullptr, WC_TABCONTROLW, nullptr);
    const auto count = tab ? SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[64] = {};
        TCITEMW item{};
        // The tab control copies the title into the buffer given here, so both the pointer and its
        // size have to be set before each TCM_GETITEMW.
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        titles.push_back(text);
    }
    return titles;
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The "Properties" verb of a placed control, with the frame answered by `answer`.
void ShowProperties(ListHost& host, kit::controls::CControlSite* site, const std::function<void(HWND)>& answer) {
    // The watch has to exist before the verb runs: the frame is answered while DoVerb is still
    // waiting, and the counts are read once it has returned. A failed ASSERT in here leaves only
    // this helper, so the calling test goes on to its own expectations.
    kit::testing::DialogWatch watch(answer);
    ComPtr<IOleObject> object;
    ASSERT_HR(S_OK, ComPtr<IUnknown>(site->object()).query(object));
    RECT rect = site->rect();
    ASSERT_HR(S_OK, object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, host.Form().handle(), &rect));
    EXPECT_EQ(1, watch.dialogs_seen());
    EXPECT_FALSE(watch.timed_out());
}

// Reads a property late-bound, by its name. A value that gives no long comes back as -1, which
// Flag counts as set because it only compares with 0.
long Number(kit::controls::CControlSite* site, const wchar_t* name) {
    kit::com::Variant value;
    EXPECT_HR(S_OK, kit::com::late_get(site->control(), name, value)) << name;
    return value.as_long().value_or(-1);
}

class ListPages : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use site_ and list_
    // without checking them again.
    void SetUp() override {
        site_ = host_.Place(L"List", {0, 0, 400, 300});
        ASSERT_TRUE(site_);
        list_ = ListHost::List(site_);
    }
    // The qualified name is needed: inside the class the plain name finds this member and hides
    // the free function.
    void ShowProperties(const std::function<void(HWND)>& answer) { TCX::ShowProperties(host_, site_, answer); }
    bool Flag(const wchar_t* name) { return Number(site_, name) != 0; }

    // Declared before list_, so the list pointer is released before the host is destroyed; members
    // go in reverse order.
    ListHost host_{L"list property page test"};
    kit::controls::CControlSite* site_ = nullptr;
    ComPtr<_DTCList> list_;
};

// Ties the caption of a check box on the list's page to the property it shows and writes. The
// caption has to equal the window text, since the box is found by it.
struct CheckBinding {
    const wchar_t* text;
    const wchar_t* property;
};
const CheckBinding kListChecks[] = {
    {L"Show Toolbar", L"ShowToolbar"},   {L"Show Call Buttons", L"ShowCallButtons"},
    {L"Show Balance", L"ShowBalance"},   {L"Use Background Picture", L"UsePicture"},
    {L"Display Options", L"DisplayOptions"}, {L"Multiply Selection", L"AllowMultiSelect"},
    {L"Double click action", L"EnableDblClkAction"}, {L"Context menu", L"EnableContextMenu"}};

// Each box is compared with its property and then clicked once, so after OK every property must
// hold the opposite of its earlier value. ShowBalance, for example, is put to false, must show
// unchecked, and must read true at the end.
TEST_F(ListPages, TheFramesOwnPageShowsTheListsValuesAndOkWritesEveryControlsProperty) {
    ASSERT_HR(S_OK, list_->put_DisplayOptions(VARIANT_FALSE));
    ASSERT_HR(S_OK, list_->put_ShowBalance(VARIANT_FALSE));
    // Taken before the frame opens, because OK overwrites the values that the boxes are compared
    // with.
    std::map<std::wstring, bool> before;
    for (const auto& check : kListChecks) before[check.property] = Flag(check.property);

    std::vector<std::wstring> tabs;
    std::map<std::wstring, bool> shown;
    bool status_chosen = false, windows_style_chosen = false, all_found = true;
    ShowProperties([&](HWND frame) {
        tabs = TabTitles(frame);
        for (const auto& check : kListChecks) {
            HWND box = find_child_by_text(frame, check.text);
            all_found = all_found && box;
            // A missing box is only noted, so the callback still reaches the OK click that closes
            // the frame; all_found fails the test afterwards.
            if (!box) continue;
            shown[check.property] = Checked(box);
            SendMessageW(box, BM_CLICK, 0, 0);
        }
        HWND by_status = find_child_by_text(frame, L"Sort by Status");
        HWND windows_style = find_child_by_text(frame, L"Windows Sort Style");
        status_chosen = by_status && Checked(by_status);
        windows_style_chosen = windows_style && Checked(windows_style);
        SendMessageW(find_child_by_text(frame, L"Sort by Name"), BM_CLICK, 0, 0);
        SendMessageW(find_child_by_text(frame, L"Tolvo Sort Style"), BM_CLICK, 0, 0);
        // Posted, not sent: PostMessageW returns without waiting for the click to be handled, so
        // the callback does not wait on the closing of the very frame it is answering.
        PostMessageW(find_child_by_text(frame, L"OK"), BM_CLICK, 0, 0);
    });
    // The list's own page first; the prefix has no stock font page, which the frame leaves out.
    ASSERT_FALSE(tabs.empty());
    EXPECT_EQ(L"General", tabs.front());
    ASSERT_TRUE(all_found);
    EXPECT_TRUE(status_chosen);
    EXPECT_TRUE(windows_style_chosen);
    for (const auto& check : kListChecks) {
        EXPECT_EQ(before[check.property], shown[check.property]) << check.text;
        EXPECT_EQ(!before[check.property], Flag(check.property)) << check.text;
    }
    short column = 0, style = 0;
    ASSERT_HR(S_OK, list_->get_SortByColumn(&column));
    EXPECT_EQ(1, column);
    ASSERT_HR(S_OK, list_->get_SortStyle(&style));
    EXPECT_EQ(1, style);
}

// ShowToolbar starts on, is clicked off and applied, then is clicked on again together with a
// click on the context menu box, and Cancel follows. Only the applied change may remain:
// ShowToolbar off, EnableContextMenu still on.
TEST_F(ListPages, ApplyWritesWhileTheFrameStaysOpenAndCancelWritesNothingMore) {
    ASSERT_TRUE(Flag(L"ShowToolbar"));
    // Both start as true, the value the test rejects, so a callback that returns early because a
    // button is missing fails the test.
    bool after_apply = true, apply_enabled_after = true;
    ShowProperties([&](HWND frame) {
        HWND toolbar = find_child_by_text(frame, L"Show Toolbar");
        HWND apply = find_child_by_text(frame, L"&Apply");
        if (!toolbar || !apply) return;
        SendMessageW(toolbar, BM_CLICK, 0, 0);
        // Sent, so Apply has been handled by the time the property and the button's state are read
        // on the next lines.
        SendMessageW(apply, BM_CLICK, 0, 0);
        after_apply = Flag(L"ShowToolbar");
        apply_enabled_after = IsWindowEnabled(apply);
        SendMessageW(toolbar, BM_CLICK, 0, 0);
        SendMessageW(find_child_by_text(frame, L"Context menu"), BM_CLICK, 0, 0);
        PostMessageW(find_child_by_text(frame, L"Cancel"), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(after_apply);
    EXPECT_FALSE(apply_enabled_after);
    EXPECT_FALSE(Flag(L"ShowToolbar"));
    EXPECT_TRUE(Flag(L"EnableContextMenu"));
}

// Pages over stand-ins of the combo, answered by `answer` for every dialog that shows.
struct ComboFrame {
    std::vector<ComPtr<IDispatch>> objects;
    std::vector<ComboProperties*> properties;
    // Stays a failure until Show has run, so a forgotten call cannot pass for a success.
    HRESULT shown = E_FAIL;
    int dialogs = 0;
    bool timed_out = false;

    explicit ComboFrame(size_t count = 1) {
        for (size_t i = 0; i < count; ++i) {
            auto* made = new kit::com::ComObject<ComboProperties>();
            objects.emplace_back(made);
            properties.push_back(made);
        }
    }
    // Returns after the frame has closed. The watch is local to the call, so its results are
    // copied into the struct before it goes.
    void Show(const std::vector<CLSID>& pages, const std::function<void(HWND)>& answer) {
        kit::testing::DialogWatch watch(answer);
        std::vector<IUnknown*> given;
        // Borrowed pointers: objects keeps its references throughout the call.
        for (const auto& object : objects) given.push_back(object.get());
        shown = kit::controls::show_property_frame(nullptr, L"Combo", given, pages, LOCALE_USER_DEFAULT);
        dialogs = watch.dialogs_seen();
        timed_out = watch.timed_out();
    }
};

// Told apart by the tab control, which the property frame has as a direct child and a message box
// lacks.
bool IsMessageBox(HWND dialog) { return !FindWindowExW(dialog, nullptr, WC_TABCONTROLW, nullptr); }

std::wstring MessageText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        // A message box's icon is a Static as well, but one without text, so the first Static that
        // has text holds the message.
        if (std::wstring(name) == L"Static" && !kit::testing::window_text(child).empty())
            return kit::testing::window_text(child);
    }
    return L"";
}

// Works on a real placed combo, so the expected 15 and the two chosen sort buttons are the
// control's own starting values. After OK the typed 40 and both sort choices are read back from
// the control itself.
TEST(ComboPage, TheCombosPropertiesVerbShowsItsPageWhoseOkWritesTheCombo) {
    ListHost host(L"combo property page test");
    auto* site = host.PlaceControl(L"TCX.TCComboCtrl.1", L"Combo", {10, 10, 310, 32});
    ASSERT_TRUE(site);
    std::vector<std::wstring> tabs;
    std::wstring rows;
    bool status_chosen = false, windows_style_chosen = false;
    ShowProperties(host, site, [&](HWND frame) {
        tabs = TabTitles(frame);
        HWND edit = PageControl(frame, 222);
        HWND by_status = find_child_by_text(frame, L"Sort by Status");
        HWND windows_style = find_child_by_text(frame, L"Windows Sort Style");
        // Returning here leaves rows empty and both flags false, which the expectations below
        // reject.
        if (!edit || !by_status || !windows_style) return;
        rows = kit::testing::window_text(edit);
        status_chosen = Checked(by_status);
        windows_style_chosen = Checked(windows_style);
        SetWindowTextW(edit, L"40");
        SendMessageW(find_child_by_text(frame, L"Sort by Name"), BM_CLICK, 0, 0);
        SendMessageW(find_child_by_text(frame, L"Tolvo Sort Style"), BM_CLICK, 0, 0);
        PostMessageW(find_child_by_text(frame, L"OK"), BM_CLICK, 0, 0);
    });
    // The combo's own page first, without the stock font page the prefix lacks.
    ASSERT_FALSE(tabs.empty());
    EXPECT_EQ(L"General", tabs.front());
    EXPECT_EQ(L"15", rows);
    EXPECT_TRUE(status_chosen);
    EXPECT_TRUE(windows_style_chosen);
    EXPECT_EQ(40, Number(site, L"MaxRows"));
    EXPECT_EQ(1, Number(site, L"SortBy"));
    EXPECT_EQ(1, Number(site, L"SortStyle"));
}

// The callback runs afresh for every dialog that shows, and next carries the position in steps
// from one run to the next. The frame is answered four times: 0, 10001 and the empty text each end
// in OK and a message, and the fourth answer types 1, applies it, types 10000 and presses OK.
TEST(ComboPage, MaxRowsIsTakenFromOneToTenThousandAndRefusedOutsideWithARangeMessage) {
    // Typed one after the other into one frame: a refused number brings the message, then
    // the frame back with the text as typed; a taken one is written by Apply, the last by OK.
    const struct {
        const wchar_t* typed;
        bool taken;
    } steps[] = {{L"0", false}, {L"10001", false}, {L"", false}, {L"1", true}, {L"10000", true}};
    const size_t count = sizeof steps / sizeof steps[0];
    ComboFrame combo;
    std::wstring shown_rows;
    std::vector<std::wstring> messages, kept, puts_after_apply;
    size_t next = 0;
    combo.Show({CLSID_TCComboPropPage}, [&](HWND dialog) {
        if (IsMessageBox(dialog)) {
            messages.push_back(MessageText(dialog));
            PostMessageW(find_child_by_text(dialog, L"OK"), BM_CLICK, 0, 0);
            return;
        }
        HWND rows = PageControl(dialog, 222);
        if (!rows) return;
        // On the first answer the edit still holds what the page loaded. On later ones it holds
        // the refused text, which must have survived the message.
        if (next == 0) shown_rows = kit::testing::window_text(rows);
        else kept.push_back(kit::testing::window_text(rows));
        while (next < count) {
            const auto& step = steps[next++];
            SetWindowTextW(rows, step.typed);
            // next has already moved past this step, so next == count marks the last one. A
            // refused step has to leave the loop, because the message and the returning frame come
            // as new calls of the callback.
            if (!step.taken || next == count) {
                PostMessageW(find_child_by_text(dialog, L"OK"), BM_CLICK, 0, 0);
                return;
            }
            SendMessageW(find_child_by_text(dialog, L"&Apply"), BM_CLICK, 0, 0);
            // Copied between Apply and the final OK, which shows that 1 was written by Apply and
            // that the refused texts wrote nothing.
            puts_after_apply = combo.properties[0]->puts;
        }
    });
    EXPECT_HR(S_OK, combo.shown);
    EXPECT_FALSE(combo.timed_out);
    EXPECT_EQ(L"15", shown_rows);
    EXPECT_EQ(std::vector<std::wstring>(3, L"Enter a whole number from 1 to 10000."), messages);
    EXPECT_EQ((std::vector<std::wstring>{L"0", L"10001", L""}), kept);
    EXPECT_EQ(std::vector<std::wstring>{L"MaxRows=1"}, puts_after_apply);
    EXPECT_EQ((std::vector<std::wstring>{L"MaxRows=1", L"MaxRows=10000"}), combo.properties[0]->puts);
    EXPECT_EQ(10000, combo.properties[0]->value(L"MaxRows"));
}

// The unknown class stands first in the list, so the test also covers a page being made after one
// that failed. Only the sort button is clicked, and SortBy=1 must be the only put: unchanged
// values are not written back.
TEST(ComboPage, TheFrameLeavesOutAPageClassItCannotMakeAndSortByNameSetsSortByOne) {
    // {0b5c9f7e-3d1a-4c59-9a47-6f1d2e8b7c30}: registered nowhere.
    const CLSID missing = {0x0b5c9f7e, 0x3d1a, 0x4c59, {0x9a, 0x47, 0x6f, 0x1d, 0x2e, 0x8b, 0x7c, 0x30}};
    ComboFrame combo;
    std::vector<std::wstring> tabs;
    bool status_chosen = false;
    combo.Show({missing, CLSID_TCComboPropPage}, [&](HWND frame) {
        tabs = TabTitles(frame);
        HWND by_status = find_child_by_text(frame, L"Sort by Status");
        status_chosen = by_status && Checked(by_status);
        SendMessageW(find_child_by_text(frame, L"Sort by Name"), BM_CLICK, 0, 0);
        PostMessageW(find_child_by_text(frame, L"OK"), BM_CLICK, 0, 0);
    });
    EXPECT_HR(S_OK, combo.shown);
    EXPECT_EQ(std::vector<std::wstring>{L"General"}, tabs);
    EXPECT_TRUE(status_chosen);
    EXPECT_EQ(std::vector<std::wstring>{L"SortBy=1"}, combo.properties[0]->puts);

    // With no page that can be made there is no frame, and the failure is returned.
    ComboFrame none;
    none.Show({missing}, [](HWND) {});
    EXPECT_HR(REGDB_E_CLASSNOTREG, none.shown);
    EXPECT_EQ(0, none.dialogs);
}

// Changes one value on each of two pages over two objects that start with different values. Both
// objects must receive SortBy=1 from the first page and then SortStyle=1 from the second.
TEST(PropertyFrame, ItsTabsSwitchThePagesAndOkAppliesEveryChangedPageToEveryObject) {
    ComboFrame combo(2);
    // SortBy is already 1 here and still has to be put, since a change goes to every object
    // whatever it holds. MaxRows differs from the 15 on the page and must stay 30, because an
    // untouched field is not written.
    combo.properties[1]->values = {{L"SortStyle", 0}, {L"SortBy", 1}, {L"MaxRows", 30}};
    std::vector<std::wstring> tabs;
    std::wstring rows;
    bool second_page_shown = false, first_page_hidden = false;
    combo.Show({CLSID_TCComboPropPage, CLSID_TCListPropPage}, [&](HWND frame) {
        tabs = TabTitles(frame);
        rows = kit::testing::window_text(PageControl(frame, 222));
        SendMessageW(find_child_by_text(frame, L"Sort by Name"), BM_CLICK, 0, 0);
        // A click on the second tab.
        HWND tab = FindWindowExW(frame, nullptr, WC_TABCONTROLW, nullptr);
        RECT item{};
        // The rectangle is in the tab control's client coordinates, the same that mouse messages
        // carry, so its middle can be passed on unconverted.
        SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        // Mouse messages are used because TCM_SETCURSEL would move the selection without sending
        // the frame the TCN_SELCHANGE notification on which pages are switched.
        SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(tab, WM_LBUTTONUP, 0, at);
        second_page_shown = find_child_by_text(frame, L"Show Toolbar") != nullptr;
        first_page_hidden = find_child_by_text(frame, L"Max num. of rows:") == nullptr;
        // Both kinds of page have a button with this text, so the switch to the second tab has to
        // come before this click.
        SendMessageW(find_child_by_text(frame, L"Tolvo Sort Style"), BM_CLICK, 0, 0);
        PostMessageW(find_child_by_text(frame, L"OK"), BM_CLICK, 0, 0);
    });
    EXPECT_HR(S_OK, combo.shown);
    EXPECT_FALSE(combo.timed_out);
    EXPECT_EQ((std::vector<std::wstring>{L"General", L"General"}), tabs);
    // The pages show the first object's values and write to both.
    EXPECT_EQ(L"15", rows);
    EXPECT_TRUE(second_page_shown);
    EXPECT_TRUE(first_page_hidden);
    for (const ComboProperties* object : combo.properties) {
        EXPECT_EQ((std::vector<std::wstring>{L"SortBy=1", L"SortStyle=1"}), object->puts);
        EXPECT_EQ(1, object->value(L"SortStyle"));
    }
    EXPECT_EQ(30, combo.properties[1]->value(L"MaxRows"));
}

}  // namespace
}  // namespace TCX
