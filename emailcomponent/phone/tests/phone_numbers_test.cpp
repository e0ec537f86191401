// Phone numbers through COM: their properties, holders and comparison, and the main
// object's cleaning over the engine stand-in.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using namespace tec::testing;

namespace {

// A null text leaves the number to call unset, which differs from setting an empty one. The checks
// are EXPECT ones because gtest's ASSERT macros need a function that returns void.
ComPtr<IPhoneNumber> Number(const wchar_t* text) {
    ComPtr<IPhoneNumber> n;
    EXPECT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.PhoneNumber", n));
    if (text) {
        EXPECT_HR(S_OK, n->put_NumberToCall(Bstr(text).get()));
    }
    return n;
}

TEST(PhoneNumber, PropertiesAsSet) {
    auto n = Number(nullptr);
    Bstr text;
    EXPECT_HR(S_OK, n->get_NumberToCall(text.put()));
    // A text that was never set reads back as a null BSTR, and the call still succeeds.
    EXPECT_FALSE(text);
    EXPECT_HR(E_POINTER, n->get_NumberToCall(nullptr));
    ASSERT_HR(S_OK, n->put_NumberToDisplay(Bstr(L"030 123").get()));
    ASSERT_HR(S_OK, n->put_Name(Bstr(L"Home").get()));
    // 1 is deliberately not VARIANT_TRUE, which is -1: the check below shows that the flag comes
    // back exactly as it was stored.
    ASSERT_HR(S_OK, n->put_IsMobile(1));
    EXPECT_HR(S_OK, n->get_NumberToDisplay(text.put()));
    EXPECT_EQ(text.str(), L"030 123");
    EXPECT_HR(S_OK, n->get_Name(text.put()));
    EXPECT_EQ(text.str(), L"Home");
    VARIANT_BOOL flag = 0;
    EXPECT_HR(S_OK, n->get_IsMobile(&flag));
    EXPECT_EQ(flag, 1);
    EXPECT_HR(S_OK, n->get_IsFax(&flag));
    EXPECT_EQ(flag, VARIANT_FALSE);
}

TEST(PhoneNumber, HoldersOnlyAndComparisonNeedsThem) {
    // Neither number gets holders, so Clean cannot reach a main object or a contact, although both
    // carry the same text.
    auto n = Number(L"030 123"), other = Number(L"030 123");
    // An ordinary object is no holder.
    EXPECT_HR(E_INVALIDARG, n->put_TEC(ComPtr<IDispatch>(other.get()).get()));
    EXPECT_HR(E_INVALIDARG, n->put_Parent(ComPtr<IDispatch>(other.get()).get()));
    ComPtr<IDispatch> held;
    // A refused holder leaves the property empty, and reading an empty holder is a success with
    // null.
    EXPECT_HR(S_OK, n->get_TEC(held.put()));
    EXPECT_FALSE(held);
    EXPECT_HR(E_INVALIDARG, n->get_TEC(nullptr));
    VARIANT_BOOL equal = VARIANT_FALSE;
    // The identity test comes before any cleaning, so comparing a number with itself needs no
    // holders.
    EXPECT_HR(S_OK, n->IsEqual(n.get(), &equal));
    EXPECT_EQ(equal, VARIANT_TRUE);
    // For two different objects the equal texts do not help: the comparison needs cleaned forms,
    // and Clean fails first.
    EXPECT_HR(E_FAIL, n->IsEqual(other.get(), &equal));
    EXPECT_HR(E_FAIL, n->Clean());
    EXPECT_HR(E_INVALIDARG, n->IsEqual(nullptr, &equal));

    ComPtr<IPhoneNumberCollection> numbers;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.PhoneNumberCollection", numbers));
    ASSERT_HR(S_OK, numbers->Add(other.get()));
    ComPtr<IPhoneNumber> found;
    // The failed comparison inside is passed over, so the search ends with S_OK and null.
    EXPECT_HR(S_OK, numbers->FindEqual(n.get(), found.put()));
    EXPECT_FALSE(found);
    // Unlike FindEqual, this finder reports a miss as S_FALSE.
    EXPECT_HR(S_FALSE, numbers->FindByNumberToCall(Bstr(L"+49301234").get(), found.put()));
    EXPECT_FALSE(found);
    EXPECT_HR(E_INVALIDARG, numbers->FindEqual(nullptr, found.put()));
}

// Gives each test an initialised main object under a host name of its own, with its options at
// hand. TearDown disconnects the object before the host's key is deleted.
class Cleaning : public ::testing::Test {
protected:
    void SetUp() override {
        host = UniqueHostName(L"CleaningTest");
        tec = CreateTec();
        ASSERT_TRUE(tec);
        ASSERT_HR(S_OK, tec->Initialize(Bstr(L"Tolvo").get(), Bstr(host).get(), Bstr(L"").get()));
        ASSERT_HR(S_OK, tec->get_Options(options.put()));
    }
    void TearDown() override {
        tec->Disconnect();
        DeleteHostKey(host);
    }
    // Passes no contact, so only the pass with the options' country and prefix runs. When nothing
    // was cleaned, the null BSTR turns into an empty string.
    HRESULT Clean(const wchar_t* number, std::wstring& cleaned) {
        Bstr text;
        HRESULT hr = tec->CleanUpNumber(Bstr(number).get(), nullptr, text.put());
        cleaned = text.str();
        return hr;
    }
    std::wstring host;
    ComPtr<ITEC> tec;
    ComPtr<IOptions> options;
};

TEST_F(Cleaning, WithTheOptionsCountryAndPrefix) {
    std::wstring cleaned;
    // Without AssumeCountry a national number has no country.
    EXPECT_HR(S_FALSE, Clean(L"030 1234567", cleaned));
    EXPECT_EQ(cleaned, L"");
    // The leading "+49" carries the country, so the same number passes without any option.
    EXPECT_HR(S_OK, Clean(L"+49 30 1234567", cleaned));
    EXPECT_EQ(cleaned, L"+49301234567");
    ASSERT_HR(S_OK, options->put_AssumeCountry(VARIANT_TRUE));
    ASSERT_HR(S_OK, options->put_CountryName(Bstr(L"GB").get()));
    // With GB assumed, the national leading 0 gives way to +44: "020 7946 0958" becomes
    // "+442079460958".
    EXPECT_HR(S_OK, Clean(L"020 7946 0958", cleaned));
    EXPECT_EQ(cleaned, L"+442079460958");
    // A number the engine rejects as given is tried again with "+" and the prefix.
    ASSERT_HR(S_OK, options->put_CountryName(Bstr(L"").get()));
    ASSERT_HR(S_OK, options->put_DefaultPrefix(49));
    // With no country name "30 1234567" fails as given; "+49" in front makes it "+4930 1234567",
    // which the engine accepts.
    EXPECT_HR(S_OK, Clean(L"30 1234567", cleaned));
    EXPECT_EQ(cleaned, L"+49301234567");
    Bstr text;
    EXPECT_HR(E_INVALIDARG, tec->CleanUpNumber(Bstr(L"").get(), nullptr, text.put()));
    // The number would be valid input here; the missing output pointer alone causes the refusal.
    EXPECT_HR(E_INVALIDARG, tec->CleanUpNumber(Bstr(L"1").get(), nullptr, nullptr));
}

TEST_F(Cleaning, ExplicitPrefixAndCountry) {
    Bstr text;
    // The country comes from the argument: AssumeCountry has not been switched on in this test.
    EXPECT_HR(S_OK, tec->Q_CleanUpNumber(Bstr(L"(212) 555-0147").get(), nullptr, Bstr(L"US").get(), text.put()));
    EXPECT_EQ(text.str(), L"+12125550147");
    EXPECT_HR(S_OK, tec->Q_CleanUpNumber(Bstr(L"0301234567").get(), nullptr, Bstr(L"Germany").get(), text.put()));
    EXPECT_EQ(text.str(), L"+49301234567");
    // Both attempts fail, "555" with US and then "+1555", so the result is S_FALSE and the output
    // is reset to null.
    EXPECT_HR(S_FALSE, tec->Q_CleanUpNumber(Bstr(L"555").get(), Bstr(L"1").get(), Bstr(L"US").get(), text.put()));
    EXPECT_FALSE(text);
    EXPECT_HR(E_INVALIDARG, tec->Q_CleanUpNumber(Bstr(L"").get(), nullptr, nullptr, text.put()));
}

TEST_F(Cleaning, NoEngineAfterDisconnect) {
    ASSERT_HR(S_OK, tec->Disconnect());
    Bstr text;
    // E_FAIL tells the caller that no cleaning was attempted, whereas S_FALSE would mean that the
    // engine had turned the number down.
    EXPECT_HR(E_FAIL, tec->Q_CleanUpNumber(Bstr(L"0301234567").get(), nullptr, Bstr(L"DE").get(), text.put()));
    EXPECT_HR(E_FAIL, tec->CleanUpNumber(Bstr(L"0301234567").get(), nullptr, text.put()));
}

}  // namespace

namespace {

// A contact's numbers are cleaned through the main object with the contact's countries.
TEST_F(Cleaning, AContactsNumbersCleanWithItsCountries) {
    ComPtr<IABContact> contact;
    ASSERT_HR(S_OK, tec->CreateABContact(contact.put()));
    // The first of its countries that the number is valid in wins.
    ASSERT_HR(S_OK, contact->AddCountry(Bstr(L"Germany").get()));
    ASSERT_HR(S_OK, contact->AddCountry(Bstr(L"France").get()));
    ComPtr<IPhoneNumber> number, same, unclean, unclean2;
    // Numbers made by the contact can be cleaned straight away; the test sets no holders itself.
    for (auto* n : {&number, &same, &unclean, &unclean2}) ASSERT_HR(S_OK, contact->CreatePhoneNumber(n->put()));
    ASSERT_HR(S_OK, number->put_NumberToCall(Bstr(L"030 1234567").get()));
    ASSERT_HR(S_OK, same->put_NumberToCall(Bstr(L"+49 (0)30 1234567").get()));
    // The first Clean replaces the text with the cleaned form; the second finds the work done and
    // answers S_FALSE.
    ASSERT_HR(S_OK, number->Clean());
    EXPECT_HR(S_FALSE, number->Clean());
    Bstr text;
    ASSERT_HR(S_OK, number->get_NumberToCall(text.put()));
    EXPECT_EQ(text.str(), L"+49301234567");
    VARIANT_BOOL equal = VARIANT_FALSE;
    // same has not been cleaned yet. IsEqual hands it the cleaned text of number, and it cleans
    // itself before comparing.
    EXPECT_HR(S_OK, number->IsEqual(same.get(), &equal));
    EXPECT_EQ(equal, VARIANT_TRUE);

    // Numbers the engine cannot clean keep their text and equal nothing, not each other.
    ASSERT_HR(S_OK, unclean->put_NumberToCall(Bstr(L"12").get()));
    ASSERT_HR(S_OK, unclean2->put_NumberToCall(Bstr(L"12").get()));
    // The cleaned form of unclean is empty, so the comparison ends before unclean2 is asked.
    EXPECT_HR(S_FALSE, unclean->IsEqual(unclean2.get(), &equal));
    EXPECT_EQ(equal, VARIANT_FALSE);
    ASSERT_HR(S_OK, unclean->get_NumberToCall(text.put()));
    EXPECT_EQ(text.str(), L"12");
    // Empty against empty would match as plain text; SameCleanedNumber rules it out.
    EXPECT_HR(S_FALSE, unclean->IsEqualNumberToCall(Bstr(L"").get(), &equal));
    EXPECT_HR(S_FALSE, tec->CleanUpNumber(Bstr(L"12").get(), contact.get(), text.put()));
    EXPECT_FALSE(text);

    // A new number to call is cleaned again.
    ASSERT_HR(S_OK, unclean->put_NumberToCall(Bstr(L"0301234567").get()));
    EXPECT_HR(S_OK, unclean->IsEqual(number.get(), &equal));
    EXPECT_EQ(equal, VARIANT_TRUE);

    ComPtr<IPhoneNumberCollection> numbers;
    ASSERT_HR(S_OK, contact->get_PhoneNumbers(numbers.put()));
    // unclean2 is added before number, so both searches are also asked to deal with a number that
    // has no cleaned form.
    for (auto* n : {&unclean2, &number}) ASSERT_HR(S_OK, numbers->Add(n->get()));
    ComPtr<IPhoneNumber> found;
    EXPECT_HR(S_OK, numbers->FindEqual(same.get(), found.put()));
    // Pointer equality shows that the finder hands out the list's own object, not same, which was
    // only the pattern.
    EXPECT_EQ(found.get(), number.get());
    EXPECT_HR(S_OK, numbers->FindByNumberToCall(Bstr(L"+49301234567").get(), found.put()));
    EXPECT_EQ(found.get(), number.get());
}

}  // namespace
