// Gathering the contacts of a selection and of an open mail behind the progress dialog,
// with Cancel pressed through the dialog's real button.
#include "addin/contacts/tests/contacts_fixture.h"

#include "addin/contacts/gathering.h"
#include "addin/contacts/progress_dialog.h"

namespace {

using namespace contacts_testing;
using addin::contacts::full_name_of;

// Starts each test with a filled address book and an explorer on the contacts folder, in which the
// tests then make their selection.
class GatheringTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        // The base fixture starts in the loading state 5; the gathering tests are about an add-in
        // that has finished loading, so both values are set to that first.
        error_mode = false;
        error_state = 0;
        configure_folder(L"Personal Folders\\Contacts");
        configure_folder(L"Personal Folders\\Contacts\\Friends");
        modContactListCache::subGetAllContacts(true);
        explorer = driver->open_explorer(sim::outlook::FolderRole::Contacts);
    }
    // Gives an empty string if no item has the subject, so a mistyped subject does not fail here
    // but only later in the test. Contacts are found by their name, which is their subject.
    std::wstring entry_of(sim::outlook::FolderRole role, const std::wstring& subject) {
        for (const auto& i : driver->items_in(role))
            if (i->text(L"Subject") == subject) return i->entry_id;
        return L"";
    }
    // The collection counts from 1. Order and duplicates are kept, because the tests compare both.
    static std::vector<std::wstring> names_in(IABContactsCollection* coll) {
        std::vector<std::wstring> all;
        long n = 0;
        coll->get_Count(&n);
        for (long i = 1; i <= n; ++i) {
            ComPtr<IABContact> c;
            coll->get_Item(i, c.put());
            all.push_back(full_name_of(c.get()));
        }
        return all;
    }
    // The progress dialog's window while it is up.
    static HWND dialog() { return FindWindowW(L"TolvoAnalyzingEmail", nullptr); }
    static std::wstring text_of(HWND window) {
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        return text;
    }
    kit::com::ComPtr<sim::outlook::CExplorer> explorer;
};

// The result is not cleared of duplicates across the selection: Bob Meyer comes once for himself
// and once as a member of Team. The selected mail adds nobody.
TEST_F(GatheringTest, ASelectionGivesItsContactsAndTheMembersOfItsLists) {
    driver->select(*explorer, {entry_of(sim::outlook::FolderRole::Contacts, L"Bob Meyer"),
                               entry_of(sim::outlook::FolderRole::Contacts, L"Team"),
                               entry_of(sim::outlook::FolderRole::Inbox, L"Welcome to the team")});
    std::vector<std::wstring> lines;
    // The yield is the only moment at which the test can look at the dialog, since the call
    // returns after it has closed. It is enough that some text was seen.
    on_yield = [&] {
        if (HWND d = dialog()) lines.push_back(text_of(GetDlgItem(d, 0)) + text_of(d));
    };
    ComPtr<IABContactsCollection> coll = modTolvoCommands::fncFindSelectedUsers(false, L"Conference");
    ASSERT_TRUE(coll);
    EXPECT_EQ(names_in(coll.get()), (std::vector<std::wstring>{L"Bob Meyer", L"Anna Berg", L"Bob Meyer"}))
        << "the list's members once, though the list holds itself";
    EXPECT_FALSE(dialog()) << "the dialog is gone";
    EXPECT_FALSE(lines.empty()) << "the dialog was up while the items were read";

    // Only contacts with a client name.
    coll = modTolvoCommands::fncFindSelectedUsers(true, L"Chat");
    ASSERT_TRUE(coll);
    // Of the two people selected, directly or through the list, only Anna has a client name.
    EXPECT_EQ(names_in(coll.get()), (std::vector<std::wstring>{L"Anna Berg"}));

    // An empty selection must be told apart from a cancelled one, which gives null.
    driver->select(*explorer, {});
    coll = modTolvoCommands::fncFindSelectedUsers(false, L"Conference");
    ASSERT_TRUE(coll) << "an empty selection gives an empty collection";
    EXPECT_TRUE(names_in(coll.get()).empty());
}

TEST_F(GatheringTest, CancelStopsTheGatheringAndTheNextOneStartsAfresh) {
    driver->select(*explorer, {entry_of(sim::outlook::FolderRole::Contacts, L"Anna Berg"),
                               entry_of(sim::outlook::FolderRole::Contacts, L"Bob Meyer")});
    int yields_seen = 0;
    on_yield = [&] {
        // Presses Cancel once, at the second yield, when the gathering is already under way. The
        // counter keeps rising, so later yields do nothing.
        if (++yields_seen != 2) return;
        HWND d = dialog();
        // A failing ASSERT here leaves only the lambda; the gathering itself would go on.
        ASSERT_TRUE(d);
        HWND cancel = FindWindowExW(d, nullptr, L"BUTTON", nullptr);
        ASSERT_TRUE(cancel);
        // SendMessage returns only after the button has handled the click, so the cancel is in
        // place before the gathering continues.
        SendMessageW(cancel, BM_CLICK, 0, 0);
    };
    // Cancelling gives null, not the contacts found so far.
    EXPECT_FALSE(modTolvoCommands::fncFindSelectedUsers(false, L"Conference"));
    EXPECT_TRUE(addin::contacts::blnCancelGathering()) << "still set for the caller";
    EXPECT_FALSE(dialog());
    on_yield = nullptr;
    ComPtr<IABContactsCollection> coll = modTolvoCommands::fncFindSelectedUsers(false, L"Conference");
    ASSERT_TRUE(coll);
    // The new run has cleared the flag itself; the caller does not have to.
    EXPECT_FALSE(addin::contacts::blnCancelGathering());
    EXPECT_EQ(names_in(coll.get()).size(), 2u);
}

TEST_F(GatheringTest, TheOpenMailGivesItsSenderAndRecipientsButNotTheUser) {
    // Reads the user's own addresses beforehand, so that the gathering can recognise the user
    // among the people of the mail and leave that entry out.
    modRedemption::subGetMyEmailAddresses();
    auto inbox = driver->open_explorer(sim::outlook::FolderRole::Inbox);
    driver->select(*inbox, {entry_of(sim::outlook::FolderRole::Inbox, L"Quarterly figures")});
    std::vector<std::wstring> counted;
    on_yield = [&] {
        if (HWND d = dialog()) {
            HWND label = FindWindowExW(d, nullptr, L"STATIC", nullptr);
            // Passing the first label as the starting point finds the next one, which shows the
            // count.
            if (label) label = FindWindowExW(d, label, L"STATIC", nullptr);
            if (label && !text_of(label).empty()) counted.push_back(text_of(label));
        }
    };
    ComPtr<IABContactsCollection> coll = modRedemption::fncFindInspectorUsers(L"Conference");
    ASSERT_TRUE(coll);
    EXPECT_EQ(names_in(coll.get()), (std::vector<std::wstring>{L"Carla Rossi", L"Bob Meyer"}));
    EXPECT_FALSE(counted.empty());
    // Only the beginning of the last text seen is compared; the rest of the label is left open.
    if (!counted.empty()) EXPECT_EQ(counted.back().substr(0, 6), L"2 (3) ");

    // The same mail opened in an inspector gives the same.
    driver->open_item(entry_of(sim::outlook::FolderRole::Inbox, L"Quarterly figures"));
    // The mail was selected in an explorer before and is now open in a window of its own; both
    // ways must give the same people in the same order.
    coll = modRedemption::fncFindInspectorUsers(L"Conference");
    ASSERT_TRUE(coll);
    EXPECT_EQ(names_in(coll.get()), (std::vector<std::wstring>{L"Carla Rossi", L"Bob Meyer"}));
}

}  // namespace
