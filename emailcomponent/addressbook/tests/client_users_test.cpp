// Contacts and the simulated client: contacts filled from its users, matched to its
// friends by name and e-mail, directory searches answered by it, and the commands a
// contact sends it. The main object is a stand-in holding a real client library object.
#include <algorithm>

#include "Tolvo4COM.h"
#include "emailcomponent/addressbook/client_users.h"
#include "emailcomponent/addressbook/call_partner_contacts.h"
#include "emailcomponent/addressbook/contact_matching.h"
#include "emailcomponent/addressbook/tests/address_book_fixture.h"
#include "sim/client/testing/client_process.h"

namespace tec::testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

// Runs address book code against a simulated client process. SetUp starts the process, attaches a
// client library object to it and places that object in the fake main object, which is where the
// contacts and the addressbook functions are led to it. Results are read back through the
// contacts' getters, and commands sent to the client are looked up in the client's action log.
// Tests set fake->attached to false to see what a call returns without an attached client, so
// those checks stand last in their tests.
constexpr DWORD kTimeoutMs = 10000;
// The leading L"" makes the whole joined literal wide, since the directory macro expands to a
// narrow string.
const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

class ClientUsersTest : public AddressBookTest {
public:
    // A plain copy of one phone number's properties, so that whole lists can be compared with ==.
    // It is public because the Numbers alias outside the class names it.
    struct Number {
        std::wstring call, display, name;
        VARIANT_BOOL mobile;
        bool operator==(const Number& o) const {
            return call == o.call && display == o.display && name == o.name && mobile == o.mobile;
        }
    };

protected:
    // The base SetUp has to come first because it makes the fake that is filled at the end. The
    // process must be running before Attach, which needs a client to attach to.
    void SetUp() override {
        AddressBookTest::SetUp();
        ASSERT_TRUE(client_process.Start(L" /nosplash /minimized", kTimeoutMs));
        ASSERT_HR(S_OK, kit::com::create_instance(L"Tolvo4COM.Tolvo", tolvo));
        ASSERT_HR(S_OK, tolvo->Attach(5, VARIANT_TRUE));
        ComPtr<IDispatch> object;
        tolvo.query(object);
        fake->client = object;
        fake->attached = true;
    }
    // Both references to the client library object are dropped before the base class tells the
    // fake it is gone.
    void TearDown() override {
        fake->client = nullptr;
        tolvo = nullptr;
        AddressBookTest::TearDown();
    }
    ComPtr<ITolvoUser> user(const wchar_t* handle) {
        ComPtr<ITolvoUser> u;
        EXPECT_HR(S_OK, tolvo->get_User(Bstr(handle).get(), u.put()));
        return u;
    }
    std::vector<std::wstring> actions() const { return client_process.ReadRecords(L"actions.log"); }
    // Reads the log afresh on each call and compares whole records, so a record that merely
    // contains the text does not count.
    bool acted(const std::wstring& action) const {
        auto all = actions();
        return std::find(all.begin(), all.end(), action) != all.end();
    }
    static std::vector<Number> numbers_of(IPhoneNumberCollection* list) {
        std::vector<Number> out;
        long n = 0;
        list->get_Count(&n);
        // The collection counts its items from 1, so the loop includes n.
        for (long i = 1; i <= n; ++i) {
            ComPtr<IPhoneNumber> p;
            list->get_Item(i, p.put());
            Number x;
            Bstr t;
            p->get_NumberToCall(t.put());
            x.call = t.str();
            p->get_NumberToDisplay(t.put());
            x.display = t.str();
            p->get_Name(t.put());
            x.name = t.str();
            p->get_IsMobile(&x.mobile);
            out.push_back(x);
        }
        return out;
    }
    static std::vector<Number> numbers_of(IABContact* c) {
        ComPtr<IPhoneNumberCollection> list;
        c->get_PhoneNumbers(list.put());
        return numbers_of(list.get());
    }

    // Declared before tolvo so that it is destroyed after it: the client process object outlives
    // the library object attached to it.
    tolvo::testing::ClientProcess client_process{kExe, kFixture};
    ComPtr<ITolvo> tolvo;
};

using Numbers = std::vector<ClientUsersTest::Number>;

// The handle alice.smith arrives in the contact with the prefix "tolvo:". Numbers keep the
// client's order and labels, and the one labelled Mobile is flagged as mobile. The ID stays empty,
// as filling from a user does not set it.
TEST_F(ClientUsersTest, AContactFilledFromAFriend) {
    auto c = new_contact();
    ASSERT_HR(S_OK, addressbook::FillContactFromUser(user(L"alice.smith").get(), c.get()));
    EXPECT_EQ(L"tolvo:alice.smith", text(c.get(), &IABContact::get_TolvoName));
    EXPECT_EQ(L"Alice Smith", text(c.get(), &IABContact::get_FullName));
    EXPECT_EQ(L"http://alice.example.com/", text(c.get(), &IABContact::get_Homepage));
    EXPECT_EQ(L"Berlin", text(c.get(), &IABContact::get_City));
    EXPECT_EQ(L"", text(c.get(), &IABContact::get_ID));
    _TUserSex sex = _usexUnknown;
    c->get_Sex(&sex);
    EXPECT_EQ(_usexFemale, sex);
    EXPECT_EQ((Numbers{{L"+491701234567", L"+491701234567", L"Mobile", VARIANT_TRUE},
                       {L"+4930123456", L"+4930123456", L"Business", VARIANT_FALSE}}),
              numbers_of(c.get()));
    ComPtr<ICountryCollection> countries;
    c->get_Countries(countries.put());
    Bstr country;
    countries->get_Item(1, country.put());
    EXPECT_EQ(L"Germany", country.str());
}

TEST_F(ClientUsersTest, AUserWhoIsAPhoneNumberGivesANumberAndNoTolvoName) {
    auto c = new_contact();
    ASSERT_HR(S_OK, addressbook::FillContactFromUser(user(L"+4940123456").get(), c.get()));
    EXPECT_EQ(L"", text(c.get(), &IABContact::get_TolvoName));
    Numbers numbers = numbers_of(c.get());
    // Stops the test on an empty list, since numbers[0] below would then read past its end.
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ((Number{L"+4940123456", L"+4940123456", L"", VARIANT_FALSE}), numbers[0]);
}

// The handle is passed with its "tolvo:" prefix and still leads to the user bob.jones, whose name
// and numbers are filled in.
TEST_F(ClientUsersTest, AContactFilledFromAHandle) {
    ComPtr<ITolvo> client = tolvo;
    auto c = new_contact();
    ASSERT_HR(S_OK, addressbook::FillContactFromHandle(client.get(), Bstr(L"tolvo:bob.jones").get(), c.get()));
    EXPECT_EQ(L"tolvo:bob.jones", text(c.get(), &IABContact::get_TolvoName));
    EXPECT_EQ(L"Bob Jones", text(c.get(), &IABContact::get_FullName));
    EXPECT_EQ((Numbers{{L"+442079460123", L"+442079460123", L"Home", VARIANT_FALSE},
                       {L"+447700900123", L"+447700900123", L"Mobile", VARIANT_TRUE}}),
              numbers_of(c.get()));
    // A handle the client library refuses fails the fill before the contact is touched.
    auto refused = new_contact();
    EXPECT_HR(E_FAIL, addressbook::FillContactFromHandle(client.get(), Bstr(L"two words").get(), refused.get()));
    EXPECT_EQ(Numbers{}, numbers_of(refused.get()));
}

TEST_F(ClientUsersTest, ContactsMatchUsersByNameOrByTheirAddress) {
    struct Case {
        ContactData contact;
        const wchar_t* handle;
        HRESULT expected;
    } cases[] = {
        {{L"Smith, Alice"}, L"alice.smith", S_OK},
        {{L"alice"}, L"alice.smith", S_OK},  // the display name
        {{L"Someone", {L"Bob.Jones@elsewhere.example"}}, L"bob.jones", S_OK},
        {{L"Someone", {L"bob@example.co.uk"}}, L"bob.jones", S_FALSE},
        {{}, L"bob.jones", S_FALSE},
    };
    for (const Case& k : cases) {
        auto c = new_contact(k.contact);
        EXPECT_HR(k.expected, addressbook::ContactMatchesUser(c.get(), user(k.handle).get())) << k.handle;
    }
}

// The search has two results: the collection of matches, and the found handle written into the
// searching contact itself.
TEST_F(ClientUsersTest, SearchMatchByNameFindsTheFriendAndTakesItsHandle) {
    auto c = new_contact({L"Claire Martin"});
    ComPtr<IABContactsCollection> matches;
    ASSERT_HR(S_OK, c->SearchMatchByName(matches.put()));
    long n = 0;
    matches->get_Count(&n);
    EXPECT_EQ(1, n);
    EXPECT_EQ(L"tolvo:claire.martin", text(c.get(), &IABContact::get_TolvoName));
    // Without an attached client the search is no error: it gives S_FALSE and a null collection.
    fake->attached = false;
    EXPECT_HR(S_FALSE, c->SearchMatchByName(matches.put()));
    EXPECT_EQ(nullptr, matches.get());
}

// The first address finds nobody and the second finds dmitri.ivanov, so one address without a hit
// does not end the search. The match is there when the call returns, and the contact takes its
// handle.
TEST_F(ClientUsersTest, SearchMatchByDirectoryAsksTheClientAtOnce) {
    auto c = new_contact({L"D", {L"nobody@example.com", L"dmitri@example.ru"}});
    ComPtr<IABContactsCollection> matches;
    ASSERT_HR(S_OK, c->SearchMatchByDirectory(matches.put()));
    long n = 0;
    matches->get_Count(&n);
    EXPECT_EQ(1, n);
    EXPECT_EQ(L"tolvo:dmitri.ivanov", text(c.get(), &IABContact::get_TolvoName));
    // With nothing to search for, the call still succeeds and hands out an empty collection, not a
    // null one.
    auto none = new_contact();
    ASSERT_HR(S_OK, none->SearchMatchByDirectory(matches.put()));
    matches->get_Count(&n);
    EXPECT_EQ(0, n);
}

// Contact A has two addresses and no Tolvo name, which makes two searches; contact B already has a
// Tolvo name, so its address is not sent. The contact that was searched for has a positive
// internal ID afterwards.
TEST_F(ClientUsersTest, MatchAllAsynchSendsOneSearchPerAddressOfContactsWithoutTolvoName) {
    auto a = add({L"A", {L"alice@example.com", L"a.smith@example.org"}});
    add({L"B", {L"bob.jones@example.co.uk"}, L"bob.jones"});
    ASSERT_HR(S_OK, contacts->MatchAllAsynch());
    EXPECT_TRUE(acted(L"SEARCH USERS alice@example.com"));
    EXPECT_TRUE(acted(L"SEARCH USERS a.smith@example.org"));
    EXPECT_FALSE(acted(L"SEARCH USERS bob.jones@example.co.uk"));
    long internal_id = 0;
    a->get_internalID(&internal_id);
    EXPECT_GT(internal_id, 0);
    // With directory search switched off the call still returns S_OK but sends nothing for the new
    // contact. Its address is new to this test, so records of the first run cannot be mistaken for
    // it.
    fake->options->search_directory = false;
    auto c = add({L"C", {L"claire@example.fr"}});
    ASSERT_HR(S_OK, contacts->MatchAllAsynch());
    EXPECT_FALSE(acted(L"SEARCH USERS claire@example.fr"));
    fake->attached = false;
    EXPECT_HR(E_FAIL, contacts->MatchAllAsynch());
}

TEST_F(ClientUsersTest, SendFileOpensTheChatAndTheFileTransfer) {
    auto c = new_contact({L"Emma", {}, L"emma.rossi"});
    ASSERT_HR(S_OK, c->SendFile(Bstr(L"C:\\a file.txt").get()));
    // The log may name the chat in either of two ways, so both are accepted; on failure the whole
    // log is printed.
    EXPECT_TRUE(acted(L"OPEN CHAT c1001") || acted(L"OPEN CHAT emma.rossi")) << ::testing::PrintToString(actions());
    EXPECT_TRUE(acted(L"OPEN FILETRANSFER emma.rossi")) << ::testing::PrintToString(actions());
    // A contact without a Tolvo name has nobody to send to, which gives S_FALSE.
    auto nameless = new_contact();
    EXPECT_HR(S_FALSE, nameless->SendFile(nullptr));
    fake->attached = false;
    // This contact has a Tolvo name, so the error comes from the detached client. The cast is
    // needed because the literal does not fit a signed 32-bit long and is therefore unsigned.
    EXPECT_HR(static_cast<HRESULT>(0x80040001L), c->SendFile(nullptr));
}

TEST_F(ClientUsersTest, TolvoPhoneNumbersComeFromTheClient) {
    auto c = new_contact({L"Frank", {}, L"frank.miller"});
    ComPtr<IPhoneNumberCollection> numbers;
    ASSERT_HR(S_OK, c->get_TolvoPhoneNumbers(numbers.put()));
    EXPECT_EQ((Numbers{{L"+12125550187", L"+12125550187", L"Mobile", VARIANT_TRUE},
                       {L"+12125550123", L"+12125550123", L"Business", VARIANT_FALSE}}),
              numbers_of(numbers.get()));
    // Asking for the client's numbers does not copy them into the contact's own list.
    EXPECT_EQ(Numbers{}, numbers_of(c.get()));
}

TEST_F(ClientUsersTest, ContactsForHandlesAndCallPartners) {
    ComPtr<ITolvoUser> found;
    EXPECT_HR(S_OK, addressbook::FindFriendByHandle(tec_object.get(), Bstr(L"emma.rossi").get(), found.put()));
    // Handles are compared with case here: Emma.Rossi is not emma.rossi. An unknown handle gives
    // S_FALSE, while an empty one is refused as an invalid argument.
    EXPECT_HR(S_FALSE, addressbook::FindFriendByHandle(tec_object.get(), Bstr(L"Emma.Rossi").get(), found.put()));
    EXPECT_HR(E_INVALIDARG, addressbook::FindFriendByHandle(tec_object.get(), Bstr(L"").get(), found.put()));

    ComPtr<IABContact> c;
    ASSERT_HR(S_OK, addressbook::ContactFromFriend(tec_object.get(), Bstr(L"emma.rossi").get(), c.put(), false));
    EXPECT_EQ(L"Emma Rossi", text(c.get(), &IABContact::get_FullName));
    EXPECT_EQ(L"tolvo:emma.rossi", text(c.get(), &IABContact::get_TolvoName));
    // No such friend is S_FALSE with a null contact, so S_OK has to be checked before the contact
    // is used.
    EXPECT_HR(S_FALSE, addressbook::ContactFromFriend(tec_object.get(), Bstr(L"nobody.here").get(), c.put(), true));
    EXPECT_EQ(nullptr, c.get());

    // A call partner known by number keeps that number as its Tolvo name with the prefix, unlike a
    // contact filled by FillContactFromUser, where the name stays empty. The full name is the text
    // passed in, and the number is also listed, without a label and not as mobile.
    ASSERT_HR(S_OK, addressbook::ContactForCallPartner(tec_object.get(), Bstr(L"+4989123456").get(),
                                                     Bstr(L"Munich Office").get(), c.put()));
    EXPECT_EQ(L"tolvo:+4989123456", text(c.get(), &IABContact::get_TolvoName));
    EXPECT_EQ(L"Munich Office", text(c.get(), &IABContact::get_FullName));
    EXPECT_EQ((Numbers{{L"+4989123456", L"+4989123456", L"", VARIANT_FALSE}}), numbers_of(c.get()));
    // A handle the client would refuse makes no contact.
    EXPECT_HR(E_FAIL, addressbook::ContactForCallPartner(tec_object.get(), Bstr(L"two words").get(),
                                                       Bstr(L"X").get(), c.put()));
    EXPECT_EQ(nullptr, c.get());

    // The same friend was found above, so the error here is due to the detached client alone.
    fake->attached = false;
    EXPECT_HR(E_UNEXPECTED, addressbook::ContactFromFriend(tec_object.get(), Bstr(L"emma.rossi").get(), c.put(), true));
}

}  // namespace
}  // namespace tec::testing
