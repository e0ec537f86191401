// The object model through IDispatch, as the add-in and the settings dialog call it.
#include <gtest/gtest.h>

#include "OutlookSim.h"
#include "sim/outlook/model/store_host.h"
#include "sim/outlook/model/tests/model_fixture.h"

using namespace testing_outlook;
using sim::outlook::FolderRole;
using sim::outlook::kNotFound;
using sim::outlook::kObjectGone;

namespace {

// The three filters cut the same window, 23:59 on 20 December to 00:00 on 22 December 2009, in
// different ways. The first takes items starting inside it, the second items that start before it
// and end at or after its close, the third items ending inside it. The uneven spacing and the
// extra outer parentheses are part of the test, because the filter parser has to accept them as
// written.
const wchar_t kCalendarPass1[] = LR"([Start] >="#12/20/2009 23:59#" and [Start]<= "#12/22/2009 00:00#")";
const wchar_t kCalendarPass2[] = LR"(([Start] <"#12/20/2009 23:59#" and [End] >= "#12/22/2009 00:00#"))";
const wchar_t kCalendarPass3[] = LR"([End] >"#12/20/2009 23:59#" and [End] <= "#12/22/2009 00:00#")";

// No RunningApplication is made here, so creation by ProgID has nothing to attach to. The test in
// running_application_test.cpp is the counterpart: with one registered, the same create_instance
// call succeeds and gives the simulated application.
TEST(OutlookServer, NoProgIdGivesAnOutlookWhereNoHostRuns) {
    for (const wchar_t* prog_id : {L"Outlook.Application", L"Outlook.Application.9", L"Outlook.Application.10",
                                   L"Outlook.Application.11", L"Outlook.Application.12"}) {
        ComPtr<IDispatch> app;
        EXPECT_EQ(REGDB_E_CLASSNOTREG, kit::com::create_instance(prog_id, app))
            << testing::PrintToString(std::wstring(prog_id));
        // A failed creation must also leave the pointer empty, since callers may test the pointer
        // and not the code.
        EXPECT_FALSE(app);
    }
}

class ModelCom : public OutlookTest {};

// Goes through the folder the way a For Each loop does, then climbs from the folder to the store
// root, the session and so to the ends of the parent chain.
TEST_F(ModelCom, WalksTheContactsFolderWithTypeNames) {
    Late contacts = session.method(L"GetDefaultFolder", {Variant(10L)});
    // 2 is the contact item type, the same number that CreateItem takes for a ContactItem further
    // down.
    EXPECT_EQ(2L, contacts.number(L"DefaultItemType"));
    Late items = contacts.get(L"Items");
    ASSERT_EQ(3L, items.number(L"Count"));

    // _NewEnum hands over a plain IUnknown, so the enumerator has to be queried from it before
    // use.
    Variant e = items.value(L"_NewEnum");
    auto enumerator = ComPtr<IUnknown>(V_UNKNOWN(&e.get())).try_query<IEnumVARIANT>();
    ASSERT_TRUE(enumerator);
    std::vector<std::wstring> names;
    Variant next;
    // One element is asked for at a time, so the return code alone tells whether one came and the
    // fetched count can be null. The first code other than S_OK ends the walk.
    while (enumerator->Next(1, next.put(), nullptr) == S_OK) {
        Late item(next);
        names.push_back(item.type_name() + L":" + std::to_wstring(item.number(L"Class")) + L":" + item.text(L"Subject"));
    }
    // Each entry reads type name, Class, Subject. A distribution list sits among the contacts with
    // its own class, 69 against 40, so code walking this folder can't assume that each item is a
    // contact.
    const std::vector<std::wstring> expected = {L"ContactItem:40:Anna Berg", L"ContactItem:40:Bob Meyer",
                                                L"DistListItem:69:Team"};
    EXPECT_EQ(expected, names);

    // The store root holds the old settings item, found by Outlook's text index.
    Late settings = contacts.get(L"Parent").get(L"Items").get(L"Item", {Variant(L"Tolvo Toolbar for Outlook Settings")});
    // Item was given a text here and a position elsewhere, and both forms have to work. The
    // settings are kept in a post item, whose user properties hold the values.
    EXPECT_EQ(L"PostItem", settings.type_name());
    Late prop = settings.get(L"UserProperties").method(L"Find", {Variant(L"strDefaultPrefix")});
    EXPECT_EQ(L"+46", prop.text(L"Value"));
    // Looking up an absent user property is no error: Find succeeds and gives an empty object,
    // which Late reports as false.
    EXPECT_FALSE(settings.get(L"UserProperties").method(L"Find", {Variant(L"noSuchProperty")}));
    // The parent chain ends at the session, then the application.
    EXPECT_TRUE(same_object(contacts.get(L"Parent").get(L"Parent").get(), session.get()));
}

// Runs the three filters one after another as separate searches and compares the subjects in
// order, so both the matching and the sorting are checked.
TEST_F(ModelCom, FindWalksTheCalendarPassesInStartOrder) {
    Late calendar = session.method(L"GetDefaultFolder", {Variant(9L)});
    struct Pass {
        const wchar_t* filter;
        std::vector<std::wstring> subjects;
    };
    // An item lying wholly inside the window matches the first and the third filter, which is why
    // Holiday to Free time stand in both lists. Late meeting starts at 23:00 on the 20th, before
    // the window, and ends inside it, so only the third finds it. Conference spans the whole
    // window and falls to the second alone.
    const Pass passes[] = {
        {kCalendarPass1, {L"Holiday", L"Stand-up", L"Review", L"Maybe lunch", L"Dentist", L"Free time"}},
        {kCalendarPass2, {L"Conference"}},
        {kCalendarPass3, {L"Late meeting", L"Holiday", L"Stand-up", L"Review", L"Maybe lunch", L"Dentist", L"Free time"}},
    };
    for (const auto& pass : passes) {
        Late items = calendar.get(L"Items");  // afresh for every pass
        // Sorting by Start comes before IncludeRecurrences, the order Outlook asks for when a
        // series is to be expanded into its occurrences.
        items.method(L"Sort", {Variant(L"[Start]")});
        items.put(L"IncludeRecurrences", Variant(true));
        std::vector<std::wstring> got;
        // FindNext takes no filter: the collection itself remembers the search that Find began.
        // Both calls must therefore go to the same Items object, and an empty result ends the
        // loop.
        for (Late found = items.method(L"Find", {Variant(pass.filter)}); found; found = items.method(L"FindNext"))
            got.push_back(found.text(L"Subject"));
        EXPECT_EQ(pass.subjects, got) << testing::PrintToString(std::wstring(pass.filter));
    }
    // The meeting request gives its appointment without adding it to the calendar.
    Late items = calendar.get(L"Items");
    // Subject 'Review' belongs to the request as well as to the calendar entry, and Find gives the
    // request first, as the message class confirms. The literal is in single quotes here, where
    // the date filters use double ones.
    Late request = items.method(L"Find", {Variant(L"[Subject] = 'Review'")});
    EXPECT_EQ(L"IPM.Schedule.Meeting.Request", request.text(L"MessageClass"));
    Late appointment = request.method(L"GetAssociatedAppointment", {Variant(false)});
    EXPECT_EQ(L"AppointmentItem", appointment.type_name());
    // An empty EntryID marks an item that has not been saved to a store.
    EXPECT_EQ(L"", appointment.text(L"EntryID"));
    EXPECT_EQ(items.number(L"Count"), calendar.get(L"Items").number(L"Count"));
}

// Asks for one and the same minute in two notations and expects only the one that fits the current
// date order to match.
TEST_F(ModelCom, RestrictReadsDatesAsTheUsersLocaleWritesThem) {
    Late calendar = session.method(L"GetDefaultFolder", {Variant(9L)});
    // The day is 20 on purpose. Read in the wrong order it would become the month, which no date
    // can have, so the two notations can't be mistaken for each other. The wrong one gives an
    // empty collection and not an error.
    const wchar_t us[] = LR"([Start] >= "12/20/2009 23:00" and [Start] < "12/20/2009 23:01")";
    const wchar_t german[] = LR"([Start] >= "20.12.2009 23:00" and [Start] < "20.12.2009 23:01")";
    EXPECT_EQ(1L, calendar.get(L"Items").method(L"Restrict", {Variant(us)}).number(L"Count"));
    EXPECT_EQ(0L, calendar.get(L"Items").method(L"Restrict", {Variant(german)}).number(L"Count"));
    // The order is changed while the application runs, and the calendar object fetched earlier
    // must follow it on its next call.
    app->settings().date_order = sim::outlook::DateOrder::DayMonthYear;
    EXPECT_EQ(1L, calendar.get(L"Items").method(L"Restrict", {Variant(german)}).number(L"Count"));
    EXPECT_EQ(0L, calendar.get(L"Items").method(L"Restrict", {Variant(us)}).number(L"Count"));
    EXPECT_EQ(L"Late meeting", calendar.get(L"Items").method(L"Find", {Variant(german)}).text(L"Subject"));
}

// An item or folder reached by position, by parent or by ID must carry the same IDs and be the
// same COM object. same_object compares the IUnknown pointers, which COM keeps fixed for an
// object's lifetime.
TEST_F(ModelCom, IdsAreTheSameThroughEveryRoute) {
    Late contacts = session.method(L"GetDefaultFolder", {Variant(10L)});
    Late anna = contacts.get(L"Items").get(L"Item", {Variant(1L)});
    const std::wstring entry_id = anna.text(L"EntryID");
    const std::wstring store_id = anna.get(L"Parent").text(L"StoreID");
    // Folder entry IDs are 48 characters long, that is 24 bytes written as hex digits.
    EXPECT_EQ(48u, contacts.text(L"EntryID").size());
    EXPECT_EQ(store_id, contacts.text(L"StoreID"));

    Late again = session.method(L"GetItemFromID", {Variant(std::wstring_view(entry_id)), Variant(std::wstring_view(store_id))});
    EXPECT_TRUE(same_object(anna.get(), again.get()));
    // The store ID is left out here, so the entry ID alone has to be enough to find the folder.
    Late folder = session.method(L"GetFolderFromID", {Variant(std::wstring_view(contacts.text(L"EntryID")))});
    EXPECT_TRUE(same_object(contacts.get(), folder.get()));

    // The session the extended-MAPI stand-in gets is opaque to the object model's callers.
    Variant mapi = session.value(L"MAPIOBJECT");
    // This has to stop the test on failure, because the lines below read the variant's IUnknown
    // member, which holds a pointer only for this type.
    ASSERT_EQ(VT_UNKNOWN, mapi.vt());
    EXPECT_FALSE(ComPtr<IUnknown>(V_UNKNOWN(&mapi.get())).try_query<IDispatch>()) << "no members to call on it";

    // The library in the same process reaches the application through the session's own
    // interface, and only through the session.
    auto host = ComPtr<IUnknown>(V_UNKNOWN(&mapi.get())).try_query<sim::outlook::ISimStoreHost>();
    ASSERT_TRUE(host);
    // Compares addresses: the host must lead to this very application and not to a second one.
    EXPECT_EQ(app.get(), &host->application());
    EXPECT_FALSE(ComPtr<IDispatch>(session.get()).try_query<sim::outlook::ISimStoreHost>());
}

// Reading a held member reports to the hooks and then gives its value. The hook here returns at
// once, so the test sees the report and the answer without any real waiting.
TEST_F(ModelCom, AHeldMemberWaitsForTheHostOnceAndThenAnswers) {
    struct Holds : sim::outlook::HostHooks {
        std::vector<std::wstring> calls;
        void member_held(const std::wstring& entry_id, const std::wstring& member) override {
            calls.push_back(entry_id + L" " + member);
        }
    } holds;
    // The application keeps a pointer to this local object, and TearDown shuts it down after the
    // test body has ended. The hooks are therefore set back to null before holds goes out of
    // scope.
    app->set_hooks(&holds);
    const std::wstring anna = driver().items_in(FolderRole::Contacts)[0]->entry_id;
    // The hold is placed under a lower-case name and the call uses FullName, so holds are matched
    // without regard to case, while the hook is told the spelling of the caller.
    driver().hold_item_member(anna, L"fullname");
    Late item = session.method(L"GetItemFromID", {Variant(std::wstring_view(anna))});
    EXPECT_EQ(L"Anna Berg", item.text(L"FullName"));
    // The second read must not reach the hook again, and the Subject read after it was never held.
    // One recorded call in total proves both.
    EXPECT_EQ(L"Anna Berg", item.text(L"FullName"));
    EXPECT_EQ(L"Anna Berg", item.text(L"Subject"));
    app->set_hooks(nullptr);
    EXPECT_EQ(holds.calls, std::vector<std::wstring>{anna + L" FullName"}) << "held once, under the name it was called by";
}

// Each failure must arrive as a raised exception that carries its own code, as a script or VB
// caller would see it.
TEST_F(ModelCom, FailuresAreErrorsWithTheirCodes) {
    auto d = driver();
    const std::wstring anna = driver().items_in(FolderRole::Contacts)[0]->entry_id;
    d.fail_item_member(anna, L"Size", static_cast<HRESULT>(0xA0F4010A));
    app->settings().has_assistant = false;
    // The call is kept as a function so that it runs inside the loop, after the faults and
    // settings above are in place.
    struct Case {
        const char* what;
        std::function<CallResult()> call;
        HRESULT scode;
    };
    Late contacts = session.method(L"GetDefaultFolder", {Variant(10L)});
    const Case cases[] = {
        {"unknown entry ID", [&] { return session.call(L"GetItemFromID", DISPATCH_METHOD, {Variant(L"00AB")}); }, kNotFound},
        {"batched NewMailEx IDs", [&] { return session.call(L"GetItemFromID", DISPATCH_METHOD, {Variant(std::wstring_view(anna + L"," + anna))}); }, kNotFound},
        {"no such namespace", [&] { return outlook.call(L"GetNamespace", DISPATCH_METHOD, {Variant(L"X")}); }, E_INVALIDARG},
        {"no assistant", [&] { return outlook.call(L"Assistant", DISPATCH_PROPERTYGET); }, E_NOTIMPL},
        {"failing Size", [&] { return Late(session.method(L"GetItemFromID", {Variant(std::wstring_view(anna))})).call(L"Size", DISPATCH_PROPERTYGET); }, static_cast<HRESULT>(0xA0F4010A)},
        {"bad filter", [&] { return contacts.get(L"Items").call(L"Find", DISPATCH_METHOD, {Variant(L"[FullName = 'x'")}); }, E_INVALIDARG},
        {"missing subfolder", [&] { return contacts.get(L"Folders").call(L"Item", DISPATCH_PROPERTYGET, {Variant(L"Enemies")}); }, kNotFound},
    };
    for (const auto& c : cases) {
        CallResult r = c.call();
        // Invoke itself reports only that the member raised an exception. The code that tells the
        // failures apart travels in the exception details, hence the separate check of scode.
        EXPECT_EQ(DISP_E_EXCEPTION, r.hr) << c.what;
        EXPECT_EQ(c.scode, r.scode) << c.what << ": " << testing::PrintToString(r.description);
    }
    // Injected faults and folders that are gone.
    d.fail_member(L"NameSpace", L"GetDefaultFolder", static_cast<HRESULT>(0x8000FFFF));
    EXPECT_EQ(static_cast<HRESULT>(0x8000FFFF), session.call(L"GetDefaultFolder", DISPATCH_METHOD, {Variant(10L)}).scode);
    // Without this the injected code would still come back from GetDefaultFolder and hide the
    // kNotFound that the removed folder should give.
    app->clear_faults();
    ASSERT_TRUE(d.remove_folder(FolderRole::Contacts));
    EXPECT_EQ(kNotFound, session.call(L"GetDefaultFolder", DISPATCH_METHOD, {Variant(10L)}).scode);
    // Asking for the removed folder anew says it is not found, but an object held since before the
    // removal says that it is gone.
    EXPECT_EQ(kObjectGone, contacts.call(L"Name", DISPATCH_PROPERTYGET).scode);
}

TEST_F(ModelCom, NewItemsAreUnsavedUntilSaveAndFiledByKind) {
    struct Case {
        long type;
        const wchar_t* type_name;
        FolderRole home;
    };
    // The folder follows from the item's kind. Mail goes to Drafts, since saving does not send it.
    const Case cases[] = {{0, L"MailItem", FolderRole::Drafts}, {2, L"ContactItem", FolderRole::Contacts},
                          {4, L"JournalItem", FolderRole::Journal}};
    for (const auto& c : cases) {
        Late item = outlook.method(L"CreateItem", {Variant(c.type)});
        EXPECT_EQ(c.type_name, item.type_name());
        EXPECT_EQ(L"", item.text(L"EntryID"));
        EXPECT_EQ(L"", item.text(L"Subject"));
        // Counted after CreateItem and before Save, so the growth by one can only come from Save.
        const size_t before = driver().items_in(c.home).size();
        item.method(L"Save");
        EXPECT_NE(L"", item.text(L"EntryID"));
        EXPECT_EQ(before + 1, driver().items_in(c.home).size()) << c.type;
    }
}

// Follows the steps of logging a phone call: make an entry, link a contact, start the timer, show
// the window. It then looks at the record behind the window to see what was really stored.
TEST_F(ModelCom, JournalEntryRecordsWhatTheCallLogDoes) {
    Late journal = session.method(L"GetDefaultFolder", {Variant(11L)});
    EXPECT_EQ(4L, journal.number(L"DefaultItemType"));
    // No type is passed, so the folder's default, 4 for journal items, decides what is made.
    Late entry = journal.get(L"Items").method(L"Add");
    EXPECT_EQ(L"JournalItem", entry.type_name());
    Late anna = session.method(L"GetDefaultFolder", {Variant(10L)}).get(L"Items").get(L"Item", {Variant(1L)});
    entry.get(L"Links").method(L"Add", {Variant(anna.get())});
    entry.put(L"Companies", Variant(L"Example AB"));
    entry.method(L"StartTimer");
    entry.put(L"Type", Variant(L"Tolvo Phone Call"));
    entry.method(L"Display");
    Late inspector = entry.get(L"GetInspector");
    inspector.method(L"Activate");
    EXPECT_EQ(L"Inspector", inspector.type_name());
    EXPECT_TRUE(same_object(inspector.get(), outlook.method(L"ActiveWindow").get()));

    // From here on the checks bypass IDispatch and read the record held by the open window's item,
    // so a mistake in the late-bound getters can't hide one in the setters.
    auto* item = app->inspectors().open().at(0)->item().record().get();
    EXPECT_EQ(L"Tolvo Phone Call", item->text(L"Type"));
    EXPECT_EQ(L"Example AB", item->text(L"Companies"));
    ASSERT_EQ(1u, item->links.size());
    // The link was added as an object but is kept as the contact's entry ID.
    EXPECT_EQ(anna.text(L"EntryID"), item->links[0]);
    EXPECT_TRUE(app->inspectors().open().at(0)->item().timer_started());
    EXPECT_EQ(L"", item->entry_id);  // not saved
}

// Late-bound callers are loose about call flags, letter case and optional arguments, and each of
// these habits has to be accepted.
TEST_F(ModelCom, MembersAnswerAsVbCallsThem) {
    auto explorer = driver().open_explorer(FolderRole::Inbox);
    // A method read as a property, a default member, named and omitted arguments.
    CallResult active = outlook.call(L"ActiveExplorer", DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, active.hr);
    EXPECT_TRUE(same_object(explorer->dispatch(), V_DISPATCH(&active.value.get())));
    Late inbox = Late(explorer->dispatch()).get(L"CurrentFolder");
    // The store is displayed as Personal Folders, so finding it by this spelling shows that folder
    // names are matched without regard to case. The same holds for member names, as NAME and
    // subject show below.
    CallResult by_default = session.get(L"Folders").call(L"Item", DISPATCH_PROPERTYGET, {Variant(L"personal folders")});
    ASSERT_EQ(S_OK, by_default.hr);
    EXPECT_TRUE(same_object(Late(by_default.value).get(L"Folders").get(L"Item", {Variant(L"Inbox")}).get(), inbox.get()));
    EXPECT_EQ(L"Inbox", Late(explorer->dispatch()).get(L"CurrentFolder").text(L"NAME"));
    // The last two arguments are passed as missing, the way VB fills in optional arguments that a
    // call leaves out.
    EXPECT_EQ(S_OK, session.call(L"Logon", DISPATCH_METHOD, {Variant(L""), Variant(L""), Variant(false), Variant(false), missing(), missing()}).hr);
    Late mail = outlook.method(L"CreateItem", {Variant(0L)});
    EXPECT_EQ(S_OK, mail.call(L"Subject", DISPATCH_PROPERTYPUT, {Variant(L"Hi")}).hr);
    EXPECT_EQ(L"Hi", mail.text(L"subject"));
    mail.put(L"To", Variant(L"support@example.com"));
    // Writing the To text is enough to make a recipient, whose address is then the text as
    // written.
    EXPECT_EQ(1L, mail.get(L"Recipients").number(L"Count"));
    EXPECT_EQ(L"support@example.com", mail.get(L"Recipients").get(L"Item", {Variant(1L)}).text(L"Address"));
}

}  // namespace
