// ABContactsCollection through its interface: the list, every finder with the first match
// in list order, and an index that stays right across edits, deletes, Assign and Clone.
#include "emailcomponent/addressbook/tests/address_book_fixture.h"

namespace tec::testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

// Wraps each finder so that a test states the text and the expected result in one call. The
// expected result defaults to S_OK, and a miss is written as S_FALSE at the call.
class CollectionTest : public AddressBookTest {
protected:
    using Finder = HRESULT (STDMETHODCALLTYPE IABContactsCollection::*)(BSTR, IABContact**);
    ComPtr<IABContact> find(Finder finder, const wchar_t* text, HRESULT expected) {
        ComPtr<IABContact> c;
        // Reports a wrong result together with the search text and lets the test go on.
        EXPECT_HR(expected, (contacts.get()->*finder)(Bstr(text).get(), c.put()))
            << ::testing::PrintToString(std::wstring(text));
        return c;
    }
    ComPtr<IABContact> by_email(const wchar_t* t, HRESULT e = S_OK) { return find(&IABContactsCollection::FindByEmail, t, e); }
    ComPtr<IABContact> by_tolvo(const wchar_t* t, HRESULT e = S_OK) {
        return find(&IABContactsCollection::FindByTolvoName, t, e);
    }
    ComPtr<IABContact> by_id(const wchar_t* t, HRESULT e = S_OK) { return find(&IABContactsCollection::FindByID, t, e); }
    ComPtr<IABContact> by_name(const wchar_t* t, HRESULT e = S_OK) { return find(&IABContactsCollection::FindByName, t, e); }
    ComPtr<IABContact> by_ansi(const wchar_t* t, HRESULT e = S_OK) {
        return find(&IABContactsCollection::FindByNameANSI, t, e);
    }
    ComPtr<IABContact> first_by_number(const wchar_t* t, HRESULT e = S_OK) {
        return find(&IABContactsCollection::FindFirstByPhoneNumber, t, e);
    }
    // Gives the names of the found contacts in result order, repeats included, so tests can check
    // order and duplicates at once.
    std::vector<std::wstring> names_by_number(const wchar_t* n) {
        ComPtr<IABContactsCollection> found;
        std::vector<std::wstring> names;
        HRESULT hr = contacts->FindByPhoneNumber(Bstr(n).get(), found.put());
        EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
        // S_OK must come with a collection and S_FALSE without one: a search that finds nothing
        // hands out null, not an empty collection.
        EXPECT_EQ(hr == S_OK, found.get() != nullptr);
        long count = 0;
        if (found) found->get_Count(&count);
        // Items are numbered from 1.
        for (long i = 1; i <= count; ++i) {
            ComPtr<IABContact> c;
            found->get_Item(i, c.put());
            names.push_back(name_of(c.get()));
        }
        return names;
    }
    long count(IABContactsCollection* c) {
        // Starts at -1, so a failed get_Count is not mistaken for an empty list.
        long n = -1;
        c->get_Count(&n);
        return n;
    }
};

using Names = std::vector<std::wstring>;

TEST_F(CollectionTest, ListMembers) {
    auto a = new_contact({L"A"});
    auto b = new_contact({L"B"});
    EXPECT_HR(E_POINTER, contacts->Add(nullptr));
    EXPECT_HR(S_OK, contacts->Add(a.get()));
    EXPECT_HR(S_OK, contacts->Add(b.get()));
    // The same contact may stand in the list more than once; each Add makes an entry.
    EXPECT_HR(S_OK, contacts->Add(a.get()));
    EXPECT_EQ(3, count(contacts.get()));
    ComPtr<IABContact> item;
    // Positions run from 1 to the count, so with three entries both 0 and 4 are refused.
    EXPECT_HR(E_INVALIDARG, contacts->get_Item(0, item.put()));
    EXPECT_HR(E_INVALIDARG, contacts->get_Item(4, item.put()));
    EXPECT_HR(E_POINTER, contacts->get_Item(1, nullptr));
    EXPECT_HR(S_OK, contacts->get_Item(1, item.put()));
    EXPECT_EQ(a.get(), item.get());
    EXPECT_HR(E_INVALIDARG, contacts->Remove(4));
    // Deletes every entry of the contact, not just the first: of A, B, A only B is left.
    EXPECT_HR(S_OK, contacts->DeleteByContact(a.get()));
    EXPECT_EQ(1, count(contacts.get()));
    EXPECT_HR(S_FALSE, contacts->DeleteByContact(a.get()));
    EXPECT_HR(E_INVALIDARG, contacts->DeleteByContact(nullptr));
    EXPECT_HR(S_OK, contacts->Remove(1));
    EXPECT_EQ(0, count(contacts.get()));
}

TEST_F(CollectionTest, FindersGiveTheFirstMatchInListOrder) {
    // The first two contacts share an e-mail address, a Tolvo name, an ID apart from its case, and
    // a number. A finder that ignored list order could therefore return Mary Jones where John
    // Smith is expected.
    add({L"John Smith", {L"john@example.com"}, L"echo.test", L"id-1", {L"030 123456"}});
    add({L"Mary Jones", {L"mary@example.com", L"john@example.com"}, L"echo.test", L"ID-1", {L"030 123456"}});
    add({L"John Smith Jr", {L"jr@example.com"}, L"junior", L"id-3", {L"0170 555"}});
    add({L"Ångström Öl", {L"ol@example.com"}});

    EXPECT_EQ(L"John Smith", name_of(by_email(L"JOHN@Example.com").get()));
    EXPECT_EQ(L"Mary Jones", name_of(by_email(L"mary@example.com").get()));
    // One letter short of a stored address: e-mail addresses match as a whole, not by their
    // beginning.
    by_email(L"john@example.co", S_FALSE);
    // An empty address is simply not found, while the finders by Tolvo name, ID and name refuse an
    // empty text as invalid.
    by_email(L"", S_FALSE);
    EXPECT_EQ(L"John Smith", name_of(by_tolvo(L"TOLVO:Echo.Test").get()));
    EXPECT_EQ(L"John Smith Jr", name_of(by_tolvo(L"junior").get()));
    // Without its prefix this text is empty, and it must not match the last contact, which has no
    // Tolvo name.
    by_tolvo(L"tolvo:", S_FALSE);  // no name is no match
    by_tolvo(L"", E_INVALIDARG);
    EXPECT_EQ(L"John Smith", name_of(by_id(L"ID-1").get()));
    by_id(L"", E_INVALIDARG);
    EXPECT_EQ(L"John Smith", name_of(by_name(L"smith john").get()));
    // Cut at the comma and the blanks this gives jr, smith and john, the three words of the third
    // contact in another order. The first contact has only two of them and is passed over.
    EXPECT_EQ(L"John Smith Jr", name_of(by_name(L"jr, smith john").get()));
    // One word against two or three: a name search needs all words of the name, not some of them.
    by_name(L"john", S_FALSE);
    by_name(L"", E_INVALIDARG);
    EXPECT_EQ(L"Ångström Öl", name_of(by_name(L"öl ångström").get()));
    // Here john equals john and "sm" begins smith, which makes two matching pairs for two words on
    // each side.
    EXPECT_EQ(L"John Smith", name_of(by_ansi(L"john sm...").get()));
    EXPECT_EQ(L"Mary Jones", name_of(by_ansi(L"ma... jones").get()));
    EXPECT_EQ(L"Ångström Öl", name_of(by_ansi(L"ång... öl").get()));
    by_ansi(L"peter", S_FALSE);
    // The stored "030 123456" was written nationally and is cleaned to the international form, so
    // it equals this text.
    EXPECT_EQ(L"John Smith", name_of(first_by_number(L"+4930123456").get()));
    EXPECT_EQ(L"John Smith Jr", name_of(first_by_number(L"0170-555").get()));
    first_by_number(L"0170 556", S_FALSE);
    // This finder also accepts a part of a number and gives every contact that has it.
    EXPECT_EQ((Names{L"John Smith", L"Mary Jones"}), names_by_number(L"123456"));
    EXPECT_EQ((Names{}), names_by_number(L"99999"));
    EXPECT_EQ((Names{}), names_by_number(L"abc"));  // cannot be cleaned
}

TEST_F(CollectionTest, AnsiNameSearchComparesWhatTheCodePageKeeps) {
    // Ivan in Cyrillic letters. The test relies on a code page that lacks them.
    add({L"\u0418\u0432\u0430\u043d Petrov"});
    add({L"Ivan Petrov"});
    // The Cyrillic first name comes back from the code page as replacement characters.
    EXPECT_EQ(L"Ivan Petrov", name_of(by_ansi(L"ivan petrov").get()));
    // Each of the four Cyrillic letters became one question mark in the stored name, so four
    // question marks find it.
    EXPECT_EQ(L"\u0418\u0432\u0430\u043d Petrov", name_of(by_ansi(L"???? petrov").get()));
    // The search text is not put through the code page in the same way; otherwise it would turn
    // into the text above and match.
    by_ansi(L"\u0438\u0432\u0430\u043d petrov", S_FALSE);
}

TEST_F(CollectionTest, ANumberTwiceInAContactAndAContactTwiceInTheList) {
    // Both spellings clean to the same number, so this contact matches twice on its own.
    auto a = add({L"A", {}, nullptr, nullptr, {L"030 123456", L"+49 30 123456"}});
    add({L"B", {}, nullptr, nullptr, {L"040 123456"}});
    contacts->Add(a.get());
    // Two matching numbers in each of two list entries give four results.
    EXPECT_EQ((Names{L"A", L"A", L"A", L"A"}), names_by_number(L"30123456"));
    // The results follow the list A, B, A with one entry for each matching number. B's 040 number
    // contains 123456 but not 30123456, which is why it is missing above.
    EXPECT_EQ((Names{L"A", L"A", L"B", L"A", L"A"}), names_by_number(L"123456"));

    // The result is a collection of its own: the same contacts, its own finders and index.
    ComPtr<IABContactsCollection> found;
    ASSERT_HR(S_OK, contacts->FindByPhoneNumber(Bstr(L"123456").get(), found.put()));
    ComPtr<IABContact> first;
    ASSERT_HR(S_OK, found->get_Item(1, first.put()));
    EXPECT_TRUE(first.get() == a.get());
    ComPtr<IABContact> c;
    EXPECT_HR(S_OK, found->FindByName(Bstr(L"b").get(), c.put()));
    EXPECT_EQ(L"B", name_of(c.get()));
    // The result holds the same contact objects as the book, so a new name given after the search
    // must be found through the result too.
    a->put_FullName(Bstr(L"C").get());
    EXPECT_HR(S_OK, found->FindByNameANSI(Bstr(L"c").get(), c.put()));
    EXPECT_TRUE(c.get() == a.get());
    // Removes all four entries of A at once and leaves only B.
    EXPECT_HR(S_OK, found->DeleteByContact(a.get()));
    EXPECT_EQ(1, count(found.get()));
    EXPECT_HR(S_FALSE, found->DeleteByContact(a.get()));
    EXPECT_EQ(3, count(contacts.get()));  // the book keeps its entries
}

TEST_F(CollectionTest, FindersFollowEditsOfContactsInTheList) {
    auto a = add({L"John Smith", {L"john@example.com"}, L"echo.test", L"A1", {L"030 111111"}});
    auto b = add({L"Mary Jones", {L"mary@example.com"}});
    // Looking up before the edits fills the index, so the checks below would catch entries left
    // over from the old values.
    EXPECT_EQ(L"John Smith", name_of(by_email(L"john@example.com").get()));
    EXPECT_EQ(L"John Smith", name_of(by_tolvo(L"echo.test").get()));

    // Through the contact's own members.
    a->put_TolvoName(Bstr(L"other.name").get());
    a->put_ID(Bstr(L"a2").get());
    a->put_FullName(Bstr(L"Johnny Smith").get());
    by_tolvo(L"echo.test", S_FALSE);
    EXPECT_EQ(L"Johnny Smith", name_of(by_tolvo(L"other.name").get()));
    by_id(L"A1", S_FALSE);
    EXPECT_EQ(L"Johnny Smith", name_of(by_id(L"A2").get()));
    by_name(L"john smith", S_FALSE);
    EXPECT_EQ(L"Johnny Smith", name_of(by_name(L"smith johnny").get()));

    // Through the lists it hands out.
    ComPtr<IEmailsCollection> emails;
    a->get_Emails(emails.put());
    // The list is changed directly, without a call to the contact, and the index must still learn
    // of it.
    emails->Remove(1);
    by_email(L"john@example.com", S_FALSE);
    ComPtr<IEmailsCollection> mary;
    b->get_Emails(mary.put());
    mary->Add(Bstr(L"john@example.com").get());
    EXPECT_EQ(L"Mary Jones", name_of(by_email(L"john@example.com").get()));
    // Johnny Smith stands before Mary Jones in the book, so through the shared list he becomes the
    // first match for her address.
    a->put_Emails(mary.get());  // both now share one list
    EXPECT_EQ(L"Johnny Smith", name_of(by_email(L"mary@example.com").get()));

    // Numbers: a changed number, a number added, a removed one.
    first_by_number(L"+4930111111");
    ComPtr<IPhoneNumberCollection> numbers;
    a->get_PhoneNumbers(numbers.put());
    ComPtr<IPhoneNumber> first;
    numbers->get_Item(1, first.put());
    // Changes a number object two levels below the contact. The look-up just before has already
    // listed the old number, which must now be gone.
    first->put_NumberToCall(Bstr(L"030 222222").get());
    first_by_number(L"+4930111111", S_FALSE);
    EXPECT_EQ(L"Johnny Smith", name_of(first_by_number(L"030 222222").get()));
    add_number(b.get(), L"030 333333");
    EXPECT_EQ(L"Mary Jones", name_of(first_by_number(L"030 333333").get()));
    // Emptying the list at once must take its numbers out of the index, just as changing a single
    // one does.
    numbers->RemoveAll();
    EXPECT_EQ((Names{}), names_by_number(L"222222"));
}

// The e-mail and name keys are read by their own finders: an edit that a look-up by ID or
// Tolvo name read first must still reach them, and the other way round.
TEST_F(CollectionTest, AnEditReadByOneFinderReachesEveryOther) {
    auto a = add({L"John Smith", {L"john@example.com"}, L"echo.test", L"A1"});
    // These two look-ups make the finders read the contact once before anything is edited.
    EXPECT_EQ(L"John Smith", name_of(by_id(L"A1").get()));
    EXPECT_EQ(L"John Smith", name_of(by_email(L"john@example.com").get()));

    ComPtr<IEmailsCollection> emails;
    a->get_Emails(emails.put());
    emails->Add(Bstr(L"js@example.com").get());
    a->put_FullName(Bstr(L"Johnny Smith").get());
    // The ID did not change, but this look-up is the first to meet the edits. It must not use them
    // up before the finders by e-mail and name have seen them.
    EXPECT_EQ(L"Johnny Smith", name_of(by_id(L"A1").get()));
    EXPECT_EQ(L"Johnny Smith", name_of(by_email(L"js@example.com").get()));
    EXPECT_EQ(L"Johnny Smith", name_of(by_name(L"smith johnny").get()));
    by_name(L"john smith", S_FALSE);
    EXPECT_EQ(L"Johnny Smith", name_of(by_ansi(L"johnny sm...").get()));

    a->put_ID(Bstr(L"A2").get());
    a->put_FullName(Bstr(L"Jack Smith").get());
    // The other way round: now the ANSI name search comes first after the edits, and the new ID
    // must still reach the finder by ID.
    EXPECT_EQ(L"Jack Smith", name_of(by_ansi(L"jack sm...").get()));
    by_ansi(L"johnny sm...", S_FALSE);
    by_id(L"A1", S_FALSE);
    EXPECT_EQ(L"Jack Smith", name_of(by_id(L"A2").get()));
    EXPECT_EQ(L"Jack Smith", name_of(by_tolvo(L"echo.test").get()));
    // The address was not touched in this round and must still lead to the contact.
    EXPECT_EQ(L"Jack Smith", name_of(by_email(L"john@example.com").get()));
}

// Counts how often the fake main object cleans a number, to show that stored numbers are cleaned
// once and kept until the options change.
TEST_F(CollectionTest, NumbersAreCleanedOnceAndAgainWhenTheOptionsChange) {
    // Fifty numbers from 030 100000 to 030 100049, so cleaning them all again would stand out
    // clearly in the count.
    for (int i = 0; i < 50; ++i) add({L"X", {}, nullptr, nullptr, {(L"030 " + std::to_wstring(100000 + i)).c_str()}});
    names_by_number(L"100007");
    const int after_first = fake->cleanings;
    names_by_number(L"100007");
    first_by_number(L"030 100008");
    // Two look-ups may clean two numbers, their own search texts. Cleaning the stored ones again
    // would add fifty.
    EXPECT_LE(fake->cleanings - after_first, 2) << "the stored numbers were cleaned again";
    EXPECT_EQ(Names{L"X"}, names_by_number(L"+4930100007"));

    // With another country assumed, numbers written nationally clean to other numbers.
    fake->options->assume_country = true;
    fake->options->prefix = 33;
    // The stored "030 100007" now cleans to +3330100007, so the old international form must find
    // nothing and the new one must match.
    EXPECT_EQ(Names{}, names_by_number(L"+4930100007"));
    EXPECT_EQ(Names{L"X"}, names_by_number(L"+3330100007"));
}

TEST_F(CollectionTest, DeletesAssignAndCloneKeepTheIndexRight) {
    auto a = add({L"A", {L"a@example.com"}, L"aaaa.a"});
    auto b = add({L"B", {L"b@example.com"}, L"bbbb.b"});
    EXPECT_EQ(L"A", name_of(by_email(L"a@example.com").get()));
    contacts->DeleteByContact(a.get());
    // The contact still exists and still has this address; only its entry in the book is gone.
    by_email(L"a@example.com", S_FALSE);

    auto other = new_collection();
    // This collection was given no main object, which matters for the check of its TEC property
    // below.
    other->Add(a.get());
    other->Add(b.get());
    ComPtr<IDispatch> no_tec;
    EXPECT_HR(S_OK, contacts->Assign(other.get()));
    EXPECT_EQ(2, count(contacts.get()));
    EXPECT_EQ(L"A", name_of(by_email(L"a@example.com").get()));
    // Assigning a collection to itself changes nothing. Clearing the list before copying would
    // lose both entries here.
    EXPECT_HR(S_FALSE, contacts->Assign(contacts.get()));
    EXPECT_EQ(2, count(contacts.get()));
    other->get_TEC(no_tec.put());
    // Assign leaves its source alone: the other collection has not picked up the holder.
    EXPECT_EQ(nullptr, no_tec.get());

    ComPtr<IABContactsCollection> clone;
    ASSERT_HR(S_OK, contacts->Clone(clone.put()));
    ComPtr<IDispatch> clone_tec;
    clone->get_TEC(clone_tec.put());
    // A clone takes the holder along with the entries.
    EXPECT_EQ(holder.get(), clone_tec.get());
    // The clone follows changes of its contacts on its own.
    a->put_TolvoName(Bstr(L"new.aaaa").get());
    ComPtr<IABContact> found;
    EXPECT_HR(S_OK, clone->FindByTolvoName(Bstr(L"new.aaaa").get(), found.put()));
    EXPECT_EQ(a.get(), found.get());
    // Takes A out of the clone only; the book it was made from must still find the contact by its
    // new name.
    EXPECT_HR(S_OK, clone->Remove(1));
    EXPECT_HR(S_FALSE, clone->FindByTolvoName(Bstr(L"new.aaaa").get(), found.put()));
    EXPECT_EQ(L"A", name_of(by_tolvo(L"new.aaaa").get()));
    // Assign from a collection of another kind goes through its members.
    EXPECT_HR(E_INVALIDARG, contacts->Assign(nullptr));
}

TEST_F(CollectionTest, PhoneFindersNeedTheMainObject) {
    add({L"A", {}, nullptr, nullptr, {L"030 1"}});
    auto bare = new_collection();
    ComPtr<IABContact> c;
    ComPtr<IABContactsCollection> found;
    // The collection is empty as well, yet the answer is E_FAIL and not S_FALSE: the missing main
    // object is reported before anything is searched.
    EXPECT_HR(E_FAIL, bare->FindFirstByPhoneNumber(Bstr(L"1").get(), c.put()));
    EXPECT_HR(E_FAIL, bare->FindByPhoneNumber(Bstr(L"1").get(), found.put()));
    // An empty number is an invalid argument, unlike a text that cannot be cleaned, which just
    // finds nothing.
    EXPECT_HR(E_INVALIDARG, contacts->FindByPhoneNumber(Bstr(L"").get(), found.put()));
    auto empty = new_collection();
    empty->put_TEC(holder.get());
    // Just as empty, but with a holder: now the search runs and finds nothing.
    EXPECT_HR(S_FALSE, empty->FindFirstByPhoneNumber(Bstr(L"1").get(), c.put()));
}

TEST_F(CollectionTest, TheEnumeratorWalksTheLiveList) {
    add({L"A"});
    ComPtr<IUnknown> unknown;
    ASSERT_HR(S_OK, contacts->get__NewEnum(unknown.put()));
    ComPtr<IEnumVARIANT> e;
    ASSERT_HR(S_OK, unknown.query(e));
    // Added after the enumerator was made and still visited, so the enumerator reads the list
    // itself and not a copy taken at the start.
    add({L"B"});
    Names seen;
    VARIANT v;
    VariantInit(&v);
    while (e->Next(1, &v, nullptr) == S_OK) {
        ComPtr<IABContact> c;
        V_DISPATCH(&v)->QueryInterface(IID_IABContact, c.put_void());
        seen.push_back(name_of(c.get()));
        // Releases the contact that Next put into the variant before the variant is used again;
        // otherwise each round would leak a reference.
        VariantClear(&v);
    }
    EXPECT_EQ((Names{L"A", L"B"}), seen);
}

// A list of e-mail addresses from elsewhere, which cannot tell anyone of its changes.
class PlainEmails : public kit::com::ObjectRoot<PlainEmails>, public IEmailsCollection {
public:
    using Interfaces = kit::com::InterfaceList<IEmailsCollection>;
    // Open to the test, which can change the addresses without any call that a watcher could hear
    // of.
    std::vector<std::wstring> items;
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP get_Count(long* n) override {
        *n = static_cast<long>(items.size());
        return S_OK;
    }
    STDMETHODIMP Add(BSTR v) override {
        items.push_back(kit::com::to_wstring(v));
        return S_OK;
    }
    STDMETHODIMP Remove(long) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveAll() override { return E_NOTIMPL; }
    STDMETHODIMP get_Item(long i, BSTR* v) override {
        // Positions start at 1 as in the real lists, hence the step back by one below.
        if (i < 1 || i > static_cast<long>(items.size())) return E_INVALIDARG;
        return kit::com::copy_to(items[i - 1], v);
    }
};

TEST_F(CollectionTest, AContactWithAListFromElsewhereIsTestedOnEveryLookUp) {
    add({L"First", {L"shared@example.com"}});
    auto b = add({L"Second"});
    // Kept as a bare pointer to reach the items; the counted pointer below keeps the object alive
    // while it is used.
    kit::com::ComObject<PlainEmails>* plain = nullptr;
    ASSERT_HR(S_OK, kit::com::ComObject<PlainEmails>::create_instance(&plain));
    ComPtr<IEmailsCollection> list = ComPtr<IEmailsCollection>::adopt(plain);
    b->put_Emails(list.get());
    // A first miss, so that an index that remembered it would fail the next check.
    by_email(L"later@example.com", S_FALSE);
    plain->items.push_back(L"later@example.com");
    EXPECT_EQ(L"Second", name_of(by_email(L"later@example.com").get()));
    // Both contacts now have this address. The first one comes from an ordinary list and the
    // second has to be read anew, but list order still decides between them.
    plain->items.push_back(L"shared@example.com");
    EXPECT_EQ(L"First", name_of(by_email(L"shared@example.com").get()));
}

}  // namespace
}  // namespace tec::testing
