// The library in one process with the object model: both see one store, with the same IDs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/com/enumerator.h"
#include "sim/mapi/tests/library_fixture.h"

using namespace testing_mapi;

namespace {

// Arrives in scode, while the call's hr is DISP_E_EXCEPTION.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x8004010F);

// For Each over a collection, as a VB caller walks it.
std::vector<Late> each(const Late& collection) {
    Variant e = collection.value(L"_NewEnum");
    auto walker = ComPtr<IUnknown>(V_UNKNOWN(&e.get())).try_query<IEnumVARIANT>();
    std::vector<Late> out;
    // A collection without an enumerator gives an empty list and no failure, so a test that only
    // loops over the result should also check what it collected.
    if (!walker) return out;
    Variant v;
    while (walker->Next(1, v.put(), nullptr) == S_OK) out.emplace_back(v);
    return out;
}

// A number has a text form, so 4 reads as "4". A value without one gives a marker that cannot be
// mistaken for blank text.
std::wstring text_of(const Variant& v) { return v.as_string().value_or(L"<not text>"); }

// The helpers reach one record from both sides: outlook_contact through the object model, message
// and inbox_mail through the library.
class MapiLibrary : public LibraryTest {
protected:
    // The Outlook contact of a full name in the default Contacts folder.
    Late outlook_contact(const std::wstring& full_name) {
        Late contacts = session.method(L"GetDefaultFolder", {Variant(10L)});
        Late items = contacts.get(L"Items");
        for (long i = 1; i <= items.number(L"Count"); ++i) {
            Late item = items.get(L"Item", {Variant(i)});
            // The folder also holds a distribution list; the test of Class skips it before
            // FullName is asked for.
            if (item.text(L"Class") == L"40" && item.text(L"FullName") == full_name) return item;
        }
        // Marks the test as failed but does not stop it, since an ASSERT cannot be used in a
        // function that returns a value. The caller goes on with an empty object.
        ADD_FAILURE() << "no contact " << testing::PrintToString(full_name);
        return Late();
    }
    Late message(const std::wstring& entry_id, const std::wstring& store_id) {
        return rdo.method(L"GetMessageFromID", {Variant(std::wstring_view(entry_id)), Variant(std::wstring_view(store_id))});
    }
    Late inbox_mail(const std::wstring& subject) {
        for (Late& m : each(rdo.method(L"GetDefaultFolder", {Variant(6L)}).get(L"Items")))
            if (m.text(L"Subject") == subject) return m;
        ADD_FAILURE() << "no mail " << testing::PrintToString(subject);
        return Late();
    }
};

TEST_F(MapiLibrary, ReadsTheSameContactAsTheObjectModelWithTheSameIds) {
    Late outlook = outlook_contact(L"Anna Berg");
    const std::wstring entry_id = outlook.text(L"EntryID");
    // The store ID is taken from the contact's folder, the object model's Parent.
    const std::wstring store_id = outlook.get(L"Parent").text(L"StoreID");

    Late contact = message(entry_id, store_id);
    EXPECT_EQ(L"RDOContactItem", contact.type_name());
    EXPECT_EQ(entry_id, contact.text(L"EntryID"));
    EXPECT_EQ(store_id, contact.get(L"Store").text(L"EntryID")) << "the same text, letter case included";
    EXPECT_EQ(store_id, contact.text(L"StoreID"));
    // The expected texts come from the object model and not from literals, so the fixture's values
    // can change without touching this list.
    for (const wchar_t* name : {L"FullName", L"FirstName", L"Email1Address", L"Email1AddressType",
                                L"BusinessTelephoneNumber", L"MobileTelephoneNumber", L"BusinessAddressCountry",
                                L"RadioTelephoneNumber", L"HomeTelephoneNumber", L"WebPage"})
        EXPECT_EQ(outlook.text(name), contact.text(name)) << testing::PrintToString(std::wstring(name));
    Variant outlook_time = outlook.value(L"LastModificationTime");
    Variant library_time = contact.value(L"LastModificationTime");
    ASSERT_EQ(VT_DATE, library_time.vt());
    // The dates are compared as exact doubles, without a tolerance, because both sides read one
    // stored time.
    EXPECT_EQ(V_DATE(&outlook_time.get()), V_DATE(&library_time.get()));

    // The folder the object model names is the library's folder of the same IDs.
    Late outlook_folder = outlook.get(L"Parent");
    Late folder = rdo.method(L"GetFolderFromID", {Variant(std::wstring_view(outlook_folder.text(L"EntryID"))),
                                                  Variant(std::wstring_view(store_id))});
    EXPECT_EQ(outlook_folder.text(L"EntryID"), folder.text(L"EntryID"));
    EXPECT_EQ(outlook_folder.text(L"Name"), folder.text(L"Name"));
}

TEST_F(MapiLibrary, ChangesThroughTheObjectModelShowAtOnceWithANewTimeStamp) {
    Late outlook = outlook_contact(L"Bob Meyer");
    // Opened before the change and not again afterwards, so the new values below show that the
    // object reads the record on each call and keeps no copy.
    Late contact = message(outlook.text(L"EntryID"), outlook.get(L"Parent").text(L"StoreID"));
    const double before = V_DATE(&contact.value(L"LastModificationTime").get());

    // A fixed clock makes the time stamp predictable. It is set after the old stamp was read and
    // before Save writes the new one.
    app->store().set_clock([] { return sim::outlook::ole_date({2026, 12, 21, 12, 0, 0}); });
    outlook.put(L"MobileTelephoneNumber", Variant(L"+49 170 1234567"));
    outlook.method(L"Save");

    EXPECT_EQ(L"+49 170 1234567", contact.text(L"MobileTelephoneNumber"));
    const double after = V_DATE(&contact.value(L"LastModificationTime").get());
    EXPECT_EQ(sim::outlook::ole_date({2026, 12, 21, 12, 0, 0}), after);
    EXPECT_NE(before, after);
}

TEST_F(MapiLibrary, WalksAContactFolderNewestChangeFirstWithTypeNames) {
    Late outlook_folder = session.method(L"GetDefaultFolder", {Variant(10L)});
    Late folder = rdo.method(L"GetFolderFromID", {Variant(std::wstring_view(outlook_folder.text(L"EntryID"))),
                                                  Variant(std::wstring_view(outlook_folder.text(L"StoreID")))});
    Late items = folder.get(L"Items");
    // The collection is sorted before Bob Meyer is saved. His first place in the later walk shows
    // that the order follows the stamps as they are then, not as they were at the time of Sort.
    items.method(L"Sort", {Variant(L"LastModificationTime"), Variant(true)});

    // This time has to be later than the stamps of all other items in the folder for the order to
    // be certain.
    app->store().set_clock([] { return sim::outlook::ole_date({2030, 1, 1, 0, 0, 0}); });
    outlook_contact(L"Bob Meyer").method(L"Save");

    std::vector<std::wstring> contacts;
    long lists = 0;
    for (Late& item : each(items)) {
        if (item.type_name() == L"RDOContactItem") contacts.push_back(item.text(L"FullName"));
        else if (item.type_name() == L"RDODistListItem") ++lists;
    }
    ASSERT_FALSE(contacts.empty());
    EXPECT_EQ(L"Bob Meyer", contacts.front()) << "the contact saved last comes first";
    EXPECT_EQ(1, lists);
    // An item of a third type would be counted on neither side and make this sum too small.
    EXPECT_EQ(items.number(L"Count"), static_cast<long>(contacts.size()) + lists);
    EXPECT_EQ(L"Bob Meyer", items.get(L"Item", {Variant(1L)}).text(L"FullName")) << "Item counts from 1";
    EXPECT_EQ(DISP_E_BADINDEX, items.call(L"Item", DISPATCH_METHOD, {Variant(0L)}).hr) << "there is no item 0";
    // The last valid index is Count itself; one more is refused in the same way as 0.
    EXPECT_TRUE(items.get(L"Item", {Variant(items.number(L"Count"))}));
    EXPECT_EQ(DISP_E_BADINDEX, items.call(L"Item", DISPATCH_METHOD, {Variant(items.number(L"Count") + 1)}).hr);
}

TEST_F(MapiLibrary, ListsMembersOfADistributionListAndFollowsNestedLists) {
    Late contacts = session.method(L"GetDefaultFolder", {Variant(10L)});
    Late outlook_list;
    for (long i = 1; i <= contacts.get(L"Items").number(L"Count"); ++i) {
        Late item = contacts.get(L"Items").get(L"Item", {Variant(i)});
        // The loop runs on after a match, so the last list found would win; the fixture's folder
        // holds just one.
        if (item.text(L"MessageClass") == L"IPM.DistList") outlook_list = item;
    }
    ASSERT_TRUE(outlook_list);
    Late list = message(outlook_list.text(L"EntryID"), contacts.text(L"StoreID"));
    EXPECT_EQ(L"RDODistListItem", list.type_name());
    ASSERT_EQ(3, list.number(L"MemberCount"));

    Late anna = list.method(L"GetMember", {Variant(1L)});
    EXPECT_EQ(L"Anna Berg", anna.text(L"Name"));
    EXPECT_EQ(L"anna.berg@example.com", anna.text(L"SMTPAddress"));
    // Nothing is an object variant with a null pointer, not an empty variant, so a VB caller can
    // test it with Is Nothing.
    EXPECT_EQ(VT_DISPATCH, anna.value(L"Members").vt());
    EXPECT_EQ(nullptr, V_DISPATCH(&anna.value(L"Members").get())) << "a person has no members";

    // The third member is the list itself: its address entry's members are the list's.
    Late nested = list.method(L"GetMember", {Variant(3L)}).get(L"AddressEntry").get(L"Members");
    ASSERT_TRUE(nested);
    ASSERT_EQ(3, nested.number(L"Count"));
    EXPECT_EQ(L"bob.meyer@example.org", nested.get(L"Item", {Variant(2L)}).text(L"SMTPAddress"));
    // Member 3 of the nested list leads to the same list again, and so on without end. A caller
    // that follows Members has to remember the lists it has visited.
    EXPECT_TRUE(nested.get(L"Item", {Variant(3L)}).get(L"Members")) << "the cycle is there for the caller to detect";

    EXPECT_EQ(DISP_E_BADINDEX, list.call(L"GetMember", DISPATCH_METHOD, {Variant(0L)}).hr) << "members count from 1";
    // Without a store ID the default store is searched.
    EXPECT_EQ(L"Team", rdo.method(L"GetMessageFromID", {Variant(std::wstring_view(outlook_list.text(L"EntryID")))})
                           .text(L"DLName"));
}

// The user's own address can be had in two ways, from the settings through CurrentUser and from
// the sender of a sent mail, and both have to agree.
TEST_F(MapiLibrary, OwnAddressesFromTheCurrentUserAndTheFirstSentMessage) {
    EXPECT_EQ(L"test.user@example.com", rdo.get(L"CurrentUser").text(L"SMTPAddress"));
    Late sent = rdo.method(L"GetDefaultFolder", {Variant(5L)}).get(L"Items");
    ASSERT_GE(sent.number(L"Count"), 1);
    // A 16-bit index, as the add-in passes it; index 0 is no item, the first one is 1.
    VARIANT index;
    // The variant is filled by hand because a long passed to Variant would not test the 16-bit
    // type.
    VariantInit(&index);
    V_VT(&index) = VT_I2;
    V_I2(&index) = 0;
    EXPECT_EQ(DISP_E_BADINDEX, sent.call(L"Item", DISPATCH_METHOD, {Variant(index)}).hr);
    V_I2(&index) = 1;
    Late first = sent.get(L"Item", {Variant(index)});
    EXPECT_EQ(L"RDOMail", first.type_name());
    EXPECT_EQ(L"test.user@example.com", first.get(L"Sender").text(L"SMTPAddress"));
    EXPECT_EQ(L"Outlook", rdo.text(L"ProfileName"));
}

TEST_F(MapiLibrary, PropertiesByTagOfExchangeSendersAndAttachments) {
    Late mail = inbox_mail(L"Quarterly figures");
    Late sender = mail.get(L"Sender");
    // An Exchange sender's Address is a directory name with "cn=" in it, so the mail address has
    // to be read from SMTPAddress.
    EXPECT_NE(std::wstring::npos, sender.text(L"Address").find(L"cn="));
    EXPECT_EQ(L"carla.rossi@example.it", sender.text(L"SMTPAddress"));
    // address_entry_tag_value has no case of its own for this tag, so the text has to come from a
    // raw property stored with the entry.
    EXPECT_EQ(L"Italy", text_of(sender.value(L"Fields", {Variant(static_cast<long>(0x3A26001E))})));
    EXPECT_EQ(L"+39 06 5555 0000", text_of(sender.value(L"Fields", {Variant(static_cast<long>(0x3A08001E))})));
    EXPECT_EQ(VT_EMPTY, sender.value(L"Fields", {Variant(static_cast<long>(0x3A1C001E))}).vt()) << "absent: empty";
    // With its high bit set this tag turns negative as a 32-bit long. It still has to be treated
    // as a tag and answered as absent, not as an error.
    EXPECT_EQ(VT_EMPTY, sender.value(L"Fields", {Variant(static_cast<long>(0x8035001E))}).vt());

    std::vector<std::wstring> names;
    // Joining name and address lets one comparison check the number of recipients, their order and
    // both texts.
    for (Late& r : each(mail.get(L"Recipients"))) names.push_back(r.text(L"Name") + L"=" + r.get(L"AddressEntry").text(L"SMTPAddress"));
    EXPECT_EQ((std::vector<std::wstring>{L"Test User=test.user@example.com", L"Bob Meyer=bob.meyer@example.org"}), names);

    Late utils = create(L"SafeTolvoO.SMAPIUtils");
    // The same object and tag as in the first Fields read above, so both ways have to give the
    // same text.
    CallResult by_utils = utils.call(L"HrGetOneProp", DISPATCH_METHOD, {Variant(sender.get()), Variant(static_cast<long>(0x3A26001E))});
    EXPECT_EQ(S_OK, by_utils.hr);
    EXPECT_EQ(L"Italy", text_of(by_utils.value));

    Late welcome = inbox_mail(L"Welcome to the team");
    std::vector<std::wstring> flags;
    for (Late& a : each(welcome.get(L"Attachments"))) {
        // This tag has no fallback in attachment_tag_value either: logo.png has it as a raw
        // property, agenda.txt does not. The word "none" keeps an absent value apart from the
        // marker of text_of.
        Variant f = a.value(L"Fields", {Variant(static_cast<long>(0x37140003))});
        flags.push_back(a.text(L"FileName") + L":" + (f.vt() == VT_EMPTY ? L"none" : text_of(f)));
    }
    EXPECT_EQ((std::vector<std::wstring>{L"agenda.txt:none", L"logo.png:4"}), flags);
}

TEST_F(MapiLibrary, SavesAnAttachmentAsARealFile) {
    Late agenda = inbox_mail(L"Welcome to the team").get(L"Attachments").get(L"Item", {Variant(1L)});
    wchar_t dir[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, dir);
    // GetTempPathW returns a path that ends in a backslash, so the file name can follow directly.
    const std::wstring path = std::wstring(dir) + L"mapi-library-agenda.txt";
    agenda.method(L"SaveAsFile", {Variant(std::wstring_view(path))});
    // Binary mode compares the bytes as they were written, without translation of line ends.
    std::ifstream saved(std::filesystem::path(path), std::ios::binary);
    EXPECT_EQ("1. Budget", std::string(std::istreambuf_iterator<char>(saved), {}));
    // Closed before the deletion, because Windows may refuse to delete a file that is still open.
    saved.close();
    DeleteFileW(path.c_str());
    // A target folder that does not exist has to show as an error and must not be passed over
    // silently.
    EXPECT_EQ(DISP_E_EXCEPTION, agenda.call(L"SaveAsFile", DISPATCH_METHOD, {Variant(L"Z:\\no\\such\\dir\\x.txt")}).hr);
}

TEST_F(MapiLibrary, StoresListOnlyOpenStoresWithTheFoldersStoreIds) {
    std::vector<std::wstring> ids;
    for (Late& s : each(rdo.get(L"Stores"))) ids.push_back(s.text(L"EntryID"));
    std::vector<std::wstring> open;
    for (const auto& s : app->store().stores())
        if (s.open) open.push_back(s.store_id);
    // The expected list is built in the store's own order, so this checks the order of Stores as
    // well as its content.
    EXPECT_EQ(open, ids);
    // Without a closed store in the fixture the comparison above would pass even if Stores did not
    // filter at all.
    EXPECT_LT(open.size(), app->store().stores().size()) << "the fixture has a closed store";
    // The default store, which holds the default Contacts folder, comes first.
    EXPECT_EQ(session.method(L"GetDefaultFolder", {Variant(10L)}).text(L"StoreID"), ids.front());
}

TEST_F(MapiLibrary, DraftsAndOutboxHaveTheObjectModelsEntryIds) {
    for (long type : {4L, 5L, 16L})
        EXPECT_EQ(session.method(L"GetDefaultFolder", {Variant(type)}).text(L"EntryID"),
                  rdo.method(L"GetDefaultFolder", {Variant(type)}).text(L"EntryID"))
            << type;
    // A number that stands for no default folder is an error and not Nothing.
    EXPECT_EQ(DISP_E_EXCEPTION, rdo.call(L"GetDefaultFolder", DISPATCH_METHOD, {Variant(99L)}).hr);
}

TEST_F(MapiLibrary, FailuresAreErrors) {
    // The second case pairs a valid entry ID with an unknown store ID: a given store ID must not
    // be ignored in favour of a search elsewhere.
    const struct {
        const wchar_t* what;
        std::vector<Variant> args;
    } bad_ids[] = {
        {L"an unknown entry ID", {Variant(L"00112233")}},
        {L"an unknown store ID", {Variant(std::wstring_view(outlook_contact(L"Anna Berg").text(L"EntryID"))), Variant(L"0011")}},
    };
    for (const auto& c : bad_ids) {
        CallResult r = rdo.call(L"GetMessageFromID", DISPATCH_METHOD, c.args);
        EXPECT_EQ(DISP_E_EXCEPTION, r.hr) << testing::PrintToString(std::wstring(c.what));
        EXPECT_EQ(kNotFound, r.scode) << testing::PrintToString(std::wstring(c.what));
    }

    // A message that the library cannot open, while the object model still can.
    Late anna = outlook_contact(L"Anna Berg");
    // The "RDO." prefix aims the failure at the library alone. The session finds the record first
    // and then returns this code in place of the message.
    app->store().item(anna.text(L"EntryID"))->failing_members[L"RDO.Open"] = static_cast<std::int32_t>(0x80040107);
    CallResult r = rdo.call(L"GetMessageFromID", DISPATCH_METHOD, {Variant(std::wstring_view(anna.text(L"EntryID")))});
    EXPECT_EQ(static_cast<HRESULT>(0x80040107), r.scode);
    EXPECT_EQ(L"Anna Berg", anna.text(L"FullName"));

    // A member failing with the code a caller swallows.
    Late bob_outlook = outlook_contact(L"Bob Meyer");
    // Opened before the failure is set and before the item is removed, so both show up on an
    // object that a caller already holds.
    Late bob = message(bob_outlook.text(L"EntryID"), bob_outlook.get(L"Parent").text(L"StoreID"));
    app->store().item(bob_outlook.text(L"EntryID"))->failing_members[L"RDO.FullName"] = static_cast<std::int32_t>(0xA0F4010A);
    EXPECT_EQ(static_cast<HRESULT>(0xA0F4010A), bob.call(L"FullName", DISPATCH_PROPERTYGET).scode);

    // A removed item answers with an error.
    app->store().remove_item(bob_outlook.text(L"EntryID"));
    // The library object outlives its record and has to report the loss. Another member than
    // FullName is read, since the failure injected above could hide the answer.
    EXPECT_EQ(kNotFound, bob.call(L"Email1Address", DISPATCH_PROPERTYGET).scode);
}

TEST_F(MapiLibrary, SessionLogsOnThroughMapiObjectOrLogonOnly) {
    Late fresh = create(L"SafeTolvoO.SRDOSession");
    // LoggedOn can be asked before any logon, while Stores below needs one.
    EXPECT_FALSE(fresh.flag(L"LoggedOn"));
    EXPECT_EQ(DISP_E_EXCEPTION, fresh.call(L"Stores", DISPATCH_PROPERTYGET).hr) << "not logged on";

    // Something that is not the host's MAPI session is refused.
    CallResult foreign = fresh.call(L"MAPIOBJECT", DISPATCH_PROPERTYPUT, {Variant(outlook.get())});
    EXPECT_EQ(DISP_E_EXCEPTION, foreign.hr);
    EXPECT_FALSE(fresh.flag(L"LoggedOn"));

    // Logon with the arguments of Outlook 2000 finds the running Outlook.
    Variant omitted = missing();
    // The session does not look at these arguments; the call shows that a caller passing all six,
    // with two omitted, is accepted.
    fresh.method(L"Logon", {Variant(L""), Variant(L""), Variant(false), Variant(false), omitted, omitted});
    EXPECT_TRUE(fresh.flag(L"LoggedOn"));
    EXPECT_EQ(rdo.get(L"Stores").number(L"Count"), fresh.get(L"Stores").number(L"Count"));
    fresh.method(L"Logoff");
    EXPECT_FALSE(fresh.flag(L"LoggedOn"));

    // Takes Outlook out of its role as the running application. TearDown resets the pointer again,
    // which does nothing once it is empty.
    running.reset();
    Late lonely = create(L"SafeTolvoO.SRDOSession");
    EXPECT_EQ(DISP_E_EXCEPTION, lonely.call(L"Logon", DISPATCH_METHOD).hr) << "no Outlook is running";
}

TEST_F(MapiLibrary, AddressListsNameTheContactFolders) {
    Late lists = create(L"SafeTolvoO.SAddressLists");
    const long count = lists.number(L"Count");
    ASSERT_GE(count, 2);
    std::vector<std::wstring> names;
    for (long i = 1; i <= count; ++i) {
        Late list = lists.get(L"Item", {Variant(i)});
        const std::wstring id = list.text(L"ID");
        // The last 48 characters of the ID are taken as the folder's entry ID. For a shorter ID,
        // size() - 48 would wrap around and substr would throw, so the length is asserted first.
        ASSERT_GE(id.size(), 48u);
        Late folder = session.method(L"GetFolderFromID", {Variant(std::wstring_view(id.substr(id.size() - 48)))});
        EXPECT_EQ(2, folder.number(L"DefaultItemType"));
        // The ID and the name have to lead to one folder, which is looked up through the object
        // model and not the library.
        EXPECT_EQ(list.text(L"Name"), folder.text(L"Name"));
        names.push_back(list.text(L"Name"));
    }
    EXPECT_EQ((std::vector<std::wstring>{L"Contacts", L"Friends"}), names) << "the closed store's folder is left out";
    EXPECT_EQ(DISP_E_EXCEPTION, lists.call(L"Item", DISPATCH_METHOD, {Variant(count + 1)}).hr) << "the walk stops here";
    // Index 0 fails as a raised error here, where the Items collection returns DISP_E_BADINDEX
    // directly.
    EXPECT_EQ(DISP_E_EXCEPTION, lists.call(L"Item", DISPATCH_METHOD, {Variant(0L)}).hr);
}

}  // namespace
