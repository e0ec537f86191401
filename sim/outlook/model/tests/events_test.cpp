// Events as the add-in's sinks receive them: folder items, application, windows.
#include <gtest/gtest.h>

#include "OutlookSim.h"
#include "sim/outlook/model/tests/model_fixture.h"

using namespace testing_outlook;
using sim::outlook::FolderRole;
using sim::outlook::ItemRecord;
using sim::outlook::Value;

namespace {

// DISPIDs are unique only within one interface: 0xF002 is ItemChange, ItemSend, Write or
// FolderSwitch depending on the source. A constant therefore means something only for a sink
// advised on the matching interface.
const DISPID kItemAdd = 0xF001, kItemChange = 0xF002, kItemRemove = 0xF003;
const DISPID kItemSend = 0xF002, kQuit = 0xF007, kNewMailEx = 0xFAB5;
const DISPID kWrite = 0xF002, kOpen = 0xF003, kClose = 0xF004;
const DISPID kExplorerActivate = 0xF001, kFolderSwitch = 0xF002, kSelectionChange = 0xF007, kWindowClose = 0xF008;

class Events : public OutlookTest {};

TEST_F(Events, FolderEventsArePostedToEveryLiveItemsObject) {
    Late contacts = session.method(L"GetDefaultFolder", {Variant(10L)});
    // Two Items objects are fetched from the same folder and both stay referenced, so the test can
    // tell whether each one gets its own events.
    Late watcher = contacts.get(L"Items");
    Late second = contacts.get(L"Items");
    Advised a(watcher.get(), DIID_ItemsEvents), b(second.get(), DIID_ItemsEvents);
    ASSERT_EQ(S_OK, a.status());
    std::wstring class_in_event;
    // Reads the item while the event is being delivered, which shows that the argument is a usable
    // object at that moment.
    a.sink().on_event = [&](const EventSink::Event& e) {
        if (e.id == kItemAdd) class_in_event = Late(e.args.at(0)).text(L"MessageClass");
    };

    Late contact = outlook.method(L"CreateItem", {Variant(2L)});
    Advised item_events(contact.get(), DIID_ItemEvents_10);
    contact.put(L"FullName", Variant(L"Dora Lind"));
    contact.method(L"Save");
    EXPECT_EQ(1u, item_events.sink().count(kWrite));  // inside Save
    EXPECT_EQ(0u, a.sink().count(kItemAdd));           // posted, not yet delivered
    ASSERT_TRUE(pump_until([&] { return a.sink().count(kItemAdd) == 1 && b.sink().count(kItemAdd) == 1; }));
    EXPECT_EQ(L"IPM.Contact", class_in_event);

    // The contact is already saved, so this second Save has to count as a change and not as
    // another addition.
    contact.put(L"RadioTelephoneNumber", Variant(L"dora"));
    contact.method(L"Save");
    contact.method(L"Delete");
    // Only the removal on the first sink is waited for. The checks below therefore also require
    // that the change came before it and that the second sink was served during the same pumping.
    ASSERT_TRUE(pump_until([&] { return a.sink().count(kItemRemove) == 1; }));
    EXPECT_EQ(1u, a.sink().count(kItemChange));
    // ItemRemove does not say which item went; its argument list is empty.
    EXPECT_TRUE(a.sink().received.back().args.empty());
    EXPECT_EQ(kItemRemove, b.sink().received.back().id);
}

TEST_F(Events, DeliveredMailComesAfterItsItemAddAsOneNewMailEx) {
    Late inbox_items = session.method(L"GetDefaultFolder", {Variant(6L)}).get(L"Items");
    Advised folder(inbox_items.get(), DIID_ItemsEvents);
    Advised application(outlook.get(), DIID_ApplicationEvents_11);
    std::vector<DISPID> order;
    // Both sinks get the same handler and write to one list, which is what makes the order across
    // the two sources visible.
    folder.sink().on_event = application.sink().on_event = [&](const EventSink::Event& e) { order.push_back(e.id); };

    ItemRecord mail;
    mail.set(L"Subject", Value::of_text(L"Call me"));
    mail.sender.name = L"Anna Berg";
    mail.sender.address = L"anna.berg@example.com";
    // The same record is delivered twice and becomes two items with an identity each: two ItemAdd
    // events, but one NewMailEx.
    auto ids = driver().deliver_mail({mail, mail});
    ASSERT_TRUE(pump_until([&] { return application.sink().count(kNewMailEx) == 1; }));
    const std::vector<DISPID> expected = {kItemAdd, kItemAdd, kNewMailEx};
    EXPECT_EQ(expected, order);
    // NewMailEx carries the identities in one string, separated by a comma without a space and in
    // delivery order.
    EXPECT_EQ(ids[0] + L"," + ids[1], application.sink().received.back().args.at(0).as_string().value_or(L""));
    Late received = session.method(L"GetItemFromID", {Variant(std::wstring_view(ids[0]))});
    EXPECT_TRUE(received.flag(L"Sent"));
    EXPECT_EQ(L"anna.berg@example.com", received.text(L"SenderEmailAddress"));
}

TEST_F(Events, ItemSendComesInsideSendAndCanCancel) {
    // Advised on the older interface as well, to show that one Send reaches sinks of both
    // versions.
    Advised old_events(outlook.get(), DIID_ApplicationEvents);
    Advised events(outlook.get(), DIID_ApplicationEvents_11);
    std::wstring subject_seen;
    events.sink().on_event = [&](const EventSink::Event& e) {
        if (e.id == kItemSend) subject_seen = Late(e.args.at(0)).text(L"Subject");
    };
    // Taken as a baseline, so the final check does not depend on what the folder holds at the
    // start.
    const size_t sent_before = driver().items_in(FolderRole::SentItems).size();

    Late mail = outlook.method(L"CreateItem", {Variant(0L)});
    mail.put(L"Subject", Variant(L"Stays"));
    // The sink answers by writing True through the event's by-reference Boolean. The older sink
    // keeps cancel at false and leaves that argument untouched.
    events.sink().cancel = true;
    // A cancelled Send still has to return S_OK, since method() expects success. The results are
    // checked with no pumping in between, so the event must arrive before Send returns.
    mail.method(L"Send");
    EXPECT_EQ(L"Stays", subject_seen);
    EXPECT_EQ(1u, old_events.sink().count(kItemSend));
    EXPECT_FALSE(mail.flag(L"Sent"));

    events.sink().cancel = false;
    mail.put(L"Subject", Variant(L"Goes"));
    mail.method(L"Send");
    EXPECT_EQ(L"Goes", subject_seen);
    EXPECT_TRUE(mail.flag(L"Sent"));
    // Only the second Send may add an item; had the cancelled one been filed too, the difference
    // would be 2.
    EXPECT_EQ(sent_before + 1, driver().items_in(FolderRole::SentItems).size());
}

TEST_F(Events, ExplorerEventsSeeTheStateTheyAnnounce) {
    Advised explorers(Late(outlook.get(L"Explorers")).get(), DIID_ExplorersEvents);
    Late inbox = session.method(L"GetDefaultFolder", {Variant(6L)});
    Late explorer = outlook.get(L"Explorers").method(L"Add", {Variant(inbox.get()), Variant(0L)});
    // Checked straight after Add without pumping, so NewExplorer has to fire inside the call.
    ASSERT_EQ(1u, explorers.sink().received.size());
    EXPECT_TRUE(same_object(explorer.get(), V_DISPATCH(&explorers.sink().received[0].args.at(0).get())));

    Advised events(explorer.get(), DIID_ExplorerEvents_10);
    // Starting at -1 separates a handler that never ran from one that read a count of 0.
    long selection_count = -1;
    long count_in_close = -1;
    bool bar_readable_in_close = false;
    std::wstring folder_in_switch;
    // The handler queries the explorer from within each event, so the captured values show the
    // state at that moment and not after the call has returned.
    events.sink().on_event = [&](const EventSink::Event& e) {
        if (e.id == kSelectionChange) selection_count = explorer.get(L"Selection").number(L"Count");
        if (e.id == kFolderSwitch) folder_in_switch = explorer.get(L"CurrentFolder").text(L"Name");
        if (e.id == kWindowClose) {
            count_in_close = outlook.get(L"Explorers").number(L"Count");
            bar_readable_in_close = explorer.get(L"CommandBars").get(L"Item", {Variant(1L)}).flag(L"Visible");
        }
    };
    explorer.method(L"Activate");
    // Takes the first open explorer of the model as the counterpart of the late-bound one, which
    // relies on no other window having been opened before it.
    auto& model_explorer = *app->explorers().open().at(0);
    auto mails = driver().items_in(FolderRole::Inbox);
    driver().select(model_explorer, {mails[0]->entry_id, mails[1]->entry_id});
    EXPECT_EQ(2L, selection_count);
    driver().switch_folder(model_explorer, FolderRole::Contacts);
    EXPECT_EQ(L"Contacts", folder_in_switch);
    // Switching folders empties the selection and announces it, so the handler has replaced the
    // earlier 2 with 0.
    EXPECT_EQ(0L, selection_count);

    Advised application(outlook.get(), DIID_ApplicationEvents_11);
    explorer.method(L"Close");
    // Activate gives the first event and select the second. The folder switch gives two,
    // FolderSwitch and then the SelectionChange for the emptied selection, and Close gives the
    // last.
    const std::vector<DISPID> expected = {kExplorerActivate, kSelectionChange, kFolderSwitch, kSelectionChange, kWindowClose};
    std::vector<DISPID> got;
    for (const auto& e : events.sink().received) got.push_back(e.id);
    EXPECT_EQ(expected, got);
    // During its Close event the explorer has already left the Explorers collection, yet its
    // command bars can still be read.
    EXPECT_EQ(0L, count_in_close);
    EXPECT_TRUE(bar_readable_in_close);
    EXPECT_EQ(1u, application.sink().count(kQuit));
    // Uses call() because failure is the expected result here; get() would report it as a test
    // failure.
    EXPECT_EQ(sim::outlook::kObjectGone, explorer.call(L"CommandBars", DISPATCH_PROPERTYGET).scode);
}

TEST_F(Events, InspectorsOpenWithTheirItemAndCloseItemFirst) {
    Advised inspectors(Late(outlook.get(L"Inspectors")).get(), DIID_InspectorsEvents);
    long class_in_new = 0, bars_in_new = -1;
    inspectors.sink().on_event = [&](const EventSink::Event& e) {
        Late inspector(e.args.at(0));
        class_in_new = inspector.get(L"CurrentItem").number(L"Class");
        bars_in_new = inspector.get(L"CommandBars").number(L"Count");
    };
    Late anna = session.method(L"GetDefaultFolder", {Variant(10L)}).get(L"Items").get(L"Item", {Variant(1L)});
    Advised item_events(anna.get(), DIID_ItemEvents_10);
    // Display has to raise NewInspector before it returns, as the captured values are checked at
    // once.
    anna.method(L"Display");
    EXPECT_EQ(40L, class_in_new);
    EXPECT_GE(bars_in_new, 1L);
    Late inspector = outlook.method(L"ActiveInspector");
    EXPECT_TRUE(same_object(inspector.get(), anna.get(L"GetInspector").get()));

    Advised window_events(inspector.get(), DIID_InspectorEvents_10);
    std::vector<std::wstring> order;
    // Any item event other than Close is recorded too, so a stray one while closing would break
    // the expected order. The handler is installed after Display, which keeps Open out of the
    // list, while the sink has still counted it.
    item_events.sink().on_event = [&](const EventSink::Event& e) { order.push_back(e.id == kClose ? L"item Close" : L"item other"); };
    window_events.sink().on_event = [&](const EventSink::Event& e) {
        if (e.id == kWindowClose) order.push_back(L"inspector Close");
    };
    inspector.method(L"Close", {Variant(1L)});
    const std::vector<std::wstring> expected = {L"item Close", L"inspector Close"};
    EXPECT_EQ(expected, order);
    EXPECT_EQ(1u, item_events.sink().count(kOpen));
    EXPECT_EQ(0L, outlook.get(L"Inspectors").number(L"Count"));
    EXPECT_EQ(sim::outlook::kObjectGone, inspector.call(L"CurrentItem", DISPATCH_PROPERTYGET).scode);
}

}  // namespace
