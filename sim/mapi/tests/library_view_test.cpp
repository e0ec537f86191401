// The library's view of a store: look-ups by ID, order, lists and address lists.
#include <gtest/gtest.h>

#include "sim/mapi/library_view.h"
#include "sim/outlook/model/fixture.h"

using namespace sim::mapi;
using sim::outlook::FolderRole;

namespace {

// Filing order carries meaning: "old" comes before "same-time" and both have the same change time,
// which the sort test uses to check ties. "outer" names itself as its last member to form a loop.
// The open stores hold three contact folders, and a fourth lies in the closed store, where the
// address lists must not find it.
const wchar_t kFixture[] = LR"(
[store Mailbox]
default = yes
[folder Mailbox\Contacts]
role = contacts
type = contact
[folder Mailbox\Contacts\Friends]
type = contact
[folder Mailbox\Inbox]
role = inbox
type = mail
[store Archive]
[folder Archive\Contacts]
type = contact
[store Closed]
open = no
[folder Closed\Contacts]
type = contact

[item old]
folder = Mailbox\Contacts
kind = contact
FullName = Old Contact
LastModificationTime = 2009-01-01 10:00:00
[item newest]
folder = Mailbox\Contacts
kind = contact
FullName = Newest Contact
LastModificationTime = 2009-03-01 10:00:00
[item middle]
folder = Mailbox\Contacts
kind = contact
FullName = Middle Contact
LastModificationTime = 2009-02-01 10:00:00
[item same-time]
folder = Mailbox\Contacts
kind = contact
FullName = Same Time As Old
LastModificationTime = 2009-01-01 10:00:00
[item archived]
folder = Archive\Contacts
kind = contact
FullName = Archived
[item hidden]
folder = Closed\Contacts
kind = contact
FullName = In A Closed Store
[item outer]
folder = Mailbox\Contacts
kind = distlist
DLName = Outer
member = Anna <anna@example.com>
member-list = inner
member-list = outer
[item inner]
folder = Mailbox\Contacts
kind = distlist
DLName = Inner
member = Bob <bob@example.org>
)";

// GoogleTest builds a new object for each test, so each one works on a freshly loaded store and
// can't see changes made by another.
class LibraryView : public ::testing::Test {
protected:
    void SetUp() override { sim::outlook::load_fixture(store, kFixture); }

    // Compares each item's FullName and DLName, so one helper serves both contacts and lists. The
    // first match wins, so names in the fixture must stay unique. When nothing matches, the result
    // is an empty string and not a test failure.
    std::wstring id_of(const std::wstring& full_name) {
        for (const auto& s : store.stores())
            for (auto* f : all_folders(s.root_id))
                for (const auto& item : store.items_in(f->entry_id))
                    if (item->text(L"FullName") == full_name || item->text(L"DLName") == full_name) return item->entry_id;
        return L"";
    }
    // Walks breadth-first with the result as its own queue: the root, then its direct subfolders,
    // then deeper ones such as Friends.
    std::vector<FolderRecord*> all_folders(const std::wstring& root) {
        std::vector<FolderRecord*> out{store.folder(root)};
        // The loop goes by index because push_back lengthens the vector during the walk and may
        // move its storage, which would invalidate iterators. The size is read again each round,
        // so added folders get their turn.
        for (size_t i = 0; i < out.size(); ++i)
            for (auto* sub : store.subfolders(out[i]->entry_id)) out.push_back(sub);
        return out;
    }

    Store store;
};

TEST_F(LibraryView, OpenStoresLeaveOutClosedOnes) {
    std::vector<std::wstring> names;
    for (const auto* s : open_stores(store)) names.push_back(s->name);
    EXPECT_EQ((std::vector<std::wstring>{L"Mailbox", L"Archive"}), names);
}

TEST_F(LibraryView, MessagesByIdSearchTheGivenStoreOrTheDefaultOne) {
    const std::wstring archived = id_of(L"Archived");
    const std::wstring newest = id_of(L"Newest Contact");
    const std::wstring archive_id = store.store_named(L"Archive")->store_id;
    const std::wstring mailbox_id = store.store_named(L"Mailbox")->store_id;
    // The closed store can still be looked up by name, so the search below gets a real store ID
    // and fails because the store is not open.
    const std::wstring closed_id = store.store_named(L"Closed")->store_id;

    EXPECT_TRUE(find_message(store, archived, &archive_id));
    EXPECT_FALSE(find_message(store, archived, nullptr)) << "without a store ID only the default store is searched";
    EXPECT_FALSE(find_message(store, archived, &mailbox_id)) << "the ID of another store does not find it";
    EXPECT_TRUE(find_message(store, newest, nullptr));
    EXPECT_FALSE(find_message(store, id_of(L"In A Closed Store"), &closed_id)) << "a closed store is not open";
    EXPECT_FALSE(find_message(store, L"00", nullptr));

    // The way back: from the item alone, the library must name the store that holds it.
    auto item = find_message(store, newest, nullptr);
    EXPECT_EQ(mailbox_id, store_id_of(store, *item));

    // Friends lies below another folder, so the look-up has to reach past a store's top level
    // while still keeping to the given store.
    const std::wstring friends = store.folder_at(L"Mailbox\\Contacts\\Friends")->entry_id;
    EXPECT_TRUE(find_folder(store, friends, &mailbox_id));
    EXPECT_FALSE(find_folder(store, friends, &archive_id));
}

TEST_F(LibraryView, SortsNewestChangeFirstKeepingFilingOrderForEqualTimes) {
    const std::wstring contacts = store.default_folder(FolderRole::Contacts)->entry_id;
    std::vector<std::wstring> names;
    // The property name is in lower case on purpose, as the look-up must ignore case. The last
    // argument asks for descending order, in which ties must still keep filing order: sorting
    // ascending and then reversing would wrongly put "Same Time As Old" before "Old Contact". The
    // two lists in the same folder are skipped because they have no time set.
    for (const auto& item : folder_items(store, contacts, std::wstring(L"lastmodificationtime"), true))
        if (item->kind == sim::outlook::ItemKind::Contact) names.push_back(item->text(L"FullName"));
    EXPECT_EQ((std::vector<std::wstring>{L"Newest Contact", L"Middle Contact", L"Old Contact", L"Same Time As Old"}),
              names);

    names.clear();
    // Without a sort property, items come in the order the fixture files them. That differs from
    // the sorted order above, so a sort applied by mistake would show.
    for (const auto& item : folder_items(store, contacts, std::nullopt, false))
        if (item->kind == sim::outlook::ItemKind::Contact) names.push_back(item->text(L"FullName"));
    EXPECT_EQ((std::vector<std::wstring>{L"Old Contact", L"Newest Contact", L"Middle Contact", L"Same Time As Old"}),
              names);
}

TEST_F(LibraryView, ListMembersLeadToNestedListsAndToThemselves) {
    auto outer = store.item(id_of(L"Outer"));
    // Members keep the fixture's order: Anna at 0, inner at 1, outer at 2. The check is an ASSERT
    // because the lines below index into the vector.
    ASSERT_EQ(3u, outer->members.size());
    EXPECT_FALSE(member_list(store, outer->members[0])) << "a person has no list";
    auto inner = member_list(store, outer->members[1]);
    ASSERT_TRUE(inner);
    EXPECT_EQ(L"Inner", inner->text(L"DLName"));
    // A list may contain itself, so code that expands nested lists must remember which ones it has
    // visited or it would never end.
    EXPECT_EQ(outer, member_list(store, outer->members[2])) << "the list that contains itself";
}

TEST_F(LibraryView, SmtpAddressesOfPlainAndExchangeEntries) {
    Contact smtp{L"Anna", L"anna@example.com", L"SMTP", {}};
    Contact exchange{L"Carla", L"/o=Example/cn=carla", L"EX", {}};
    // Each variant is a copy of the plain Exchange entry with a single field added, so that field
    // alone accounts for the address found. It may be stored by name or by tag. With neither, the
    // result is empty and not the Exchange address.
    Contact exchange_with_smtp = exchange;
    exchange_with_smtp.fields[L"SMTPAddress"] = sim::outlook::Value::of_text(L"carla@example.it");
    Contact tagged = exchange;
    tagged.fields[L"0x39FE001E"] = sim::outlook::Value::of_text(L"carla@tagged.it");

    EXPECT_EQ(L"anna@example.com", smtp_address(smtp));
    EXPECT_EQ(L"", smtp_address(exchange));
    EXPECT_EQ(L"carla@example.it", smtp_address(exchange_with_smtp));
    EXPECT_EQ(L"carla@tagged.it", smtp_address(tagged));
}

TEST_F(LibraryView, AddressListsForEveryContactFolderOfOpenStores) {
    std::vector<std::wstring> names;
    for (const auto& list : address_lists(store)) {
        names.push_back(list.name);
        // Must stop the test when it fails: with fewer than 48 characters the unsigned subtraction
        // below would wrap round and substr would throw.
        ASSERT_GE(list.container_id.size(), 48u);
        // A container ID ends with the folder's ID in its last 48 characters, so the folder can be
        // recovered from it.
        EXPECT_EQ(list.folder_id, list.container_id.substr(list.container_id.size() - 48));
    }
    // Mailbox gives Contacts and Friends, and Archive gives the second Contacts. Names can
    // therefore repeat, and only the IDs tell such lists apart. Inbox is left out because it holds
    // mail.
    EXPECT_EQ((std::vector<std::wstring>{L"Contacts", L"Friends", L"Contacts"}), names);
}

}  // namespace
