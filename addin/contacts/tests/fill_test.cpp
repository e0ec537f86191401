// Filling the address book from the contact folders: several folders, the default folder,
// folders of closed stores, the mapping of each reader, hostile data, changes while the
// fill runs, and the error state.
#include "addin/contacts/tests/contacts_fixture.h"

#include "addin/contacts/contact_folders.h"
#include "addin/contacts/outlook_contact.h"

namespace {

using namespace contacts_testing;
using addin::contacts::countries_of;
using addin::contacts::emails_of;
using addin::contacts::tolvo_name_of;

// Paths in the form configure_folder looks up, without the two leading backslashes that a folder's
// own Path carries.
constexpr wchar_t kContacts[] = L"Personal Folders\\Contacts";
constexpr wchar_t kFriends[] = L"Personal Folders\\Contacts\\Friends";

// The macro below instantiates a suite by its name, so the versions run over a suite of this
// file's own.
class FillVersionTest : public ContactsVersionTest {};

// Runs once for each entry of kOutlookVersions, and the expectations do not depend on the version:
// whichever way the contacts are read, the mapped fields must come out the same.
TEST_P(FillVersionTest, TheAddressBookHoldsTheContactsOfEveryConfiguredFolder) {
    configure_folder(kContacts);
    configure_folder(kFriends);
    modContactListCache::subGetAllContacts(true);
    auto all = names();
    // Sorted because the order of the address book is not what is tested here.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Anna Berg", L"Bob Meyer", L"Carla Rossi"})) << "the list is no contact";
    // The fixture starts with error mode on and state 5, so these two values show that the fill
    // itself reported its success through the set_error_state hook.
    EXPECT_FALSE(error_mode);
    EXPECT_EQ(error_state, 0);
    // One watcher for each configured folder.
    EXPECT_EQ(watchers.Count(), 2);
    // The one lock left is the start-up lock taken in start(); a count of 2 would mean that the
    // fill kept its own.
    EXPECT_EQ(modRedemption::RDL_LockCount(), 1) << "the fill releases its lock";
    EXPECT_NE(GetFileAttributesW(modContactListCache::fncGetPath().c_str()), INVALID_FILE_ATTRIBUTES);

    auto anna = by_name(L"Anna Berg");
    ASSERT_TRUE(anna);
    EXPECT_EQ(tolvo_name_of(anna.get()), L"tolvo:anna.berg");
    EXPECT_EQ(emails_of(anna.get()), (std::vector<std::wstring>{L"anna.berg@example.com"}));
    EXPECT_EQ(countries_of(anna.get()), (std::vector<std::wstring>{L"Sweden"}));
    // Each entry reads display=call caption. The number to call has lost its spaces, the displayed
    // one has not, and only the mobile number carries the [m] mark.
    EXPECT_EQ(phones_of(anna.get()), (std::vector<std::wstring>{L"+46 8 123 456=+468123456 Business",
                                                                L"+46 70 111 2222=+46701112222 Mobile [m]"}));
    auto carla = by_name(L"Carla Rossi");
    ASSERT_TRUE(carla);
    EXPECT_EQ(tolvo_name_of(carla.get()), L"tolvo:carla.rossi") << "the old instant-messaging field is read too";
    EXPECT_EQ(emails_of(carla.get()), (std::vector<std::wstring>{L"carla.rossi@example.it"}));
}
INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(FillVersionTest);

// With nothing configured the fill puts the default folder into the settings' own collection,
// which is why folders has an entry afterwards. Subfolders are not followed: Carla Rossi, who
// comes in with Friends, is absent.
TEST_F(ContactsTest, WithoutConfiguredFoldersTheDefaultContactsFolderIsRead) {
    modContactListCache::subGetAllContacts(true);
    ASSERT_EQ(folders.Count(), 1);
    EXPECT_EQ(folders.Item(1)->Path, L"\\\\Personal Folders\\Contacts");
    auto all = names();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Anna Berg", L"Bob Meyer"}));
}

// The simulation knows the archive folder, or configure_folder would fail, but the session does
// not have its store. Once the entry is dropped the collection is empty and the default folder
// takes its place.
TEST_F(ContactsTest, FoldersOfStoresTheSessionDoesNotHaveAreDropped) {
    configure_folder(L"Mailbox - Archive\\Contacts");
    modContactListCache::subGetAllContacts(true);
    ASSERT_EQ(folders.Count(), 1);
    EXPECT_EQ(folders.Item(1)->Name, L"Contacts");
    // The name would be "Contacts" for the dropped folder too, so the store ID is what tells the
    // two apart.
    EXPECT_EQ(folders.Item(1)->StoreID, app->store().default_store()->store_id);
    EXPECT_EQ(book_count(), 2);
}

// Setting quitting in the yield turns may_proceed false in the middle of the fill. An abandoned
// fill must leave the loading state 5 as it was, give back its lock and write no cache file, so
// that a partial list is never saved as a whole one.
TEST_F(ContactsTest, AFillThatMayNotProceedKeepsTheErrorStateAndReleasesItsLock) {
    configure_folder(kContacts);
    on_yield = [this] { quitting = true; };
    modContactListCache::subGetAllContacts(true);
    EXPECT_TRUE(error_mode);
    EXPECT_EQ(error_state, 5);
    EXPECT_EQ(modRedemption::RDL_LockCount(), 1);
    EXPECT_EQ(GetFileAttributesW(modContactListCache::fncGetPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

// The new contact can reach the book on two ways, through the fill's own reading and through the
// folder watcher's add event. Whichever comes first, the other must not add it again.
TEST_F(ContactsTest, AContactAddedWhileTheFillRunsIsInTheBookOnce) {
    configure_folder(kContacts);
    bool added = false;
    on_yield = [&] {
        // The fill may yield more than once, and without this flag each yield would add another
        // Dora Lind.
        if (added) return;
        added = true;
        sim::outlook::ItemRecord dora;
        dora.kind = sim::outlook::ItemKind::Contact;
        dora.set(L"FullName", sim::outlook::Value::of_text(L"Dora Lind"));
        dora.set(L"MobileTelephoneNumber", sim::outlook::Value::of_text(L"+46 70 999 8888"));
        driver->add_item(folder_id(kContacts), dora);
    };
    modContactListCache::subGetAllContacts(true);
    // The event may still be waiting in the message queue when the fill returns, so messages are
    // processed until the contact shows.
    ASSERT_TRUE(pump_until([&] { return by_name(L"Dora Lind") != nullptr; }));
    auto all = names();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Anna Berg", L"Bob Meyer", L"Dora Lind"}));
}

// Eve's name imitates the markup and the ID separator that could confuse a cache file. Her second
// address differs from the first only in case, the third has no @, one phone number appears in two
// fields, and the countries differ only in case. RadioTelephoneNumber holds a malformed client
// name. The second item has no name or any other field.
constexpr wchar_t kHostileFixture[] = LR"(
[item eve]
folder = Personal Folders\Contacts
kind = contact
FullName = Eve <b>&amp;</b> </FullName><ID>forged|STORE</ID>
FirstName = <script>alert(1)</script>
Email1Address = eve@example.com
Email1AddressType = SMTP
Email2Address = EVE@EXAMPLE.COM
Email2AddressType = SMTP
Email3Address = eve-at-nowhere
Email3AddressType = SMTP
PrimaryTelephoneNumber = 1234
BusinessTelephoneNumber = +46 8 123 456
OtherTelephoneNumber = +46 8 123 456
HomeTelephoneNumber = not a number at all
CarTelephoneNumber = 12345
BusinessAddressCountry = Sweden
HomeAddressCountry = sweden
RadioTelephoneNumber = tolvo:eve.<x>

[item empty]
folder = Personal Folders\Contacts
kind = contact
)";

TEST_F(ContactsTest, HostileAndEmptyContactsAreReadWithoutHarm) {
    // The oversized contact is put together here because its values, 100000 and 5000 characters,
    // are too long for the literal.
    std::wstring fixture = kHostileFixture;
    fixture += L"\n[item huge]\nfolder = Personal Folders\\Contacts\nkind = contact\nFullName = Huge\nWebPage = " +
               std::wstring(100000, L'w') + L"\nBusinessTelephoneNumber = " + std::wstring(5000, L'7') + L"\n";
    // SetUp has already started an Outlook without these items, so it is closed and started again
    // with them. stop() does not empty folders, and folder IDs belong to the store they were read
    // from, so the folder is configured only after the new start.
    stop();
    start(L"11.0.0.8312", fixture);
    configure_folder(kContacts);
    modContactListCache::subGetAllContacts(true);
    EXPECT_FALSE(error_mode) << "no contact puts the add-in into error mode";
    // Anna and Bob from the default fixture plus Eve, the empty contact and Huge: even a contact
    // without a name gets its entry.
    EXPECT_EQ(book_count(), 5) << testing::PrintToString(names());

    auto eve = by_name(L"Eve <b>&amp;</b> </FullName><ID>forged|STORE</ID>");
    ASSERT_TRUE(eve);
    EXPECT_EQ(emails_of(eve.get()), (std::vector<std::wstring>{L"eve@example.com"}));
    EXPECT_EQ(countries_of(eve.get()), (std::vector<std::wstring>{L"Sweden"}));
    EXPECT_EQ(phones_of(eve.get()), (std::vector<std::wstring>{L"+46 8 123 456=+468123456 Business"}));
    EXPECT_EQ(tolvo_name_of(eve.get()), L"") << "the address book refuses a malformed client name";
    // The forged |STORE in the name must not be taken for the store part of the ID.
    EXPECT_EQ(addin::contacts::store_part_of_id(addin::contacts::id_of(eve.get())),
              app->store().default_store()->store_id);

    // The cache keeps them as they are.
    modContactListCache::subSaveCache();
    // Emptied first, so that what is counted after loading can only have come from the file. The
    // pointer in eve keeps the old contact alive for the comparison of the IDs.
    book()->RemoveAll();
    modContactListCache::subLoadFromCache();
    EXPECT_EQ(book_count(), 5);
    auto back = by_name(L"Eve <b>&amp;</b> </FullName><ID>forged|STORE</ID>");
    ASSERT_TRUE(back);
    EXPECT_EQ(addin::contacts::id_of(back.get()), addin::contacts::id_of(eve.get()));
    auto huge = by_name(L"Huge");
    ASSERT_TRUE(huge);
    // The full length must survive the way through the file, without a cut at some buffer size.
    EXPECT_EQ(addin::contacts::cached_of(huge.get()).homepage.size(), 100000u);
}

// The second conversion writes into the contact that is already in the book, so a list that is
// appended to without a check would double. That is why the countries, addresses and phones are
// counted again afterwards.
TEST_F(ContactsTest, ConvertingAnOutlookContactAgainAppendsNothingTwice) {
    const LateObject anna_item = modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(10L)})
                                     .object(L"Items")
                                     .object(L"Item", {Variant(L"Anna Berg")});
    ComPtr<IABContact> first = modTolvoCommands::fncOutlookContactToTECContact(anna_item);
    ASSERT_TRUE(first);
    // The converted contact is put into the book by the test; that is where the second conversion
    // can find it.
    ASSERT_HR(S_OK, book()->Add(first.get()));
    ComPtr<IABContact> again = modTolvoCommands::fncOutlookContactToTECContact(anna_item);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.get(), first.get()) << "the cached contact is reused";
    EXPECT_EQ(countries_of(again.get()), (std::vector<std::wstring>{L"Sweden"}));
    EXPECT_EQ(emails_of(again.get()), (std::vector<std::wstring>{L"anna.berg@example.com"}));
    EXPECT_EQ(phones_of(again.get()).size(), 2u);
    EXPECT_EQ(tolvo_name_of(again.get()), L"tolvo:anna.berg");
}

// No fill has run, so the address cannot be found in the book. An address alone is enough to make
// a contact, whereas a name without an address gives null.
TEST_F(ContactsTest, ASenderWithoutNameNotInTheBookIsMadeWithoutAnError) {
    ComPtr<IABContact> c = modTolvoCommands::fncGetABContact(L"stranger@example.com", L"");
    ASSERT_TRUE(c);
    EXPECT_EQ(emails_of(c.get()), (std::vector<std::wstring>{L"stranger@example.com"}));
    // The fixture counts only states 1 and 2 as error mode, so its initial loading state 5 does
    // not disturb this check.
    EXPECT_FALSE(modErroHandling::fncIsErrorMode());
    EXPECT_FALSE(modTolvoCommands::fncGetABContact(L"", L"Somebody"));
}

}  // namespace
