// The combo control in the kit's container on a real window, against the simulated client
// in its own process: what the host sees (events by DISPID), what the combo box shows, and
// what the client received.
#include <windows.h>
#include <commctrl.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "contactsx/controls/tests/list_fixture.h"
#include "kit/controls/control_container.h"

namespace TCX {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;
using testing::ListHost;
using testing::PumpUntil;
using testing::StartsWith;

namespace combo_events {
constexpr DISPID kApiAttached = 1, kAppConnected = 2, kOnlineStatusChanged = 3, kSelectionChanged = 4,
                 kUserStatusChanged = 5, kCallStatusChanged = 6, kCallPlaced = 7, kChatOpened = 8,
                 kLoadingFinished = 9;
}  // namespace combo_events
using namespace combo_events;

// The default fixture's friends by name, in the client's order.
const std::vector<std::wstring> kClientOrder = {L"Alice", L"Bob",   L"Claire",    L"Dmitri Ivanov",
                                                L"Emma",  L"Frank", L"Hana Sato", L"Office Munich"};

// A combo placed and not yet attached.
class ComboControl : public testing::ListControl {
protected:
    void SetUp() override {
        ListControl::SetUp();
        site = host.PlaceControl(L"TCX.TCComboCtrl.1", L"Combo", {10, 10, 310, 32});
        ASSERT_TRUE(site);
        combo = ListHost::ComboBox(site);
        ASSERT_TRUE(combo);
        control = ListHost::ComboControl(site);
        ASSERT_TRUE(control);
    }
    std::vector<std::wstring> Items() const { return ListHost::Items(combo); }
    std::wstring Selected() const { return ListHost::SelectedItem(combo); }
    int ItemOf(const std::wstring& text) const {
        const auto items = Items();
        const auto found = std::find(items.begin(), items.end(), text);
        return found == items.end() ? -1 : static_cast<int>(found - items.begin());
    }
    ComPtr<IUser> Friend(const std::wstring& handle) {
        ComPtr<IUserCollection> friends;
        EXPECT_HR(S_OK, control->get_Friends(friends.put()));
        long count = 0;
        friends->get_Count(&count);
        for (long i = 1; i <= count; ++i) {
            ComPtr<IUser> user;
            Bstr text;
            if (SUCCEEDED(friends->get_Item(i, user.put())) && SUCCEEDED(user->get_Handle(text.put())) &&
                text.str() == handle)
                return user;
        }
        return {};
    }
    bool Call(HRESULT (STDMETHODCALLTYPE _DTCCombo::*method)(VARIANT_BOOL*)) {
        VARIANT_BOOL done = VARIANT_FALSE;
        EXPECT_HR(S_OK, (control.get()->*method)(&done));
        return done == VARIANT_TRUE;
    }
    // What the client sent before a notification it sends now has arrived.
    void Barrier() {
        const size_t before = host.Count(kUserStatusChanged);
        Sim(L"USER claire.martin ONLINESTATUS OFFLINE");
        ASSERT_TRUE(PumpUntil([&] { return host.Count(kUserStatusChanged) > before; }));
    }
    short Short(HRESULT (STDMETHODCALLTYPE _DTCCombo::*getter)(short*)) {
        short value = -99;
        EXPECT_HR(S_OK, (control.get()->*getter)(&value));
        return value;
    }

    kit::controls::CControlSite* site = nullptr;
    HWND combo = nullptr;
    ComPtr<_DTCCombo> control;
};

// A placed combo, attached and loaded.
class LoadedCombo : public ComboControl {
protected:
    void SetUp() override {
        ComboControl::SetUp();
        ASSERT_TRUE(host.AttachAndLoadCombo(site)) << ::testing::PrintToString(host.Ids());
        host.events.clear();
    }
};

TEST_F(ComboControl, ListsTheFriendsByNameInTheClientsOrderWithTheirIcons) {
    // The box hands its vertical scroll bar to its list.
    EXPECT_EQ(0x50010263u, static_cast<unsigned>(GetWindowLongW(combo, GWL_STYLE)) & 0x50010263u);
    RECT placed{};
    GetWindowRect(site->control_window(), &placed);
    EXPECT_EQ(300, placed.right - placed.left);

    ASSERT_TRUE(host.AttachAndLoadCombo(site)) << ::testing::PrintToString(host.Ids());
    EXPECT_EQ((std::vector<DISPID>{kAppConnected, kApiAttached, kAppConnected, kOnlineStatusChanged, kLoadingFinished}),
              host.Ids());
    EXPECT_EQ(L"0", host.events[1].args);  // apiAttachSuccess
    EXPECT_EQ(L"1", host.events[2].args);  // appConnectEstablished
    EXPECT_EQ(L"3", host.events[3].args);  // aonlstOnline
    EXPECT_EQ(kClientOrder, Items());
    EXPECT_EQ(L"", Selected());

    // The item data is the status image: icon 212 (online) is the third added, 210 (offline)
    // the second.
    EXPECT_EQ(2, SendMessageW(combo, CB_GETITEMDATA, ItemOf(L"Alice"), 0));
    EXPECT_EQ(1, SendMessageW(combo, CB_GETITEMDATA, ItemOf(L"Frank"), 0));
    // Every item at least 16 pixels high.
    EXPECT_GE(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 16);

    // A presence change repaints the icon and, for ONLINESTATUS only, is reported.
    Sim(L"USER frank.miller ONLINESTATUS ONLINE");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kUserStatusChanged) == 1; }));
    EXPECT_EQ(L"frank.miller|1", host.Last(kUserStatusChanged)->args);
    EXPECT_EQ(2, SendMessageW(combo, CB_GETITEMDATA, ItemOf(L"Frank"), 0));
    Sim(L"USER frank.miller ISBLOCKED TRUE");
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(combo, CB_GETITEMDATA, ItemOf(L"Frank"), 0) != 2; }));
    EXPECT_EQ(1u, host.Count(kUserStatusChanged));

    ::TUserOnlineStatus own{};
    ASSERT_HR(S_OK, control->get_UserOnlineStatus(&own));
    EXPECT_EQ(::uonlstOnline, own);
    ASSERT_HR(S_OK, control->put_UserOnlineStatus(::uonlstAway));
    ASSERT_TRUE(PumpUntil([&] { return ReceivedLine(L"SET USERSTATUS AWAY"); }));
}

TEST_F(LoadedCombo, SortByAndSortStyleSortKeepingTheSelectionSilently) {
    // The contact list carries no country: three arrive one by one.
    Sim(L"USER frank.miller COUNTRY Zambia");
    Sim(L"USER alice.smith COUNTRY Germany");
    Sim(L"USER bob.jones COUNTRY Austria");
    Barrier();
    ASSERT_HR(S_OK, control->put_Selection(Friend(L"bob.jones").get()));
    ASSERT_EQ(L"Bob", Selected());
    host.events.clear();

    struct Case {
        short sort_by, sort_style;
        std::vector<std::wstring> order;
    };
    const Case cases[] = {
        // The status column: higher display states first (TOLVOME, TOLVOOUT, DND, NA, AWAY,
        // ONLINE, offline), equal states by name.
        {0, 0, {L"Hana Sato", L"Office Munich", L"Dmitri Ivanov", L"Emma", L"Bob", L"Alice", L"Claire", L"Frank"}},
        // The names ascend.
        {1, 0, {L"Alice", L"Bob", L"Claire", L"Dmitri Ivanov", L"Emma", L"Frank", L"Hana Sato", L"Office Munich"}},
        // Another column's values descend; equal (here empty) countries follow the names.
        {5, 0, {L"Frank", L"Alice", L"Bob", L"Claire", L"Dmitri Ivanov", L"Emma", L"Hana Sato", L"Office Munich"}},
        // Sort by status first: the online ones (not TOLVOME), then the rest, each by name.
        {1, 1, {L"Alice", L"Bob", L"Dmitri Ivanov", L"Emma", L"Office Munich", L"Claire", L"Frank", L"Hana Sato"}},
    };
    for (const auto& c : cases) {
        ASSERT_HR(S_OK, control->put_SortStyle(c.sort_style));
        ASSERT_HR(S_OK, control->put_SortBy(c.sort_by));
        EXPECT_EQ(c.order, Items()) << c.sort_by << "/" << c.sort_style;
        EXPECT_EQ(L"Bob", Selected());
    }
    EXPECT_EQ(0u, host.Count(kSelectionChanged));

    // Values outside the columns and other styles are ignored and sort nothing.
    const auto before = Items();
    for (const short value : {short{7}, short{-1}}) ASSERT_HR(S_OK, control->put_SortBy(value));
    ASSERT_HR(S_OK, control->put_SortStyle(2));
    EXPECT_EQ(1, Short(&_DTCCombo::get_SortBy));
    EXPECT_EQ(1, Short(&_DTCCombo::get_SortStyle));
    EXPECT_EQ(before, Items());

    // The user's pick in the box is reported.
    SendMessageW(combo, CB_SETCURSEL, ItemOf(L"Emma"), 0);
    SendMessageW(site->control_window(), WM_COMMAND, MAKEWPARAM(1224, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    ASSERT_EQ(1u, host.Count(kSelectionChanged));
    EXPECT_EQ(L"emma.rossi", host.Last(kSelectionChanged)->args);
}

TEST_F(LoadedCombo, MaxRowsIgnoresValuesOutOfRangeAndAListAsTallAsTheScreenInRunMode) {
    EXPECT_EQ(15, Short(&_DTCCombo::get_MaxRows));
    for (const short value : {short{10001}, short{-1}}) {
        ASSERT_HR(S_OK, control->put_MaxRows(value));
        EXPECT_EQ(15, Short(&_DTCCombo::get_MaxRows)) << value;
    }
    // The dropped list holds MaxRows items.
    const int item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    auto dropped_height = [&] {
        RECT dropped{};
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        return static_cast<int>(dropped.bottom - dropped.top);
    };
    ASSERT_HR(S_OK, control->put_MaxRows(4));
    EXPECT_EQ(4, Short(&_DTCCombo::get_MaxRows));
    const int four = dropped_height();
    EXPECT_GE(four, 4 * item);
    ASSERT_HR(S_OK, control->put_MaxRows(8));
    EXPECT_EQ(8, Short(&_DTCCombo::get_MaxRows));
    EXPECT_EQ(four + 4 * item, dropped_height());

    HDC screen = GetDC(nullptr);
    const int tall = GetDeviceCaps(screen, VERTRES) / item;
    ReleaseDC(nullptr, screen);
    ASSERT_HR(S_OK, control->put_MaxRows(static_cast<short>(tall)));
    EXPECT_EQ(8, Short(&_DTCCombo::get_MaxRows));

    // In design mode it is stored.
    auto ambient = host.Container().ambient();
    ambient.user_mode = false;
    host.Container().set_ambient(ambient, DISPID_AMBIENT_USERMODE);
    ASSERT_HR(S_OK, control->put_MaxRows(static_cast<short>(tall)));
    EXPECT_EQ(tall, Short(&_DTCCombo::get_MaxRows));
    ASSERT_HR(S_OK, control->put_MaxRows(10001));
    EXPECT_EQ(tall, Short(&_DTCCombo::get_MaxRows));
}

TEST_F(LoadedCombo, SelectionPutAndGetWithEveryIUserItEnds) {
    ComPtr<IUser> selection;
    ASSERT_HR(S_OK, control->get_Selection(selection.put()));
    ASSERT_TRUE(selection);
    VARIANT_BOOL valid = VARIANT_TRUE;
    EXPECT_HR(S_FALSE, selection->get_IsValid(&valid));
    EXPECT_EQ(VARIANT_FALSE, valid);

    ComPtr<IUser> bob = Friend(L"bob.jones");
    ASSERT_TRUE(bob);
    ASSERT_HR(S_OK, control->put_Selection(bob.get()));
    ASSERT_EQ(1u, host.Count(kSelectionChanged));
    EXPECT_EQ(L"bob.jones", host.Last(kSelectionChanged)->args);
    selection.reset();
    ASSERT_HR(S_OK, control->get_Selection(selection.put()));
    Bstr handle;
    ASSERT_HR(S_OK, selection->get_Handle(handle.put()));
    EXPECT_EQ(L"bob.jones", handle.str());

    // A contact the client dropped: the host's IUser still names it, but it is not loaded.
    Sim(L"FRIEND REMOVE bob.jones");
    ASSERT_TRUE(PumpUntil([&] { return Items().size() == 7; }));
    host.events.clear();
    ASSERT_HR(S_OK, control->put_Selection(bob.get()));
    ASSERT_EQ(1u, host.Count(kSelectionChanged));
    EXPECT_EQ(L"(invalid)", host.Last(kSelectionChanged)->args);
    EXPECT_EQ(L"", Selected());

    // A null object clears it as well.
    ASSERT_HR(S_OK, control->put_Selection(Friend(L"alice.smith").get()));
    EXPECT_EQ(L"Alice", Selected());
    ASSERT_HR(S_OK, control->put_Selection(nullptr));
    EXPECT_EQ(L"", Selected());
    EXPECT_EQ(L"(invalid)", host.Last(kSelectionChanged)->args);
}

TEST_F(LoadedCombo, FilterHidesByTheNamedColumnsOnlyAndFriendsKeepsTheHidden) {
    Sim(L"USER alice.smith COUNTRY Germany");
    Sim(L"USER +4989123456 COUNTRY Germany");
    Barrier();
    ASSERT_HR(S_OK, control->put_Filter(Bstr(L"[PHONE_HOME]=\"^nothing$\"").get()));
    EXPECT_EQ(kClientOrder, Items());
    ASSERT_HR(S_OK, control->put_Filter(Bstr(L"[COUNTRY]=\"^Germany$\"").get()));
    EXPECT_EQ((std::vector<std::wstring>{L"Alice", L"Office Munich"}), Items());
    // One that does not parse changes nothing.
    ASSERT_HR(S_OK, control->put_Filter(Bstr(L"[COUNTRY]=\"(\"").get()));
    Bstr filter;
    ASSERT_HR(S_OK, control->get_Filter(filter.put()));
    EXPECT_EQ(L"[COUNTRY]=\"^Germany$\"", filter.str());
    EXPECT_EQ(2u, Items().size());

    // A hidden contact cannot be selected.
    ASSERT_HR(S_OK, control->put_Selection(Friend(L"bob.jones").get()));
    EXPECT_EQ(L"", Selected());

    ComPtr<IUserCollection> friends;
    ASSERT_HR(S_OK, control->get_Friends(friends.put()));
    long count = 0;
    ASSERT_HR(S_OK, friends->get_Count(&count));
    EXPECT_EQ(8, count);
    ComPtr<IUser> first;
    ASSERT_HR(S_OK, friends->get_Item(1, first.put()));
    EXPECT_HR(E_NOTIMPL, friends->Add(first.get()));
    EXPECT_HR(E_NOTIMPL, friends->Remove(0));
    EXPECT_HR(E_NOTIMPL, friends->RemoveAll());
    EXPECT_HR(E_NOTIMPL, friends->Assign(friends.get()));
    ASSERT_HR(S_OK, friends->get_Count(&count));
    EXPECT_EQ(8, count);

    ASSERT_HR(S_OK, control->put_Filter(Bstr(L"").get()));
    EXPECT_EQ(8u, Items().size());
}

TEST_F(ComboControl, EachTolvoAttachLetsOneLoadFinish) {
    for (int i = 0; i < 2; ++i) {
        VARIANT_BOOL attached = VARIANT_FALSE;
        ASSERT_HR(S_OK, control->TolvoAttach(&attached));
        EXPECT_EQ(VARIANT_TRUE, attached);
    }
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kLoadingFinished) == 1 && Items().size() == 8; }));
    // A name of several words cannot be applied as one property: the contacts are loaded again.
    Sim(L"USER alice.smith FULLNAME Alice Marie Smith");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kLoadingFinished) == 2; }));
    Sim(L"USER alice.smith FULLNAME Alice Anne Smith");
    ASSERT_TRUE(PumpUntil([&] {
        const auto lines = Received();
        return std::count(lines.begin(), lines.end(), L"GET AUTH_CONTACTS_PROFILES") >= 3;
    }));
    // The third reply has arrived once a notification the client sends after it has.
    Sim(L"USER frank.miller ONLINESTATUS ONLINE");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kUserStatusChanged) == 1; }));
    EXPECT_EQ(2u, host.Count(kLoadingFinished));
}

TEST_F(LoadedCombo, PlaceCallOpenChatAndTheClientsWindows) {
    // Nothing selected: nothing happens.
    EXPECT_FALSE(Call(&_DTCCombo::PlaceCall));
    VARIANT_BOOL opened = VARIANT_TRUE;
    ASSERT_HR(S_OK, control->OpenChat(nullptr, &opened));
    EXPECT_EQ(VARIANT_FALSE, opened);

    ASSERT_HR(S_OK, control->put_Selection(Friend(L"alice.smith").get()));
    EXPECT_TRUE(Call(&_DTCCombo::PlaceCall));
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kCallStatusChanged) == 1; }, 20000));
    ASSERT_EQ(1u, host.Count(kCallPlaced));
    EXPECT_NE(std::wstring::npos, host.Last(kCallPlaced)->args.find(L" ROUTING"));
    const auto ids = host.Ids();
    EXPECT_LT(std::find(ids.begin(), ids.end(), kCallPlaced), std::find(ids.begin(), ids.end(), kCallStatusChanged));
    auto actions = client.ReadRecords(L"actions.log");
    EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), L"URI CALL alice.smith"));

    ASSERT_HR(S_OK, control->OpenChat(Bstr(L"hello there").get(), &opened));
    EXPECT_EQ(VARIANT_TRUE, opened);
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kChatOpened) == 1; }));
    const std::wstring chat = host.Last(kChatOpened)->args;
    EXPECT_TRUE(StartsWith(chat, L"c")) << chat;
    ASSERT_TRUE(PumpUntil([&] { return ReceivedLine(L"CHATMESSAGE " + chat + L" hello there"); }));
    actions = client.ReadRecords(L"actions.log");
    EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), L"OPEN CHAT " + chat));

    EXPECT_TRUE(Call(&_DTCCombo::Focus));
    EXPECT_TRUE(Call(&_DTCCombo::AddContact));
    EXPECT_TRUE(Call(&_DTCCombo::SearchUser));
    ASSERT_TRUE(PumpUntil([&] {
        return ReceivedLine(L"SET WINDOWSTATE NORMAL") && ReceivedLine(L"OPEN ADDAFRIEND") &&
               ReceivedLine(L"OPEN SEARCH");
    }));

    // Detached: nothing more is asked of the client.
    EXPECT_TRUE(Call(&_DTCCombo::TolvoDetach));
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(L"4", host.Last(kApiAttached)->args);  // apiAttachAvailable
    EXPECT_FALSE(Call(&_DTCCombo::Focus));
    EXPECT_FALSE(Call(&_DTCCombo::PlaceCall));
}

TEST_F(LoadedCombo, TypeAheadSelectsSilentlyAndTheKeepAlivePings) {
    SetFocus(combo);
    for (const wchar_t c : {L'b', L'o', L'b'}) SendMessageW(combo, WM_CHAR, c, 1);
    EXPECT_EQ(L"Bob", Selected());
    // No item starts with "bobx" or "x": the selection stays.
    SendMessageW(combo, WM_CHAR, L'x', 1);
    EXPECT_EQ(L"Bob", Selected());
    SendMessageW(combo, WM_CHAR, L'E', 1);
    EXPECT_EQ(L"Emma", Selected());
    testing::PumpWaiting();
    EXPECT_EQ(0u, host.Count(kSelectionChanged));

    PostMessageW(site->control_window(), WM_TIMER, 2038, 0);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedLine(L"PING"); }));
    TerminateProcess(client.process(), 1);
    WaitForSingleObject(client.process(), 10000);
    PostMessageW(site->control_window(), WM_TIMER, 2038, 0);
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kApiAttached) == 1; }));
    EXPECT_EQ(L"3", host.Last(kApiAttached)->args);
    EXPECT_TRUE(Items().empty());
}

}  // namespace
}  // namespace TCX
