// The rules of an Outlook contact as an address-book contact.
#include <gtest/gtest.h>

#include "addin/contacts/contact_fields.h"

namespace {

using namespace addin::contacts;

TEST(ContactFields, IdsAreSplitOnlyIntoTwoParts) {
    EXPECT_EQ(contact_id(L"E1", L"S1"), L"E1|S1");
    auto parts = split_contact_id(L"E1|S1");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->first, L"E1");
    EXPECT_EQ(parts->second, L"S1");
    // An ID with one part or three parts is refused as a whole, not shortened to the first two.
    for (const wchar_t* id : {L"E1", L"E1|S1|X", L""}) EXPECT_FALSE(split_contact_id(id)) << testing::PrintToString(id);
    // This function is more lenient than the split: it returns all text after the first bar, or
    // the whole text when there is no bar.
    EXPECT_EQ(store_part_of_id(L"E1|S1|X"), L"S1|X");
    EXPECT_EQ(store_part_of_id(L"E1"), L"E1");
}

// The radio field wins when both are filled, and the old field counts only if it is empty. A
// leading tolvo prefix is taken off, and a value of spaces alone gives an empty handle.
TEST(ContactFields, ClientNameComesFromTheRadioFieldElseTheOldField) {
    struct Case {
        const wchar_t *radio, *old, *handle;
    } cases[] = {
        {L"anna.berg", L"", L"anna.berg"},
        {L"tolvo:anna.berg", L"", L"anna.berg"},
        {L"", L"carla.rossi", L"carla.rossi"},
        {L"bob", L"carla.rossi", L"bob"},
        {L"  ", L"", L""},
        {L"", L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored_client_handle(c.radio, c.old), c.handle) << testing::PrintToString(c.radio);
    EXPECT_EQ(client_name_of_handle(L"anna"), L"tolvo:anna");
    // An empty handle gives an empty name, not a bare prefix.
    EXPECT_EQ(client_name_of_handle(L""), L"");
    EXPECT_EQ(handle_of_client_name(L"tolvo:anna"), L"anna");
    // The prefix is matched with its letter case, so an upper-case one stays part of the handle.
    EXPECT_EQ(handle_of_client_name(L"TOLVO:anna"), L"TOLVO:anna");
}

// Both readers compare the type exactly, so lower-case smtp is refused. The Outlook reader also
// takes EX addresses and text without an at sign, which the library reader rejects.
TEST(ContactFields, EmailsTakenByEachReader) {
    struct Case {
        const wchar_t *address, *type;
        bool outlook, library;
    } cases[] = {
        {L"a@example.com", L"SMTP", true, true},
        {L"/o=Example/cn=a", L"EX", true, false},
        {L"a@example.com", L"smtp", false, false},
        {L"a@example.com", L"FAX", false, false},
        {L"", L"SMTP", false, false},
        {L"no-at-sign", L"SMTP", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outlook_email_taken(c.address, c.type), c.outlook) << testing::PrintToString(c.address);
        EXPECT_EQ(library_email_taken(c.address, c.type), c.library) << testing::PrintToString(c.address);
    }
}

TEST(ContactFields, OnlyMissingEntriesAreAppended) {
    // Letter case is ignored both against the existing entries and among the new ones, so the
    // second Norway is dropped, as is the empty entry. The first spelling is kept.
    EXPECT_EQ(missing_entries({L"Sweden", L"a@x.com"}, {L"SWEDEN", L"Norway", L"A@X.COM", L"", L"norway"}),
              (std::vector<std::wstring>{L"Norway"}));
    EXPECT_EQ(missing_entries({}, {L"a", L"b"}), (std::vector<std::wstring>{L"a", L"b"}));
}

TEST(ContactFields, PhoneTablesOfTheThreeReaders) {
    // Writes a table as one text, with a star for a mobile number and a plus for a second number,
    // so that one comparison covers members, order and flags.
    auto members = [](const std::vector<PhoneField>& fields) {
        std::wstring all;
        for (const PhoneField& f : fields) all += std::wstring(f.member) + (f.mobile ? L"*" : L"") + (f.second ? L"+" : L"") + L",";
        return all;
    };
    EXPECT_EQ(members(outlook_item_phone_fields()),
              L"PrimaryTelephoneNumber,BusinessTelephoneNumber,Business2TelephoneNumber+,CarTelephoneNumber*,"
              L"MobileTelephoneNumber*,AssistantTelephoneNumber,HomeTelephoneNumber,Home2TelephoneNumber+,"
              L"OtherTelephoneNumber,TTYTDDTelephoneNumber,");
    EXPECT_EQ(members(library_item_phone_fields()),
              L"PrimaryTelephoneNumber,AssistantTelephoneNumber,Business2TelephoneNumber+,BusinessTelephoneNumber,"
              L"MobileTelephoneNumber*,OtherTelephoneNumber,HomeTelephoneNumber,Home2TelephoneNumber+,"
              L"CarTelephoneNumber*,");
    // Only the size is checked here: 11 fields against the 10 and 9 of the tables above.
    EXPECT_EQ(watcher_phone_fields().size(), 11u);
}

TEST(ContactFields, ChangeStampsCompareByTheSecond) {
    const double second = 1.0 / 86400;
    // 10:00:00 is 36000 seconds after midnight, added to day 40179 as a fraction of a day.
    const double t = 40179.0 + 10 * 3600 * second;  // 10:00:00
    struct Case {
        double a, b;
        bool same;
    } cases[] = {
        {t, t, true},
        {t + 0.2 * second, t + 0.8 * second, true},
        {t + 0.999 * second, t + 1.001 * second, false},
        {t, t + second, false},
        {t + second, 40179.0 + (10 * 3600 + 1) * second, true},
    };
    // What counts is the whole second, not the distance: 0.2 and 0.8 fall in the same second,
    // while 0.999 and 1.001 do not, though only two milliseconds apart. The last case reaches the
    // same second by two calculations, whose results may differ in the final digits and must still
    // match.
    for (const Case& c : cases) EXPECT_EQ(same_change_stamp(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(trimmed(L"  +46 8 123  "), L"+46 8 123");
}

}  // namespace
