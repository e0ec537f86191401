// The store as the fixture file fills it, and as saves and removals change it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/outlook/model/fixture.h"
#include "sim/outlook/model/item_view.h"
#include "sim/outlook/model/store.h"

using namespace sim::outlook;

namespace {

// The empty wide literal comes first so that the narrow path macro and the rest are joined to it
// as one wide string.
const std::wstring kDefaultFixture = L"" TOLVO_SOURCE_DIR "/sim/outlook/fixtures/default.txt";

// The check for emptiness is needed because a search for foreign characters finds none in an empty
// string and would accept it.
bool is_upper_hex(const std::wstring& s) {
    return !s.empty() && s.find_first_not_of(L"0123456789ABCDEF") == std::wstring::npos;
}

// Writes each notification down as a verb and an item ID, in order of arrival. The first argument
// is left out, so the events do not tell which folder was meant.
class Recorder : public StoreObserver {
public:
    std::vector<std::wstring> events;
    void item_added(const std::wstring&, const std::wstring& id) override { events.push_back(L"add " + id); }
    void item_changed(const std::wstring&, const std::wstring& id) override { events.push_back(L"change " + id); }
    void item_removed(const std::wstring&, const std::wstring& id) override { events.push_back(L"remove " + id); }
};

// Loads the same file into two separate stores and compares their IDs. They must agree, so an ID
// may depend on the fixture but not on the run or the store object.
TEST(StoreFixture, LoadsTheDefaultFixtureWithStableIds) {
    Store a, b;
    load_fixture_file(a, kDefaultFixture);
    load_fixture_file(b, kDefaultFixture);
    ASSERT_EQ(2u, a.stores().size());
    EXPECT_EQ(a.stores()[0].store_id, b.stores()[0].store_id);
    EXPECT_TRUE(is_upper_hex(a.stores()[0].store_id));
    EXPECT_FALSE(a.stores()[1].open);

    const FolderRole roles[] = {FolderRole::Inbox, FolderRole::Outbox, FolderRole::SentItems, FolderRole::Drafts,
                                FolderRole::Calendar, FolderRole::Contacts, FolderRole::Journal};
    for (FolderRole role : roles) {
        FolderRecord* f = a.default_folder(role);
        // Stops the test when a role has no folder, since the lines below use the pointer.
        ASSERT_NE(nullptr, f) << static_cast<int>(role);
        EXPECT_EQ(48u, f->entry_id.size());
        EXPECT_TRUE(is_upper_hex(f->entry_id));
        EXPECT_EQ(f->entry_id, b.default_folder(role)->entry_id);
        EXPECT_EQ(a.stores()[0].store_id, f->store_id);
    }
    // The path is given in mixed case and must still be found, while folder_path gives the names
    // back as the fixture spells them, with two leading backslashes.
    FolderRecord* friends = a.folder_at(L"personal folders\\contacts\\FRIENDS");
    ASSERT_NE(nullptr, friends);
    EXPECT_EQ(L"\\\\Personal Folders\\Contacts\\Friends", a.folder_path(*friends));
    // The address list ID ends with the folder's own 48-digit entry ID, so the folder can be
    // recognised from it.
    EXPECT_EQ(friends->entry_id, friends->address_list_id.substr(friends->address_list_id.size() - 48));

    auto contacts = a.items_in(a.default_folder(FolderRole::Contacts)->entry_id);
    ASSERT_GE(contacts.size(), 2u);
    EXPECT_EQ(contacts[0]->entry_id, b.items_in(b.default_folder(FolderRole::Contacts)->entry_id)[0]->entry_id);
    EXPECT_EQ(contacts[0]->get(L"CreationTime").date, ole_date({2009, 11, 2, 10, 15}));
    // Equal sizes are possible (the selection key depends on it).
    EXPECT_EQ(contacts[0]->get(L"Size").number, contacts[1]->get(L"Size").number);
}

// The item sets FullName and nothing else. FileAs and Subject must then follow the name, the
// message class must follow the kind, and the remaining properties must still answer with a value
// of their own type.
TEST(StoreFixture, UnsetPropertiesReadAsOutlookReportsThem) {
    Store s;
    load_fixture(s, L"[store S]\n[folder S\\C]\ntype = contact\nrole = contacts\n[item x]\nfolder = S\\C\nkind = contact\nFullName = Ann\n");
    auto x = s.items_in(s.default_folder(FolderRole::Contacts)->entry_id).at(0);
    EXPECT_EQ(L"Ann", x->text(L"FileAs"));
    EXPECT_EQ(L"Ann", x->text(L"Subject"));
    EXPECT_EQ(L"IPM.Contact", x->text(L"MessageClass"));
    EXPECT_EQ(L"", x->text(L"IMAddress"));
    // An unset flag is still a flag and not an empty value, so callers need no special case for
    // it.
    EXPECT_EQ(Value::Kind::Flag, x->get(L"Sent").kind);
    // An unset date reads as the far-off date of no_date, 1 January 4501, and not as zero.
    EXPECT_EQ(no_date(), x->get(L"Start").date);
}

// Checks that a faulty fixture raises FixtureError with the line to look at, counted from 1.
TEST(StoreFixture, ReportsTheLineOfAMistake) {
    struct Bad {
        const wchar_t* text;
        size_t line;
    };
    const Bad cases[] = {
        {L"name = x", 1},
        {L"[store S]\n[folder T\\C]", 2},
        {L"[store S]\n[item a]\nfolder = S\nSize = big", 4},
        {L"[store S]\n[item a]\nkind = mail", 2},
        {L"[store S]\n[item a]\nfolder = S\nkind = fax", 4},
        {L"[store S]\n[item a]\nfolder = S\nlink = nobody", 2},
    };
    for (const auto& c : cases) {
        Store s;
        try {
            load_fixture(s, c.text);
            // Reached only when the load did not throw, so a mistake that goes unnoticed fails the
            // test as well.
            ADD_FAILURE() << "no error for " << testing::PrintToString(std::wstring(c.text));
        } catch (const FixtureError& e) {
            EXPECT_EQ(c.line, e.line()) << e.what();
        }
    }
}

TEST(StoreFixture, SaveFilesNewItemsAndTellsObservers) {
    Store s;
    load_fixture_file(s, kDefaultFixture);
    // A fixed clock makes the modification time a known value, noon on 5 January 2010.
    s.set_clock([] { return ole_date({2010, 1, 5, 12}); });
    Recorder recorder;
    s.add_observer(&recorder);

    // The new record has neither ID nor folder. The first save gives it both, and with no kind
    // chosen it goes to Drafts as mail.
    auto mail = std::make_shared<ItemRecord>();
    s.save(mail);
    ASSERT_FALSE(mail->entry_id.empty());
    EXPECT_EQ(s.default_folder(FolderRole::Drafts)->entry_id, mail->folder_id);
    EXPECT_EQ(ole_date({2010, 1, 5, 12}), mail->get(L"LastModificationTime").date);
    // The record has its ID by now, so this save is told as a change and not as a second add.
    s.save(mail);
    EXPECT_TRUE(s.move_item(mail->entry_id, s.default_folder(FolderRole::SentItems)->entry_id));
    EXPECT_TRUE(s.remove_item(mail->entry_id));
    EXPECT_FALSE(s.remove_item(mail->entry_id));
    // A move is told as a removal followed by an add with the same ID. The second remove_item
    // finds nothing, returns false and tells no one, so the list ends after five events.
    const std::vector<std::wstring> expected = {L"add " + mail->entry_id, L"change " + mail->entry_id,
                                                L"remove " + mail->entry_id, L"add " + mail->entry_id,
                                                L"remove " + mail->entry_id};
    EXPECT_EQ(expected, recorder.events);
    // The store holds only a pointer to the recorder, which is destroyed before the store at the
    // end of the test.
    s.remove_observer(&recorder);
}

// Builds the view directly from the store's items, without COM, for the same window as the first
// calendar filter.
TEST(StoreFixture, CalendarViewExpandsRecurrencesInStartOrder) {
    Store s;
    load_fixture_file(s, kDefaultFixture);
    auto items = s.items_in(s.default_folder(FolderRole::Calendar)->entry_id);
    ViewOptions options;
    options.sort_property = L"Start";
    options.include_recurrences = true;
    options.restrictions.push_back(Filter::parse(LR"([Start] >="#12/20/2009 23:59#" and [Start]<= "#12/22/2009 00:00#")"));
    std::vector<std::wstring> got;
    for (const auto& v : build_view(items, options)) got.push_back(v.get(L"Subject").text + L" " + format_date(v.get(L"Start").date));
    const std::vector<std::wstring> expected = {
        L"Holiday 2009-12-21 00:00:00",     L"Stand-up 2009-12-21 09:00:00", L"Review 2009-12-21 10:00:00",
        L"Maybe lunch 2009-12-21 12:00:00", L"Dentist 2009-12-21 16:00:00",  L"Free time 2009-12-21 18:00:00"};
    EXPECT_EQ(expected, got);

    // Without IncludeRecurrences the series is one item, at its first start.
    options.include_recurrences = false;
    // Stand-up matched above through its occurrence on 21 December. Taken as one item it starts
    // outside the window, so the filter drops it.
    for (const auto& v : build_view(items, options)) EXPECT_NE(L"Stand-up", v.get(L"Subject").text);
}

}  // namespace
