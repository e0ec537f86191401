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

ContactKeys keys_of(std::vector<std::wstring> emails, std::wstring tolvo = L"", std::wstring id = L"",
                    std::wstring full_name = L"") {
    ContactKeys k;
    for (const std::wstring& e : emails) k.emails.push_back(locale_key(lower_case(e)));
    k.tolvo = tolvo;
    k.id = id;
    if (!full_name.empty()) {
        k.name = names_equal_key(lower_case(full_name));
        k.ansi_name_words = split_name_words(lower_case(ansi_round_trip(full_name)));
        k.has_ansi_name = true;
    }
    return k;
}

PhoneKeys phones_of(std::vector<std::wstring> numbers) {
    PhoneKeys p;
    p.parts = numbers;
    p.equals = numbers;
    return p;
}

class ContactIndexTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(std::nullopt, email(L"one@example.co"));
    EXPECT_EQ(a, index.find_by_tolvo_name(L"echo.test"));
    EXPECT_EQ(a, index.find_by_id(L"ID1"));
    EXPECT_EQ(a, index.find_by_name(names_equal_key(L"smith john")));
    EXPECT_EQ(std::nullopt, index.find_by_tolvo_name(L""));

    // b comes first once it also stands before a in the list.
    index.remove_at(0);
    index.append(a);
    EXPECT_EQ(b, email(L"one@example.com"));
    EXPECT_EQ(b, index.find_by_tolvo_name(L"echo.test"));
}

TEST_F(ContactIndexTest, EditsMoveAContactBetweenKeys) {
    ContactId a = add(keys_of({L"old@example.com"}, L"old.name"));
    index.set_keys(a, keys_of({L"new@example.com"}, L"new.name"));
    EXPECT_EQ(std::nullopt, email(L"old@example.com"));
    EXPECT_EQ(std::nullopt, index.find_by_tolvo_name(L"old.name"));
    EXPECT_EQ(a, email(L"new@example.com"));
    EXPECT_EQ(a, index.find_by_tolvo_name(L"new.name"));
}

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
    EXPECT_EQ((Ids{a, a, a, a}), index.find_by_number_part(L"123456"));
    EXPECT_EQ((Ids{a, b, a}), index.find_by_number_part(L"+4930"));
    EXPECT_EQ((Ids{a, a, b, a, a}), index.find_by_number_part(L"+49"));  // shorter than a run: scanned
    EXPECT_EQ((Ids{}), index.find_by_number_part(L"5555"));
    EXPECT_EQ(a, index.find_by_number(L"+4930123456"));
    EXPECT_EQ(std::nullopt, index.find_by_number(L"123456"));
    (void)c;
}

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
    for (int i = 0; i < 3000; ++i) index.set_phone_keys(a, phones_of({L"+49301234" + std::to_wstring(i % 100)}));
    EXPECT_EQ(std::vector<ContactId>{}, index.find_by_number_part(L"123456"));
    EXPECT_EQ(std::vector<ContactId>{a}, index.find_by_number_part(L"+4930123499"));
    index.drop_phone_keys();
    EXPECT_FALSE(index.has_phone_keys(a));
    EXPECT_EQ(std::vector<ContactId>{}, index.find_by_number_part(L"+4930123499"));
    EXPECT_EQ(std::nullopt, index.find_by_number(L"+4930123499"));
}

TEST_F(ContactIndexTest, NamePrefixSearchScansInListOrder) {
    add(keys_of({}, L"", L"", L"Jane Smith"));
    ContactId b = add(keys_of({}, L"", L"", L"John Smith"));
    EXPECT_EQ(b, index.find_by_name_prefix(split_name_words(L"john sm...")));
    EXPECT_EQ(std::nullopt, index.find_by_name_prefix(split_name_words(L"jane")));
}

TEST_F(ContactIndexTest, RemoveContactTakesEveryEntry) {
    ContactId a = add(keys_of({L"a@example.com"}));
    ContactId b = add(keys_of({L"b@example.com"}));
    index.append(a);
    index.remove_contact(a);
    EXPECT_EQ(1u, index.size());
    EXPECT_EQ(b, index.at(0));
    EXPECT_FALSE(index.in_list(a));
    EXPECT_EQ(std::nullopt, email(L"a@example.com"));
}

}  // namespace
}  // namespace tec::addressbook
