// The folder watchers: added, changed and removed contacts, and the full refresh over
// several folders.
#include "addin/contacts/tests/contacts_fixture.h"

#include "addin/contacts/contact_folders.h"

namespace {

using namespace contacts_testing;
using addin::contacts::emails_of;

constexpr wchar_t kContacts[] = L"Personal Folders\\Contacts";
constexpr wchar_t kFriends[] = L"Personal Folders\\Contacts\\Friends";

// Each test gets a fresh fixture with two configured folders and three contacts: Anna Berg, Bob
// Meyer and Carla Rossi. The tests change items in the simulated Outlook through driver and then
// look at what reached the book.
class WatchTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        configure_folder(kContacts);
        configure_folder(kFriends);
        // The full read comes after both folders are configured, because it fills the book that
        // the tests start from.
        modContactListCache::subGetAllContacts(true);
        // A failed ASSERT in SetUp keeps the test body from running, so the later counts can rely
        // on a start of 3.
        ASSERT_EQ(book_count(), 3);
    }
    // Searches the items of the Contacts role and returns the first full-name match, or an empty
    // text when there is none.
    std::wstring entry_of(const std::wstring& name) {
        for (const auto& item : driver->items_in(sim::outlook::FolderRole::Contacts))
            if (item->text(L"FullName") == name) return item->entry_id;
        return L"";
    }
};

TEST_F(WatchTest, AnAddedContactJoinsTheBook) {
    sim::outlook::ItemRecord dora;
    dora.kind = sim::outlook::ItemKind::Contact;
    dora.set(L"FullName", sim::outlook::Value::of_text(L"Dora Lind"));
    dora.set(L"Email1Address", sim::outlook::Value::of_text(L"dora@example.se"));
    dora.set(L"Email1AddressType", sim::outlook::Value::of_text(L"SMTP"));
    dora.set(L"RadioTelephoneNumber", sim::outlook::Value::of_text(L"dora.lind"));
    driver->add_item(folder_id(kFriends), dora);
    // The change reaches the book while messages are pumped, so the test waits for the name to
    // appear before it checks details.
    ASSERT_TRUE(pump_until([&] { return by_name(L"Dora Lind") != nullptr; }));
    auto c = by_name(L"Dora Lind");
    EXPECT_EQ(addin::contacts::tolvo_name_of(c.get()), L"tolvo:dora.lind");
    EXPECT_EQ(emails_of(c.get()), (std::vector<std::wstring>{L"dora@example.se"}));
    EXPECT_EQ(book_count(), 4);
}

TEST_F(WatchTest, AChangedContactIsUpdatedInPlace) {
    const std::wstring anna = entry_of(L"Anna Berg");
    ASSERT_FALSE(anna.empty());
    const auto before = by_name(L"Anna Berg");
    driver->change_item(anna, L"FullName", sim::outlook::Value::of_text(L"Anna Berg-Lund"));
    ASSERT_TRUE(pump_until([&] { return by_name(L"Anna Berg-Lund") != nullptr; }));
    const auto after = by_name(L"Anna Berg-Lund");
    // Comparing the pointers shows that the existing book entry was renamed, not replaced by a
    // second object; the count of 3 confirms that nothing was added.
    EXPECT_EQ(after.get(), before.get());
    EXPECT_EQ(book_count(), 3);
    EXPECT_EQ(phones_of(after.get()).size(), 2u) << "phones rebuilt, not doubled";
    EXPECT_EQ(emails_of(after.get()), (std::vector<std::wstring>{L"anna.berg@example.com"}));
}

TEST_F(WatchTest, ARemovedContactLeavesTheBookAtTheNextRefreshAndOtherFoldersStay) {
    const std::wstring bob = entry_of(L"Bob Meyer");
    ASSERT_TRUE(driver->remove_item(bob));
    // The test waits for the removal notice only. The book itself is brought up to date by the
    // refresh that follows.
    ASSERT_TRUE(pump_until([&] { return removals == 1; }));
    modContactListCache::subRefreshAllContacts();
    auto all = names();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Anna Berg", L"Carla Rossi"}));
}

TEST_F(WatchTest, ARefreshThatCannotFinishKeepsThePreviousBook) {
    ASSERT_TRUE(driver->remove_item(entry_of(L"Bob Meyer")));
    ASSERT_TRUE(pump_until([&] { return removals == 1; }));
    ASSERT_TRUE(app->store().remove_folder(folder_id(kFriends)));
    // The Friends folder is gone: its reference finds nothing, the others are read.
    modContactListCache::subRefreshAllContacts();
    auto all = names();
    std::sort(all.begin(), all.end());
    // Bob was removed as an item and Carla went with the Friends folder, so of the three starting
    // contacts Anna alone is left.
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Anna Berg"}));

    // With quitting set, a refresh must leave the book as it stands, so the count stays at the 1
    // reached above and does not drop to 0.
    quitting = true;
    const long before = book_count();
    modContactListCache::subRefreshAllContacts();
    EXPECT_EQ(book_count(), before);
}

// Reading a folder that is already watched must report 0 contacts and leave the count at 3; a
// second read would otherwise enter the same people twice.
TEST_F(WatchTest, AWatchedFolderIsNotReadAgain) {
    const LateObject contacts = modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(10L)});
    EXPECT_EQ(modRedemption::subGetContactsFromOutlookFolder(contacts), 0);
    EXPECT_EQ(book_count(), 3);
}

}  // namespace
