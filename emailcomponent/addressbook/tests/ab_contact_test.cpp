// ABContact through its interface, as the add-in calls it.
#include "emailcomponent/addressbook/contact_matching.h"
#include "emailcomponent/addressbook/tests/address_book_fixture.h"

namespace tec::testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

using ContactTest = AddressBookTest;

// Reads a contact straight from the class factory, before a main object or any value is put.
TEST_F(ContactTest, NewContactHasItsStartValues) {
    ComPtr<IABContact> c;
    ASSERT_HR(S_OK, kit::com::create_instance(CLSID_ABContact, c));
    Bstr name;
    EXPECT_HR(S_OK, c->get_TolvoName(name.put()));
    EXPECT_EQ(nullptr, name.get());
    long id = 0;
    EXPECT_HR(S_OK, c->get_longID(&id));
    EXPECT_EQ(-1, id);
    EXPECT_HR(S_OK, c->get_internalID(&id));
    EXPECT_EQ(-1, id);
    // Starts as male, so a getter that returned S_OK without writing would be noticed.
    _TUserSex sex = _usexMale;
    EXPECT_HR(S_OK, c->get_Sex(&sex));
    EXPECT_EQ(_usexUnknown, sex);
    DATE birthday = 1;
    EXPECT_HR(S_OK, c->get_Birthday(&birthday));
    EXPECT_EQ(0, birthday);
    TContactStatus status = csOnline;
    // Without a main object the status is an error. Once one is put, a contact without a Tolvo
    // name gives S_FALSE and csUnknown instead.
    EXPECT_HR(E_FAIL, c->get_OnlineStatus(&status));
    EXPECT_HR(S_OK, c->put_TEC(holder.get()));
    EXPECT_HR(S_FALSE, c->get_OnlineStatus(&status));
    EXPECT_EQ(csUnknown, status);
    EXPECT_HR(E_INVALIDARG, c->get_FullName(nullptr));
}

// The prefix is cut off in any letter case and written back in lower case on reading, while the
// name itself keeps its case: "TOLVO:abcd" reads as "tolvo:abcd" and compares as "abcd". A name
// with a blank is refused, and an empty one clears the name.
TEST_F(ContactTest, TolvoNameIsStoredNakedAndComparedInLowerCase) {
    struct Case {
        const wchar_t* put;
        HRESULT put_result;
        const wchar_t* get;
        const wchar_t* equal_key;
        const wchar_t* unequal_key;
    } cases[] = {
        {L"tolvo:echo.test", S_OK, L"tolvo:echo.test", L"echo.test", L"Echo.test"},
        {L"TOLVO:abcd", S_OK, L"tolvo:abcd", L"abcd", L"tolvo:abcd"},
        {L"Echo.Test", S_OK, L"tolvo:Echo.Test", L"echo.test", L"Echo.Test"},
        {L"echo test", E_FAIL, L"tolvo:keep.me", L"keep.me", L"echo test"},
        {L"", S_OK, L"", L"", L"keep.me"},
    };
    for (const Case& k : cases) {
        // Each contact starts with a name of its own, so a refused put, which must keep it, can be
        // told from one that empties it.
        auto c = new_contact({nullptr, {}, L"keep.me"});
        EXPECT_HR(k.put_result, c->put_TolvoName(Bstr(k.put).get())) << ::testing::PrintToString(std::wstring(k.put));
        EXPECT_EQ(k.get, text(c.get(), &IABContact::get_TolvoName));
        EXPECT_HR(S_OK, c->Q_IsEqualTolvoName_LC_N(Bstr(k.equal_key).get()));
        // The key is compared as given: "Echo.test" fails against the stored "echo.test", so
        // callers must lower-case it and leave out the prefix.
        EXPECT_HR(S_FALSE, c->Q_IsEqualTolvoName_LC_N(Bstr(k.unequal_key).get()));
    }
}

// Two failures are told apart: no holder was ever put (E_UNEXPECTED), and a holder is there but
// its main object is gone (E_NOINTERFACE). The contact keeps the holder in the second case.
TEST_F(ContactTest, TolvoNameNeedsTheMainObjectExceptToEmptyIt) {
    ComPtr<IABContact> c;
    ASSERT_HR(S_OK, kit::com::create_instance(CLSID_ABContact, c));
    EXPECT_HR(E_UNEXPECTED, c->put_TolvoName(Bstr(L"echo.test").get()));
    EXPECT_HR(S_OK, c->put_TolvoName(Bstr(L"").get()));
    EXPECT_EQ(L"", text(c.get(), &IABContact::get_TolvoName));
    EXPECT_HR(S_OK, c->put_TEC(holder.get()));
    fake->gone();
    EXPECT_HR(E_NOINTERFACE, c->put_TolvoName(Bstr(L"echo.test").get()));
    ComPtr<IDispatch> still;
    EXPECT_HR(S_OK, c->get_TEC(still.put()));
    EXPECT_EQ(holder.get(), still.get());
}

TEST_F(ContactTest, PlainPropertiesKeepWhatIsPut) {
    auto c = new_contact();
    EXPECT_HR(S_OK, c->put_ID(Bstr(L"abc").get()));
    // The ID is kept in upper case, so the comparison below accepts only an upper-case key.
    EXPECT_EQ(L"ABC", text(c.get(), &IABContact::get_ID));
    EXPECT_HR(S_OK, c->Q_IsEqualID_LC(Bstr(L"ABC").get()));
    EXPECT_HR(S_FALSE, c->Q_IsEqualID_LC(Bstr(L"abc").get()));
    // Storing a full name succeeds with S_FALSE, so a caller that tests for S_OK would take it for
    // a failure.
    EXPECT_HR(S_FALSE, c->put_FullName(Bstr(L"John Smith").get()));
    EXPECT_EQ(L"John Smith", text(c.get(), &IABContact::get_FullName));
    EXPECT_HR(S_OK, c->put_City(Bstr(L"Berlin").get()));
    EXPECT_EQ(L"Berlin", text(c.get(), &IABContact::get_City));
    EXPECT_HR(S_OK, c->put_Sex(_usexFemale));
    // A null text is stored as null and read back as null, not as an empty string.
    EXPECT_HR(S_OK, c->put_City(nullptr));
    Bstr city;
    EXPECT_HR(S_OK, c->get_City(city.put()));
    EXPECT_EQ(nullptr, city.get());
}

TEST_F(ContactTest, EmailsAndCountries) {
    auto c = new_contact();
    ComPtr<IEmailsCollection> emails;
    ASSERT_HR(S_OK, c->get_Emails(emails.put()));
    // An empty address is accepted with S_OK but not added, so the count stays 0.
    EXPECT_HR(S_OK, c->AddEmail(Bstr(L"").get()));
    long n = -1;
    emails->get_Count(&n);
    EXPECT_EQ(0, n);
    EXPECT_HR(S_OK, c->AddEmail(Bstr(L"Alice@Example.com").get()));
    emails->get_Count(&n);
    EXPECT_EQ(1, n);
    EXPECT_HR(S_OK, c->AddCountry(Bstr(L"Germany").get()));
    // The list may be taken away altogether; adding an address then fails, as no new list is made
    // for it.
    EXPECT_HR(S_OK, c->put_Emails(nullptr));
    EXPECT_HR(E_FAIL, c->AddEmail(Bstr(L"a@example.com").get()));
}

// The main object itself is refused, because a contact may keep only a holder of it. The holder
// put before must still be there afterwards.
TEST_F(ContactTest, TecMustBeAHolder) {
    auto c = new_contact();
    ComPtr<IDispatch> not_a_holder(static_cast<IDispatch*>(static_cast<ITEC*>(fake)));
    EXPECT_HR(E_INVALIDARG, c->put_TEC(not_a_holder.get()));
    ComPtr<IDispatch> kept;
    c->get_TEC(kept.put());
    EXPECT_EQ(holder.get(), kept.get());
}

TEST_F(ContactTest, NumbersKnowTheirContactOnlyWhileItLives) {
    ComPtr<IPhoneNumber> number;
    {
        // The contact ends with this block, while the number outlives it.
        auto c = new_contact();
        ASSERT_HR(S_OK, c->CreatePhoneNumber(number.put()));
        ComPtr<IDispatch> parent;
        number->get_Parent(parent.put());
        ComPtr<IABContact> back;
        ASSERT_HR(S_OK, parent->QueryInterface(IID_IABContact, back.put_void()));
        EXPECT_EQ(c.get(), back.get());
        ComPtr<IDispatch> tec_holder;
        number->get_TEC(tec_holder.put());
        EXPECT_EQ(holder.get(), tec_holder.get());
    }
    // The number still hands out a parent object, but that object no longer answers IABContact.
    // The number thus does not keep its contact alive, and callers must check the query, not just
    // the pointer.
    ComPtr<IDispatch> parent;
    number->get_Parent(parent.put());
    ComPtr<IABContact> gone;
    EXPECT_HR(E_NOINTERFACE, parent->QueryInterface(IID_IABContact, gone.put_void()));
}

// With neither a Tolvo name nor a main object the call still succeeds and gives an empty
// collection, so callers need no special case.
TEST_F(ContactTest, TolvoPhoneNumbersOfAContactWithoutTolvoNameIsEmpty) {
    ComPtr<IABContact> c;
    ASSERT_HR(S_OK, kit::com::create_instance(CLSID_ABContact, c));
    ComPtr<IPhoneNumberCollection> numbers;
    ASSERT_HR(S_OK, c->get_TolvoPhoneNumbers(numbers.put()));
    long n = -1;
    numbers->get_Count(&n);
    EXPECT_EQ(0, n);
}

// Equal long IDs, equal IDs in any letter case or equal full names make two contacts the same;
// Tolvo names that differ in case do not, and neither does having nothing set on both sides.
TEST_F(ContactTest, CompareContactsForTheRulesPersonFilters) {
    auto with_long_id = [&](long id) {
        auto c = new_contact();
        c->put_longID(id);
        return c;
    };
    struct Case {
        ComPtr<IABContact> a, b;
        bool same;
    } cases[] = {
        {with_long_id(5), with_long_id(5), true},
        {new_contact({nullptr, {}, nullptr, L"abc"}), new_contact({L"Other", {}, nullptr, L"ABC"}), true},
        {new_contact({nullptr, {}, L"abcd"}), new_contact({nullptr, {}, L"ABCD"}), false},
        {new_contact(), new_contact(), false},
        {new_contact({L"John Smith"}), new_contact({L"John Smith"}), true},
    };
    for (const Case& c : cases) {
        EXPECT_HR(c.same ? S_OK : S_FALSE, addressbook::CompareContacts(0, c.a.get(), c.b.get()));
        // A first argument of 1 turns the answer round: S_OK then means the contacts differ.
        EXPECT_HR(c.same ? S_FALSE : S_OK, addressbook::CompareContacts(1, c.a.get(), c.b.get()));
    }
    // A null contact is an error, not a mismatch.
    EXPECT_HR(E_FAIL, addressbook::CompareContacts(0, nullptr, cases[0].b.get()));
}

}  // namespace
}  // namespace tec::testing
