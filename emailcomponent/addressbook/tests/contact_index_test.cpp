// The address book's list and indexes: finders give what a scan in list order gives
// (first entry wins, duplicates kept), also after edits, removals and re-used numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emailcomponent/addressbook/contact_index.h"
#include "emailcomponent/addressbook/name_matching.h"
#include "emailcomponent/addressbook/text_services.h"

namespace tec::addressbook {
namespace {

// Checks ContactIndex in two ways: by small lists with known answers, and by a table of searches
// whose answers are worked out by a plain scan of the same data. A contact gets an id from
// add_contact, enters the list through append and becomes findable through set_keys and
// set_phone_keys; the list may hold one id several times. Keys are prepared here with the same
// text functions as the searches, because the index compares prepared keys and not raw text. Email
// addresses and names are lower-cased on the way, while the Tolvo name and ID are stored as given.
ContactKeys keys_of(std::vector<std::wstring> emails, std::wstring tolvo = L"", std::wstring id = L"",
                    std::wstring full_name = L"") {
    ContactKeys k;
    for (const std::wstring& e : emails) k.emails.push_back(locale_key(lower_case(e)));
    k.tolvo = tolvo;
    k.id = id;
    // A contact without a name gets no name keys at all. Otherwise the name is kept in two forms,
    // one for finding equal names and one split into words for the prefix search.
    if (!full_name.empty()) {
        k.name = names_equal_key(lower_case(full_name));
        // The round trip comes before lower-casing and splitting; scan_name prepares names in the
        // same order, so both sides compare the same words.
        k.ansi_name_words = split_name_words(lower_case(ansi_round_trip(full_name)));
        k.has_ansi_name = true;
    }
    return k;
}

// Each text serves both as a number to search within and as a whole number, so a test can look up
// one literal either way.
PhoneKeys phones_of(std::vector<std::wstring> numbers) {
    PhoneKeys p;
    p.parts = numbers;
    p.equals = numbers;
    return p;
}

class ContactIndexTest : public ::testing::Test {
protected:
    // The id and the list entry are separate things: appending the returned id again lists the
    // same contact twice without new keys.
    ContactId add(ContactKeys keys, PhoneKeys phones = {}) {
        ContactId id = index.add_contact();
        index.append(id);
        index.set_keys(id, std::move(keys));
        index.set_phone_keys(id, std::move(phones));
        return id;
    }
    std::optional<ContactId> email(const wchar_t* address) const {
        return index.find_by_email(locale_key(lower_case(address)));
    }
    ContactIndex index;
};

TEST_F(ContactIndexTest, FirstEntryInListOrderWins) {
    ContactId a = add(keys_of({L"one@example.com"}, L"echo.test", L"ID1", L"John Smith"));
    ContactId b = add(keys_of({L"two@example.com", L"one@example.com"}, L"echo.test", L"ID1", L"Smith John"));
    EXPECT_EQ(a, email(L"ONE@example.com"));
    EXPECT_EQ(b, email(L"two@example.com"));
    // The address is compared whole, so a text that is only its beginning finds nothing.
    EXPECT_EQ(std::nullopt, email(L"one@example.co"));
    EXPECT_EQ(a, index.find_by_tolvo_name(L"echo.test"));
    EXPECT_EQ(a, index.find_by_id(L"ID1"));
    // "John Smith" and "Smith John" give the same key, so both contacts qualify and the earlier
    // one is returned.
    EXPECT_EQ(a, index.find_by_name(names_equal_key(L"smith john")));
    EXPECT_EQ(std::nullopt, index.find_by_tolvo_name(L""));

    // b comes first once it also stands before a in the list.
    index.remove_at(0);
    // The list goes from a, b to b and then to b, a.
    index.append(a);
    EXPECT_EQ(b, email(L"one@example.com"));
    EXPECT_EQ(b, index.find_by_tolvo_name(L"echo.test"));
}

TEST_F(ContactIndexTest, EditsMoveAContactBetweenKeys) {
    ContactId a = add(keys_of({L"old@example.com"}, L"old.name"));
    // Setting keys replaces the earlier set, so the old address and the old name stop finding the
    // contact.
    index.set_keys(a, keys_of({L"new@example.com"}, L"new.name"));
    EXPECT_EQ(std::nullopt, email(L"old@example.com"));
    EXPECT_EQ(std::nullopt, index.find_by_tolvo_name(L"old.name"));
    EXPECT_EQ(a, email(L"new@example.com"));
    EXPECT_EQ(a, index.find_by_tolvo_name(L"new.name"));
}

// remove_at returns true when it takes a contact's last entry. The first call leaves one entry,
// returns false and keeps the keys; the second leaves none and the address is no longer found.
TEST_F(ContactIndexTest, AContactTwiceInTheListGoesWithItsLastEntry) {
    ContactId a = add(keys_of({L"a@example.com"}));
    index.append(a);
    EXPECT_EQ(2u, index.size());
    EXPECT_FALSE(index.remove_at(0));
    EXPECT_EQ(a, email(L"a@example.com"));
    EXPECT_TRUE(index.remove_at(0));
    EXPECT_EQ(std::nullopt, email(L"a@example.com"));
    EXPECT_EQ(0u, index.size());
}

TEST_F(ContactIndexTest, NumberPartsGiveEveryMatchingNumberOfEveryEntryInListOrder) {
    ContactId a = add({}, phones_of({L"+4930123456", L"+4917012123456"}));
    ContactId b = add({}, phones_of({L"+4930999999"}));
    ContactId c = add({}, phones_of({L""}));
    index.append(a);
    using Ids = std::vector<ContactId>;
    // The list is a, b, c, a. Both numbers of a contain 123456, so each of its two entries counts
    // twice and gives four results. "+4930" is in one number of a and in that of b, which gives a,
    // b, a. The empty number of c matches nothing.
    EXPECT_EQ((Ids{a, a, a, a}), index.find_by_number_part(L"123456"));
    EXPECT_EQ((Ids{a, b, a}), index.find_by_number_part(L"+4930"));
    EXPECT_EQ((Ids{a, a, b, a, a}), index.find_by_number_part(L"+49"));  // shorter than a run: scanned
    EXPECT_EQ((Ids{}), index.find_by_number_part(L"5555"));
    EXPECT_EQ(a, index.find_by_number(L"+4930123456"));
    // Unlike the part search, this finder wants the whole number.
    EXPECT_EQ(std::nullopt, index.find_by_number(L"123456"));
    (void)c;
}

// Removing the only entry of a frees its id, and the next contact gets it. Whatever the index
// still holds for the old number must then not lead to the new contact.
TEST_F(ContactIndexTest, ReusedContactNumbersDoNotInheritOldNumbers) {
    ContactId a = add({}, phones_of({L"+4930123456"}));
    index.remove_at(0);
    ContactId b = add({}, phones_of({L"+4930777777"}));
    EXPECT_EQ(a, b);  // the freed number is given again
    EXPECT_EQ(std::vector<ContactId>{}, index.find_by_number_part(L"123456"));
    EXPECT_EQ(std::vector<ContactId>{b}, index.find_by_number_part(L"777777"));
}

TEST_F(ContactIndexTest, ChangedNumbersAndDroppedPhoneKeys) {
    ContactId a = add({}, phones_of({L"+4930123456"}));
    // The endings run from 0 to 99 thirty times. At 56 the number is +4930123456 again, so the
    // searched part comes and goes repeatedly; the last round, 2999, leaves +4930123499.
    for (int i = 0; i < 3000; ++i) index.set_phone_keys(a, phones_of({L"+49301234" + std::to_wstring(i % 100)}));
    EXPECT_EQ(std::vector<ContactId>{}, index.find_by_number_part(L"123456"));
    EXPECT_EQ(std::vector<ContactId>{a}, index.find_by_number_part(L"+4930123499"));
    // Dropping the phone keys empties both number finders.
    index.drop_phone_keys();
    EXPECT_FALSE(index.has_phone_keys(a));
    EXPECT_EQ(std::vector<ContactId>{}, index.find_by_number_part(L"+4930123499"));
    EXPECT_EQ(std::nullopt, index.find_by_number(L"+4930123499"));
}

TEST_F(ContactIndexTest, NamePrefixSearchScansInListOrder) {
    add(keys_of({}, L"", L"", L"Jane Smith"));
    ContactId b = add(keys_of({}, L"", L"", L"John Smith"));
    EXPECT_EQ(b, index.find_by_name_prefix(prepare_name_search(L"john sm...")));
    // A word without dots has to match in full, and the other word of the name is not ignored:
    // "jane" does not find Jane Smith.
    EXPECT_EQ(std::nullopt, index.find_by_name_prefix(prepare_name_search(L"jane")));
}

// The index against a scan of the same list: for every search of a table, the index gives
// the contact (or the entries) a scan in list order gives, in two list orders and after
// edits and removals.
class IndexAgainstScan : public ::testing::Test {
protected:
    struct Stored {
        std::wstring name;
        std::vector<std::wstring> numbers;
    };
    // stored is indexed by contact id, not by list position, so it is grown to reach the new id
    // before set writes there.
    void fill(const std::vector<Stored>& book) {
        for (const Stored& s : book) {
            ContactId id = index.add_contact();
            index.append(id);
            stored.resize(std::max<size_t>(stored.size(), id + 1));
            set(id, s);
        }
    }
    // Changes the scan's data and the index together; a change made to one alone would make the
    // comparison fail. An empty name gives empty keys, in line with scan_name passing over such
    // contacts.
    void set(ContactId id, const Stored& s) {
        stored[id] = s;
        index.set_keys(id, s.name.empty() ? ContactKeys{} : keys_of({}, L"", L"", s.name));
        index.set_phone_keys(id, phones_of(s.numbers));
    }
    // Returns at the first match in list order, which is the rule the index has to reproduce when
    // several names fit.
    std::optional<ContactId> scan_name(const std::wstring& search) const {
        const std::vector<std::wstring> words = split_name_words(lower_case(search));
        for (size_t i = 0; i < index.size(); ++i) {
            const Stored& s = stored[index.at(i)];
            if (s.name.empty()) continue;
            if (name_words_match_prefix(split_name_words(lower_case(ansi_round_trip(s.name))), words))
                return index.at(i);
        }
        return std::nullopt;
    }
    // Adds the contact once for each matching number, so one with +4930555555 listed twice appears
    // twice for "555555". The empty part is turned away first because find would report it in
    // every number.
    std::vector<ContactId> scan_number_part(const std::wstring& part) const {
        std::vector<ContactId> out;
        if (part.empty()) return out;
        for (size_t i = 0; i < index.size(); ++i)
            for (const std::wstring& n : stored[index.at(i)].numbers)
                if (!n.empty() && n.find(part) != std::wstring::npos) out.push_back(index.at(i));
        return out;
    }
    // Both sides get the same lower-cased search, and the message names the stage and the search
    // that differed.
    void expect_same_as_scan(const char* when) {
        for (const wchar_t* search : name_searches) {
            const std::wstring text = lower_case(search);
            EXPECT_EQ(scan_name(text), index.find_by_name_prefix(prepare_name_search(text)))
                << when << ", name search " << testing::PrintToString(text);
        }
        for (const wchar_t* part : number_searches)
            EXPECT_EQ(scan_number_part(part), index.find_by_number_part(part))
                << when << ", number part " << testing::PrintToString(std::wstring(part));
    }

    // Order and repeats matter here: equal names and numbers stand at several places, so a finder
    // that returns a later entry is noticed. There are also names of dots or a comma alone,
    // repeated words, accented and Cyrillic letters, and contacts without numbers.
    const std::vector<Stored> book = {
        {L"Jane Smith", {L"+4930123456", L"+4917012123456"}},
        {L"John Smith", {L"+4930999999"}},
        {L"Smith, John", {L"+4930123456"}},
        {L"jo... smith", {}},
        {L"a c a", {L""}},
        {L"John Smith John", {L"+4930555555", L"+4930555555"}},
        {L"Lars Lambert", {L"+44207946000"}},
        {L"Lara Lane", {L"+44207946001"}},
        {L"José Müller", {L"+3361234567"}},
        {L"José Müller", {L"+3361234567"}},
        {L"Anna-Lena Straße", {L"+4930123"}},
        {L"anna-lena strasse", {}},
        {L"Иван Петров", {L"+7495123456"}},
        {L",", {}},
        {L"...", {}},
        {L"a...b c", {}},
        {L"x", {L"123456123456"}},
        {L"æther", {}},
        {L"aether", {}},
    };
    // No expected answers are written down, as the scan supplies them; a new search can simply be
    // added. The table mixes swapped and repeated words, full words with dotted beginnings, and
    // searches that hold no letters.
    const std::vector<const wchar_t*> name_searches = {
        L"john smith", L"smith john", L"JOHN SM...", L"jo... sm...", L"john", L"jo...", L"...", L"john ...",
        L"... ...", L"l...", L"la... la...", L"lar... l...", L"a c d", L"a c a", L"a...", L"ab c", L"abc c",
        L"josé müller", L"josé müller", L"jos... mü...", L"josé... m...", L"strasse anna-lena",
        L"anna-lena stra...", L"anna... str...", L"иван петров",
        L"??? ??????", L"?...", L"??? ??????", L",", L" ", L"x", L"x...", L"æ...", L"ae...", L"æther",
        L"aether", L"smith", L"smith, smith", L"john john smith", L"john smith john", L"j...n smith", L"jn smith",
        L"s... j... s...", L"Ā...", L"josé josé müller", L"john, john,,smith", L"smith smith...",
    };
    // 123456123456 contains "123456" twice but is one number, so it counts once. "612345" occurs
    // in it only across the join of the two halves. The table also has parts of one to three
    // characters and the empty part.
    const std::vector<const wchar_t*> number_searches = {
        L"123456", L"+4930", L"+49", L"555555", L"+4930555555", L"5555", L"46000", L"207946", L"123456123456",
        L"612345", L"", L"9",
    };
    ContactIndex index;
    std::vector<Stored> stored;
};

TEST_F(IndexAgainstScan, FindersGiveWhatAScanInListOrderGives) {
    fill(book);
    expect_same_as_scan("filled");

    // The same contacts in the opposite order.
    index = ContactIndex{};
    stored.clear();
    const std::vector<Stored> backwards(book.rbegin(), book.rend());
    fill(backwards);
    expect_same_as_scan("reversed");

    // Every contact given the name and numbers of its neighbour, then every third removed.
    const size_t n = index.size();
    std::vector<ContactId> ids;
    for (size_t i = 0; i < n; ++i) ids.push_back(index.at(i));
    // Contact i takes the data at (i + 1) % n, so with 19 contacts the last one, 18, wraps round
    // to entry 0.
    for (size_t i = 0; i < n; ++i) set(ids[i], backwards[(i + 1) % n]);
    expect_same_as_scan("edited");
    // Runs from the end so that a removal does not shift the positions still to be visited.
    // Positions 0, 3 and so on up to 18 go, which leaves ids[1] and ids[2] in the list for the
    // steps below.
    for (size_t i = n; i-- > 0;)
        if (i % 3 == 0) index.remove_at(i);
    expect_same_as_scan("removed");
    // A contact listed twice, and one whose keys were taken out of the index.
    index.append(ids[1]);
    index.clear_keys(ids[2]);
    // The contact stays in the list; clearing its stored name makes the scan pass over it, as the
    // index must once the keys are gone.
    stored[ids[2]].name.clear();
    expect_same_as_scan("listed twice");
}

TEST_F(IndexAgainstScan, ManyEditsOfOneNameLeaveOnlyItsLastName) {
    fill({{L"John Smith", {}}, {L"Mary Jones", {}}});
    const ContactId a = index.at(0);
    // The last round gives "Name2999 Smith". The name one round earlier must already be gone, and
    // the other contact must still be found.
    for (int i = 0; i < 3000; ++i) set(a, {L"Name" + std::to_wstring(i) + L" Smith", {}});
    EXPECT_EQ(std::nullopt, index.find_by_name_prefix(prepare_name_search(L"john smith")));
    EXPECT_EQ(std::nullopt, index.find_by_name_prefix(prepare_name_search(L"name2998 sm...")));
    EXPECT_EQ(a, index.find_by_name_prefix(prepare_name_search(L"name2999 sm...")));
    EXPECT_EQ(index.at(1), index.find_by_name_prefix(prepare_name_search(L"ma... jones")));
}

TEST_F(ContactIndexTest, RemoveContactTakesEveryEntry) {
    ContactId a = add(keys_of({L"a@example.com"}));
    ContactId b = add(keys_of({L"b@example.com"}));
    index.append(a);
    // The list a, b, a becomes b in one call, where remove_at would take a single entry.
    index.remove_contact(a);
    EXPECT_EQ(1u, index.size());
    EXPECT_EQ(b, index.at(0));
    EXPECT_FALSE(index.in_list(a));
    EXPECT_EQ(std::nullopt, email(L"a@example.com"));
}

}  // namespace
}  // namespace tec::addressbook
