// Properties by tag as the library reads them from store records.
#include <gtest/gtest.h>

#include "sim/mapi/property_tags.h"

using namespace sim::mapi;
using sim::outlook::ItemKind;
using sim::outlook::ItemRecord;

namespace {

// Puts the kind in front of the value, so a text "4" and a number 4 don't compare equal and a
// failed check prints both readably. Dates go through to_wstring, which writes six decimals.
std::wstring shown(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Empty: return L"<empty>";
        case Value::Kind::Text: return L"text:" + v.text;
        case Value::Kind::Number: return L"number:" + std::to_wstring(v.number);
        case Value::Kind::Flag: return v.flag ? L"flag:true" : L"flag:false";
        case Value::Kind::Date: return L"date:" + std::to_wstring(v.date);
    }
    // Reached only by a value outside the listed kinds. As the switch has no default label,
    // compilers that warn about unhandled enumerators can point here when a kind is added.
    return L"?";
}

TEST(PropertyTags, TagKeyIsTheStoresSpelling) {
    // The key is "0x" and eight upper-case hex digits, padded with zeros, so that one tag always
    // gives one spelling.
    EXPECT_EQ(L"0x3A26001E", tag_key(0x3A26001E));
    EXPECT_EQ(L"0x37140003", tag_key(0x37140003));
    EXPECT_EQ(L"0x00000000", tag_key(0));
}

TEST(PropertyTags, AddressEntryReadsRawFieldsThenItsOwnProperties) {
    sim::outlook::Contact carla;
    carla.name = L"Carla Rossi";
    carla.address = L"/o=Example/ou=First/cn=Recipients/cn=carla";
    carla.address_type = L"EX";
    // Stored under a name and not a tag; the 0x39FE001E row below expects to find it all the same.
    carla.fields[L"SMTPAddress"] = Value::of_text(L"carla.rossi@example.it");
    carla.fields[L"0x3a26001e"] = Value::of_text(L"Italy");  // any letter case
    carla.fields[L"0x3A08001F"] = Value::of_text(L"+39 06 5555 0000");  // stored as Unicode

    // The last four digits of a tag give the property's type, 001E for 8-bit text and 001F for
    // Unicode. A value stored under one form must answer to the other, so Italy is asked for in
    // both and the telephone number in the form it was not stored in.
    const struct {
        std::uint32_t tag;
        std::wstring expected;
    } cases[] = {
        {0x3A26001E, L"text:Italy"},
        {0x3A26001F, L"text:Italy"},  // the Unicode form of the same property
        {0x3A08001E, L"text:+39 06 5555 0000"},
        {0x3A1C001E, L"<empty>"},     // absent: empty, not a failure
        {0x8035001E, L"<empty>"},
        {0x3001001E, L"text:Carla Rossi"},
        {0x3002001E, L"text:EX"},
        {0x3003001E, L"text:/o=Example/ou=First/cn=Recipients/cn=carla"},
        {0x39FE001E, L"text:carla.rossi@example.it"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, shown(address_entry_tag_value(carla, c.tag))) << tag_key(c.tag);
}

TEST(PropertyTags, ItemTagsStandForNamedPropertiesOnlyWhenSet) {
    ItemRecord anna;
    anna.kind = ItemKind::Contact;
    anna.entry_id = L"00AA";
    anna.set(L"FullName", Value::of_text(L"Anna Berg"));
    anna.set(L"BusinessTelephoneNumber", Value::of_text(L"+46 8 123 456"));
    // One half is exact in binary, so the printed form is exactly 40000.500000 and can be compared
    // as text.
    anna.set(L"LastModificationTime", Value::of_date(40000.5));
    // Stored under the tag's own key and not under a property name; it must come back unchanged.
    anna.set(L"0x8035001E", Value::of_text(L"TOLVO:anna"));

    // An unset property must read as empty even when its type is numeric, or callers could not
    // tell "not set" from a stored 0.
    const struct {
        std::uint32_t tag;
        std::wstring expected;
    } cases[] = {
        {0x3A08001E, L"text:+46 8 123 456"},
        {0x3A09001E, L"<empty>"},  // HomeTelephoneNumber not set
        {0x3A4D0002, L"<empty>"},  // Gender not set: no 0
        {0x001A001E, L"text:IPM.Contact"},  // derived from the kind
        {0x0037001E, L"text:Anna Berg"},    // a contact's subject is its full name
        {0x3001001E, L"text:Anna Berg"},
        {0x30080040, L"date:40000.500000"},
        {0x8035001E, L"text:TOLVO:anna"},
        {0x12345678, L"<empty>"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, shown(item_tag_value(anna, c.tag))) << tag_key(c.tag);
}

TEST(PropertyTags, AttachmentFlagsAndNames) {
    sim::outlook::Attachment logo;
    logo.file_name = L"logo.png";
    // Three bytes, which is where the number 3 expected for tag 0x0E200003 comes from.
    logo.content = "PNG";
    logo.fields[L"0x37140003"] = Value::of_number(4);
    sim::outlook::Attachment agenda;
    agenda.file_name = L"agenda.txt";

    EXPECT_EQ(L"number:4", shown(attachment_tag_value(logo, 0x37140003)));
    // The agenda has no such field, so the answer is empty and not 0, which would look like a
    // stored flag value.
    EXPECT_EQ(L"<empty>", shown(attachment_tag_value(agenda, 0x37140003)));
    EXPECT_EQ(L"text:logo.png", shown(attachment_tag_value(logo, 0x3707001E)));
    EXPECT_EQ(L"number:3", shown(attachment_tag_value(logo, 0x0E200003)));
}

}  // namespace
