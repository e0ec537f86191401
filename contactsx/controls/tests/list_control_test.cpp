// The list control in the kit's container on a real window, against the simulated client
// in its own process: what the host sees (events by DISPID, in order), what the list view
// shows, and what the client received.
#include <windows.h>
#include <commctrl.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "TolvoLanguageTranslation.h"
#include "contactsx/controls/tests/list_fixture.h"

namespace TCX {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;
using testing::ListHost;
using testing::ListControl;
using testing::LoadedList;
using testing::PumpUntil;
using testing::StartsWith;
using namespace testing::events;

// Covers the path from an empty placed control to a loaded one. The event ids are compared as a
// whole list, so an additional or reordered event fails just as a missing one does.
TEST_F(ListControl, AttachesLoadsTheFriendsWithStatusIconsAndReportsInOrder) {
    auto* site = host.Place(L"List", {0, 0, 500, 360});
    ASSERT_TRUE(site);
    HWND list = ListHost::ListView(site);
    ASSERT_TRUE(list);
    // The mask demands these style bits and leaves the others free.
    EXPECT_EQ(0x50010009u, static_cast<unsigned>(GetWindowLongW(list, GWL_STYLE)) & 0x50010009u);

    ASSERT_TRUE(host.AttachAndLoad(site)) << ::testing::PrintToString(host.Ids());
    EXPECT_EQ((std::vector<DISPID>{kAppConnected, kApiAttached, kAppConnected, kOnlineStatusChanged, kLoadingFinished}),
              host.Ids());
    EXPECT_EQ(L"2", host.events[0].args);  // appConnectBroken
    EXPECT_EQ(L"0", host.events[1].args);  // apiAttachSuccess
    EXPECT_EQ(L"1", host.events[2].args);  // appConnectEstablished
    EXPECT_EQ(L"3", host.events[3].args);  // aonlstOnline

    // Seven columns: the icon, then the template's fields.
    EXPECT_EQ(7, Header_GetItemCount(ListView_GetHeader(list)));
    // Column 0 holds the icon, so the template's first field, the handle, is column 1.
    auto handles = ListHost::Column(list, 1);
    ASSERT_EQ(8u, handles.size());
    // Rising display state: offline ones first, then online, away, NA, DND, TOLVOOUT, TOLVOME.
    EXPECT_EQ(L"hana.sato", handles.back());
    EXPECT_EQ(L"+4989123456", handles[handles.size() - 2]);
    const int alice = ListHost::RowOfText(list, 1, L"alice.smith");
    const int frank = ListHost::RowOfText(list, 1, L"frank.miller");
    ASSERT_GE(alice, 0);
    ASSERT_GE(frank, 0);
    // Frank is offline and Alice online, so in rising order his row comes above hers.
    EXPECT_LT(frank, alice);
    LVITEMW item{};
    // Only the image is asked for. iSubItem stays 0 from the initialiser, so the answer is the
    // row's own icon, and the same structure serves for both rows.
    item.mask = LVIF_IMAGE;
    item.iItem = alice;
    ListView_GetItem(list, &item);
    EXPECT_EQ(2, item.iImage);  // icon 212, the third added
    item.iItem = frank;
    ListView_GetItem(list, &item);
    EXPECT_EQ(1, item.iImage);  // icon 210
    EXPECT_EQ(L"Alice Smith", ListHost::Column(list, 2)[static_cast<size_t>(alice)]);

    VARIANT_BOOL flag = VARIANT_FALSE;
    ComPtr<IUserCollection> friends;
    ASSERT_HR(S_OK, ListHost::List(site)->get_Friends(friends.put()));
    long count = 0;
    friends->get_Count(&count);
    EXPECT_EQ(8, count);
    // The collection the control hands out cannot be emptied by the host; one the host creates
    // itself does accept Add, as the selection test shows.
    EXPECT_HR(E_NOTIMPL, friends->RemoveAll());
    ::TAppOnlineStatus online{};
    ListHost::List(site)->get_AppOnlineStatus(&online);
    EXPECT_EQ(::aonlstOnline, online);
    ::TUserOnlineStatus own{};
    ListHost::List(site)->get_UserOnlineStatus(&own);
    EXPECT_EQ(::uonlstOnline, own);
    ASSERT_HR(S_OK, ListHost::List(site)->AddContact(&flag));
    EXPECT_EQ(VARIANT_TRUE, flag);
    // The client runs in its own process, so its record of the line may appear after AddContact
    // has returned.
    ASSERT_TRUE(PumpUntil([&] { return ReceivedLine(L"OPEN ADDAFRIEND"); }));
}

TEST_F(LoadedList, SelectUsersSelectionAndItsEvents) {
    // The prefix, the blank after the comma and the line break at the end do not get in the way of
    // matching. Both rows are selected by one call, which must report one event and not one for
    // each row.
    EXPECT_TRUE(SelectUsers(L"TOLVO:bob.jones, alice.smith\r\n"));
    ASSERT_EQ(1u, host.Count(kSelectionChanged));
    ComPtr<IUserCollection> selection;
    ASSERT_HR(S_OK, control->get_Selection(selection.put()));
    // The expected text is built from the Selection property by the function that describes event
    // arguments, so the test does not depend on the order of the two handles.
    EXPECT_EQ(host.Last(kSelectionChanged)->args, testing::DescribeArgument(kit::com::Variant(
                                                      static_cast<IDispatch*>(selection.get())).get()));
    long count = 0;
    selection->get_Count(&count);
    EXPECT_EQ(2, count);
    EXPECT_EQ(2u, ListHost::Selected(list).size());

    // Unknown handles select nothing; an empty text clears the selection; both report it.
    EXPECT_TRUE(SelectUsers(L"nobody"));
    EXPECT_EQ(L"[]", host.Last(kSelectionChanged)->args);
    // Selects somebody first, so that the empty text below has a selection to clear.
    EXPECT_TRUE(SelectUsers(L"alice.smith"));
    EXPECT_EQ(L"[alice.smith]", host.Last(kSelectionChanged)->args);
    EXPECT_TRUE(SelectUsers(L""));
    EXPECT_EQ(L"[]", host.Last(kSelectionChanged)->args);

    // A Selection put with a collection of the host's own.
    ComPtr<IUserCollection> own, friends;
    // Created by ProgID, so the control is given a collection it did not make itself.
    ASSERT_HR(S_OK, kit::com::create_instance(L"TCX.UserCollection", own, CLSCTX_INPROC_SERVER));
    ASSERT_HR(S_OK, control->get_Friends(friends.put()));
    ComPtr<IUser> first;
    // The second friend, whoever that is: the handle is read from the object, which keeps the test
    // independent of the order of the friends.
    ASSERT_HR(S_OK, friends->get_Item(2, first.put()));
    Bstr handle;
    first->get_Handle(handle.put());
    ASSERT_HR(S_OK, own->Add(first.get()));
    ASSERT_HR(S_OK, control->put_Selection(own.get()));
    EXPECT_EQ(L"[" + handle.str() + L"]", host.Last(kSelectionChanged)->args);
    EXPECT_EQ(handle.str(), SelectedHandles());
}

TEST_F(LoadedList, FilterAndColumnFilterRefillKeepingTheSelectionSilently) {
    ASSERT_TRUE(SelectUsers(L"alice.smith,bob.jones"));
    // SelectUsers has just reported its own change; without clearing, the zero expected below
    // could not hold.
    host.events.clear();
    ASSERT_HR(S_OK, control->put_Filter(Bstr(L"[HANDLE]=\"^a\"").get()));
    EXPECT_EQ((std::vector<std::wstring>{L"alice.smith"}), ListHost::Column(list, 1));
    // Bob's row is filtered out and he leaves the selection with it, yet the host is told nothing:
    // a refill does not count as a selection change.
    EXPECT_EQ(L"alice.smith", SelectedHandles());
    EXPECT_EQ(0u, host.Count(kSelectionChanged));
    // One that does not parse changes nothing.
    ASSERT_HR(S_OK, control->put_Filter(Bstr(L"[HANDLE]=\"(\"").get()));
    Bstr filter;
    control->get_Filter(filter.put());
    // The put of the broken text returned S_OK, so reading the property back is how a host learns
    // that the former filter still applies.
    EXPECT_EQ(L"[HANDLE]=\"^a\"", filter.str());
    // A condition on a field without a column hides nobody.
    ASSERT_HR(S_OK, control->put_Filter(Bstr(L"[SEX]=\"^nothing$\"").get()));
    // All eight rows are back, which also shows that the new filter replaced the one on HANDLE.
    EXPECT_EQ(8u, ListHost::Column(list, 1).size());

    // The text is stored trimmed and in capitals. Only the bracketed names make columns: HANDLE,
    // $USERNAME and HANDLE again, a repeated field getting a second column. With the icon column
    // that makes 4; the word between the brackets adds none.
    ASSERT_HR(S_OK, control->put_ColumnFilter(Bstr(L"  [handle] text [$username][handle] ").get()));
    Bstr columns;
    control->get_ColumnFilter(columns.put());
    EXPECT_EQ(L"[HANDLE] TEXT [$USERNAME][HANDLE]", columns.str());
    EXPECT_EQ(4, Header_GetItemCount(ListView_GetHeader(list)));
    const int alice = Row(L"alice.smith");
    ASSERT_GE(alice, 0);
    EXPECT_EQ(L"Alice", ListHost::Column(list, 2)[static_cast<size_t>(alice)]);
    EXPECT_EQ(L"alice.smith", ListHost::Column(list, 3)[static_cast<size_t>(alice)]);
    // SortByColumn only within the columns; SortStyle only 0 and 1.
    control->put_SortByColumn(4);
    control->put_SortStyle(2);
    // Starts at -1, a value neither property should hold, so the first 0 read below must have been
    // written by the getter.
    short value = -1;
    control->get_SortByColumn(&value);
    EXPECT_EQ(0, value);
    control->get_SortStyle(&value);
    EXPECT_EQ(0, value);
    // An empty column filter falls back to one field instead of leaving the list with the icon
    // alone.
    ASSERT_HR(S_OK, control->put_ColumnFilter(Bstr(L"").get()));
    EXPECT_EQ(2, Header_GetItemCount(ListView_GetHeader(list)));  // the icon and FULLNAME
}

TEST_F(LoadedList, PresenceCountryCallsAndConnectionReachTheHost) {
    EXPECT_EQ(2, Image(L"alice.smith"));
    Sim(L"USER alice.smith ONLINESTATUS AWAY");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kUserStatusChanged) == 1; }));
    // The argument is the handle and the new status number, joined by a bar.
    EXPECT_EQ(L"alice.smith|2", host.Last(kUserStatusChanged)->args);
    EXPECT_EQ(3, Image(L"alice.smith"));  // icon 205

    Sim(L"USER alice.smith COUNTRY Germany");
    const int country_column = 5;
    // The cell itself is polled, and the row is looked up again on each pass, so the check does
    // not rely on Alice keeping her position.
    ASSERT_TRUE(PumpUntil([&] { return ListHost::Column(list, country_column)[Row(L"alice.smith")] == L"Germany"; }));
    // The neighbouring column is still empty, so the value went into its own column only.
    EXPECT_EQ(L"", ListHost::Column(list, country_column + 1)[Row(L"alice.smith")]);

    Sim(L"CALL INCOMING bob.jones");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kCallStatusChanged) == 1; }));
    const std::wstring call = host.Last(kCallStatusChanged)->args;
    EXPECT_NE(std::wstring::npos, call.find(L" RINGING|4")) << call;
    EXPECT_EQ(0u, host.Count(kCallPlaced));
    // The argument reads as id, blank, status name, bar, status number. The text before the first
    // blank is therefore the call's id, which the simulated client needs to finish this very call.
    const std::wstring id = call.substr(0, call.find(L' '));
    Sim(L"CALL " + id + L" STATUS FINISHED");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kCallStatusChanged) == 2; }));
    EXPECT_EQ(id + L" FINISHED|7", host.Last(kCallStatusChanged)->args);

    Sim(L"CONNSTATUS OFFLINE");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kOnlineStatusChanged) == 1; }));
    EXPECT_EQ(L"1", host.Last(kOnlineStatusChanged)->args);
}

TEST_F(LoadedList, PlaceCallStartsTheClientAndReportsThePlacedCall) {
    // Preset to TRUE, so the refusal with nothing selected has to overwrite it.
    VARIANT_BOOL placed = VARIANT_TRUE;
    ASSERT_HR(S_OK, control->PlaceCall(&placed));
    EXPECT_EQ(VARIANT_FALSE, placed);  // nothing selected
    ASSERT_TRUE(SelectUsers(L"alice.smith"));
    ASSERT_HR(S_OK, control->PlaceCall(&placed));
    EXPECT_EQ(VARIANT_TRUE, placed);
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kCallStatusChanged) == 1; }, 20000));
    ASSERT_EQ(1u, host.Count(kCallPlaced));
    const auto ids = host.Ids();
    // Both ids are known to be in the list by now, so these are real positions and not the end of
    // the list. The host must hear of the placed call before its first status.
    EXPECT_LT(std::find(ids.begin(), ids.end(), kCallPlaced) - ids.begin(),
              std::find(ids.begin(), ids.end(), kCallStatusChanged) - ids.begin());
    EXPECT_NE(std::wstring::npos, host.Last(kCallPlaced)->args.find(L" ROUTING"));
    // Read once without waiting: a status of the call has already come back from the client.
    const auto actions = client.ReadRecords(L"actions.log");
    EXPECT_NE(actions.end(), std::find(actions.begin(), actions.end(), L"URI CALL alice.smith"));
}

TEST_F(LoadedList, ReturnEscDoubleClickAndTypeAheadAsRealInput) {
    Key(VK_ESCAPE, 0x1B);
    EXPECT_EQ(1u, host.Count(kEscClick));  // also with nothing selected
    Key(VK_RETURN, L'\r');
    EXPECT_EQ(0u, host.Count(kReturnClick));  // nothing selected: nothing fired

    // Type-ahead on the handle column: "b" finds bob.jones.
    PostMessageW(list, WM_CHAR, L'b', 1);
    // The character was only posted, so the list sees it when the queue is pumped.
    testing::PumpWaiting();
    EXPECT_EQ(L"bob.jones", SelectedHandles());
    Key(VK_RETURN, L'\r');
    ASSERT_EQ(1u, host.Count(kReturnClick));
    EXPECT_EQ(L"bob.jones", host.Last(kReturnClick)->args);

    const int claire = Row(L"claire.martin");
    const POINT at = RowPoint(claire);
    // A posted double click needs the whole sequence. The system does not turn posted button
    // messages into WM_LBUTTONDBLCLK, so the second press is posted as that message.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kDoubleClick) == 1; }));
    EXPECT_EQ(L"claire.martin", host.Last(kDoubleClick)->args);
    EXPECT_EQ(L"claire.martin", SelectedHandles());

    // A click below the last row deselects every row.
    RECT client{};
    GetClientRect(list, &client);
    // Five pixels above the bottom edge. This works only while the eight rows leave room below
    // them, so the placed height matters.
    Click(list, POINT{40, client.bottom - 5});
    EXPECT_EQ(L"", SelectedHandles());

    ASSERT_HR(S_OK, control->put_EnableDblClkAction(VARIANT_FALSE));
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    // That nothing happens cannot be waited for as a condition. The queue is drained instead, and
    // the count must still be the 1 from the earlier double click.
    testing::PumpWaiting();
    EXPECT_EQ(1u, host.Count(kDoubleClick));
}

TEST_F(LoadedList, HeaderClicksSortAndSwitchTheArrow) {
    HWND header = ListView_GetHeader(list);
    RECT item{};
    Header_GetItemRect(header, 1, &item);
    const POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    auto image = [&](int column) {
        HDITEMW info{};
        info.mask = HDI_IMAGE | HDI_FORMAT;
        Header_GetItem(header, column, &info);
        // Without HDF_IMAGE the header item shows no image and iImage means nothing, so -1 stands
        // for no arrow.
        return (info.fmt & HDF_IMAGE) ? info.iImage : -1;
    };
    Click(header, at);
    auto handles = ListHost::Column(list, 1);
    ASSERT_EQ(8u, handles.size());
    // Compares without regard to case. The comparison must be strict, as std::is_sorted requires;
    // the descending check below turns it round.
    EXPECT_TRUE(std::is_sorted(handles.begin(), handles.end(), [](const auto& a, const auto& b) {
        return _wcsicmp(a.c_str(), b.c_str()) < 0;
    })) << ::testing::PrintToString(handles);
    // Image 20 marks the ascending column and 21 the descending one; the icon column carries
    // neither.
    EXPECT_EQ(20, image(1));
    EXPECT_EQ(-1, image(0));
    Click(header, at);
    handles = ListHost::Column(list, 1);
    EXPECT_TRUE(std::is_sorted(handles.begin(), handles.end(), [](const auto& a, const auto& b) {
        return _wcsicmp(a.c_str(), b.c_str()) > 0;
    })) << ::testing::PrintToString(handles);
    EXPECT_EQ(21, image(1));
    short column = -1;
    control->get_SortByColumn(&column);
    // SortByColumn does not count the icon column: header column 1 is sort column 0.
    EXPECT_EQ(0, column);
}

TEST_F(LoadedList, TheKeepAliveTimerPingsAndNoticesAVanishedClient) {
    // Posting the timer message with the control's timer id runs the keep-alive at once, without
    // waiting for its interval.
    PostMessageW(site->control_window(), WM_TIMER, 2038, 0);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedLine(L"PING"); }));
    TerminateProcess(client.process(), 1);
    // TerminateProcess returns before the process is gone. Without the wait, the next tick could
    // still find a living client.
    WaitForSingleObject(client.process(), 10000);
    PostMessageW(site->control_window(), WM_TIMER, 2038, 0);
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kApiAttached) == 1; }));
    // The second tick finds no client: the host gets status 3 and the list is emptied.
    EXPECT_EQ(L"3", host.Last(kApiAttached)->args);
    EXPECT_EQ(0, ListView_GetItemCount(list));
}

TEST_F(ListControl, TwoListsInOneProcessEachLoadAndHearPresence) {
    auto* first = host.Place(L"First", {0, 0, 250, 300});
    auto* second = host.Place(L"Second", {250, 0, 500, 300});
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(host.AttachAndLoad(first));
    ASSERT_TRUE(host.AttachAndLoad(second));
    EXPECT_EQ(8, ListView_GetItemCount(ListHost::ListView(first)));
    EXPECT_EQ(8, ListView_GetItemCount(ListHost::ListView(second)));
    // Both lists report into the same event log, so the events of the two loads are dropped first.
    host.events.clear();
    Sim(L"USER bob.jones ONLINESTATUS DND");
    // One presence change, two events: each control hears the client for itself.
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kUserStatusChanged) == 2; }));
}

// The font a window uses, as its description.
LOGFONTW FontOf(HWND window) {
    LOGFONTW description{};
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    // GetObjectType answers 0 for a null or deleted handle, so a window left with a font that no
    // longer exists fails here.
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));
    GetObjectW(font, sizeof description, &description);
    return description;
}

TEST_F(ListControl, TheListAndItsHeaderEachGetAFontOfTheirOwnFromControlFont) {
    auto* site = host.Place(L"List", {0, 0, 500, 300});
    ASSERT_TRUE(site);
    HWND list = ListHost::ListView(site), header = ListView_GetHeader(list);
    ASSERT_TRUE(header);
    auto fonts = [&] {
        return std::make_pair(SendMessageW(list, WM_GETFONT, 0, 0), SendMessageW(header, WM_GETFONT, 0, 0));
    };
    const auto first = fonts();
    // Distinct handles: deleting the font of one window cannot take away the other's.
    EXPECT_NE(first.first, first.second);

    // The size is a CY, counted in ten-thousandths: 120000 is 12 points. The three flags at the
    // end are italic, underline and strikethrough, as checked below.
    FONTDESC given{sizeof(FONTDESC), const_cast<LPOLESTR>(L"Courier New"), {{120000, 0}}, FW_BOLD,
                   ANSI_CHARSET, TRUE, TRUE, FALSE};
    ComPtr<IFontDisp> font;
    ASSERT_HR(S_OK, OleCreateFontIndirect(&given, IID_IFontDisp, font.put_void()));
    ASSERT_HR(S_OK, ListHost::List(site)->put_ControlFont(font.get()));
    const auto second = fonts();
    EXPECT_NE(second.first, second.second);
    const LOGFONTW on_list = FontOf(list), on_header = FontOf(header);
    for (const LOGFONTW* description : {&on_list, &on_header}) {
        EXPECT_STREQ(L"Courier New", description->lfFaceName);
        EXPECT_EQ(FW_BOLD, description->lfWeight);
        EXPECT_TRUE(description->lfItalic);
        EXPECT_TRUE(description->lfUnderline);
        EXPECT_FALSE(description->lfStrikeOut);
    }
    // The height in pixels depends on the display's resolution, so it is only required to be equal
    // in both windows and not zero.
    EXPECT_EQ(on_list.lfHeight, on_header.lfHeight);
    EXPECT_NE(0, on_list.lfHeight);
}

TEST_F(ListControl, TranslatorsGivenFoundOrBroken) {
    auto* site = host.Place(L"List", {0, 0, 500, 300});
    ASSERT_TRUE(site);
    auto control = ListHost::List(site);
    HWND header = ListView_GetHeader(ListHost::ListView(site));
    auto heading = [&](int column) {
        wchar_t text[128] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        Header_GetItem(header, column, &item);
        return std::wstring(text);
    };
    // None given: the client's language.
    Sim(L"LANGUAGE de");
    ASSERT_TRUE(host.AttachAndLoad(site));
    EXPECT_EQ(L"Tolvo-Name", heading(1));
    ComPtr<IDispatch> none;
    ASSERT_HR(S_OK, control->get_LanguageTranslator(none.put()));
    // The property stays null although the headings are translated: the control does not pass off
    // its own choice as the host's.
    EXPECT_FALSE(none);

    // One given: put and got back, used as it is.
    ComPtr<ITolvoLangTranslator> english;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", english, CLSCTX_ALL));
    ASSERT_HR(S_OK, english->Load(Bstr(L"en").get(), Bstr(L"").get()));
    ASSERT_HR(S_OK, control->put_LanguageTranslator(english.get()));
    ComPtr<IDispatch> back;
    ASSERT_HR(S_OK, control->get_LanguageTranslator(back.put()));
    // Compares the pointers themselves, so a wrapper or a copy would fail.
    EXPECT_EQ(static_cast<IDispatch*>(english.get()), back.get());
    // The put alone rewrites the headings; nothing is reloaded or pumped in between.
    EXPECT_EQ(L"Tolvo Name", heading(1));

    // One without a table fails every key.
    ComPtr<ITolvoLangTranslator> broken;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", broken, CLSCTX_ALL));
    ASSERT_HR(S_OK, control->put_LanguageTranslator(broken.get()));
    // The put is accepted even though the translator has no table. The heading then shows the key
    // between question marks.
    EXPECT_EQ(L"?HANDLE?", heading(1));
}

TEST_F(ListControl, AHostMayRemoveTheControlInsideItsEvents) {
    // One event comes out of loading, the other out of keyboard input, so the control is removed
    // from within two different call paths.
    for (const DISPID when : {kLoadingFinished, kEscClick}) {
        SCOPED_TRACE(when);
        host.events.clear();
        auto* site = host.Place(L"Doomed", {0, 0, 400, 300});
        ASSERT_TRUE(site);
        bool removed = false;
        host.on_event = [&](const std::wstring& name, const testing::ListEvent& event) {
            if (name == L"Doomed" && event.id == when && !removed) {
                // Set before the removal, so an event raised while the control is being removed
                // cannot start a second one.
                removed = true;
                host.Container().remove(L"Doomed");
            }
        };
        VARIANT_BOOL attached = VARIANT_FALSE;
        ASSERT_HR(S_OK, ListHost::List(site)->TolvoAttach(&attached));
        // Ends either way: with the control removed, or, in the Esc round, with the list loaded
        // and still in place. Only in that round is `site` used again.
        ASSERT_TRUE(PumpUntil([&] { return removed || host.Count(kLoadingFinished) == 1; }));
        if (when == kEscClick) {
            HWND list = ListHost::ListView(site);
            SetFocus(list);
            PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 1);
            ASSERT_TRUE(PumpUntil([&] { return removed; }));
        }
        // Lets messages still waiting be handled with the control gone, before the site is looked
        // up.
        testing::PumpWaiting();
        EXPECT_FALSE(host.Container().site(L"Doomed"));
        // The handler refers to locals of this round, so it must be taken off before they go out
        // of scope.
        host.on_event = nullptr;
        // The process goes on: another list still loads.
        auto* next = host.Place(L"Next", {0, 0, 400, 300});
        ASSERT_TRUE(next);
        ASSERT_TRUE(host.AttachAndLoad(next));
        // Frees the name, as the second round places a control called Next again.
        host.Container().remove(L"Next");
    }
}

}  // namespace
}  // namespace TCX
