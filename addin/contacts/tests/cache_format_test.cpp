// The cache file's lines: written and read back, damaged and hostile lines, own-address
// lines and the flags.
#include <gtest/gtest.h>

#include "addin/contacts/cache_format.h"

namespace {

using namespace addin::contacts;

// Fills each kind of field, including two countries to show repeated entries. The phone is mobile
// but not fax, so swapping the two flags would be noticed.
CachedContact sample() {
    CachedContact c;
    c.birthday = L"40179.5";
    c.city = L"Stockholm";
    c.countries = std::vector<std::wstring>{L"Sweden", L"Norway"};
    c.emails = std::vector<std::wstring>{L"anna@example.com"};
    c.first_name = L"Anna";
    c.full_name = L"Anna Berg";
    c.homepage = L"http://example.com/anna";
    c.id = L"0000ABCD|STORE01";
    c.long_id = 17;
    c.phones = std::vector<CachedPhone>{{L"+4681234567", L"+46 8 123 4567", false, true, L"Mobile"}};
    c.sex = 1;
    c.tolvo_name = L"tolvo:anna.berg";
    return c;
}

// Compares the fields one by one so that a failure names the field. The numeric long_id is not
// part of the comparison.
void expect_same(const CachedContact& a, const CachedContact& b) {
    EXPECT_EQ(a.birthday, b.birthday);
    EXPECT_EQ(a.city, b.city);
    EXPECT_EQ(a.countries, b.countries);
    EXPECT_EQ(a.emails, b.emails);
    EXPECT_EQ(a.first_name, b.first_name);
    EXPECT_EQ(a.full_name, b.full_name);
    EXPECT_EQ(a.homepage, b.homepage);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.sex, b.sex);
    EXPECT_EQ(a.tolvo_name, b.tolvo_name);
    // A missing list and an empty list are different states and must stay so. The assertion also
    // guards the access to b's list below.
    ASSERT_EQ(a.phones.has_value(), b.phones.has_value());
    if (!a.phones) return;
    ASSERT_EQ(a.phones->size(), b.phones->size());
    for (size_t i = 0; i < a.phones->size(); ++i) {
        const CachedPhone &p = (*a.phones)[i], &q = (*b.phones)[i];
        EXPECT_EQ(p.number_to_call, q.number_to_call);
        EXPECT_EQ(p.number_to_display, q.number_to_display);
        EXPECT_EQ(p.is_fax, q.is_fax);
        EXPECT_EQ(p.is_mobile, q.is_mobile);
        EXPECT_EQ(p.name, q.name);
    }
}

// Pins the exact text, since files already on disk must stay readable: field order, flags as True
// and False, and the lower-case isfax beside IsMobile.
TEST(CacheFormat, ContactLineIsWrittenInItsFixedOrder) {
    EXPECT_EQ(contact_line(sample()),
              L"<ABContact><Birthday>40179.5</Birthday><City>Stockholm</City>"
              L"<Countries><Country>Sweden</Country><Country>Norway</Country></Countries>"
              L"<Emails><Email>anna@example.com</Email></Emails><FirstName>Anna</FirstName>"
              L"<FullName>Anna Berg</FullName><Homepage>http://example.com/anna</Homepage>"
              L"<ID>0000ABCD|STORE01</ID><longID>17</longID><PhoneNumbers><PhoneNumber>"
              L"<NumberToCall>+4681234567</NumberToCall><NumberToDisplay>+46 8 123 4567</NumberToDisplay>"
              L"<isfax>False</isfax><IsMobile>True</IsMobile><PhoneNumberName>Mobile</PhoneNumberName>"
              L"</PhoneNumber></PhoneNumbers><Sex>1</Sex><TolvoName>tolvo:anna.berg</TolvoName></ABContact>");
    EXPECT_EQ(cache_header_line(), L"<?xml version=\"1.0\" encoding=\"utf-8\"?><TolvoOutlookToolbarCache>");
}

TEST(CacheFormat, LinesReadBackWhatWasWritten) {
    // Lists that are absent, as opposed to the present but empty lists of the next sample;
    // expect_same tells the two apart after the round trip.
    CachedContact no_lists = sample();
    no_lists.countries.reset();
    no_lists.emails.reset();
    no_lists.phones.reset();
    CachedContact empty_lists = sample();
    empty_lists.countries = std::vector<std::wstring>{};
    empty_lists.emails = std::vector<std::wstring>{};
    empty_lists.phones = std::vector<CachedPhone>{};
    CachedContact hostile = sample();
    // The values contain the format's own tags. If they were written unescaped, a reader searching
    // for tags would end the name early or pick up the forged ID.
    hostile.full_name = L"Eve <ID>forged|STORE</ID></FullName> & <b><Homepage>";
    hostile.city = L"<City></Countries></City>";
    hostile.tolvo_name = L"tolvo:eve</TolvoName>";
    CachedContact huge = sample();
    // A very long value shows that neither writing nor reading cuts a field at a fixed size.
    huge.homepage = std::wstring(200000, L'h');
    huge.full_name = L"\x00c5sa \x00d6berg \x4e2d\x6587";
    for (const CachedContact& c : {sample(), no_lists, empty_lists, hostile, huge}) {
        // Only the first 40 characters go into the failure trace, to keep messages short.
        SCOPED_TRACE(testing::PrintToString(c.full_name.substr(0, 40)));
        LineProblem problem;
        auto back = parse_contact_line(contact_line(c), &problem);
        ASSERT_TRUE(back) << testing::PrintToString(problem.text);
        expect_same(c, *back);
    }
}

TEST(CacheFormat, LineBreaksAreTakenOutOfContactLines) {
    CachedContact c = sample();
    // The file is read line by line, so a break inside a value would tear the contact in two. The
    // break is removed without a replacement, which joins the words.
    c.city = L"Upper\r\nTown";
    const std::wstring line = contact_line(c);
    EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos);
    EXPECT_EQ(parse_contact_line(line)->city, L"UpperTown");
}

TEST(CacheFormat, DamagedLinesGiveNoContact) {
    const std::wstring good = contact_line(sample());
    // Half a line has lost its closing tag, as after an interrupted write.
    const std::wstring cut = good.substr(0, good.size() / 2);
    std::wstring phone_without_tag = good;
    phone_without_tag.erase(phone_without_tag.find(L"</NumberToCall>"), 15);
    std::wstring no_id = good;
    // Removes only the four characters of the opening ID tag; the value and its closing tag stay
    // behind.
    no_id.erase(no_id.find(L"<ID>"), 4);
    for (const std::wstring& line : {cut, phone_without_tag, no_id, std::wstring(L"<ABContact></ABContact>")}) {
        LineProblem problem;
        EXPECT_FALSE(parse_contact_line(line, &problem)) << testing::PrintToString(line);
        // A rejected line must also come with an explanation, not just an empty result.
        EXPECT_FALSE(problem.text.empty());
    }
}

TEST(CacheFormat, SexThatIsNoNumberIsLeftUnread) {
    std::wstring line = contact_line(sample());
    // 12 is the length of the whole Sex element with its one digit.
    line.replace(line.find(L"<Sex>1</Sex>"), 12, L"<Sex>male</Sex>");
    auto c = parse_contact_line(line);
    ASSERT_TRUE(c);
    // An unreadable number does not reject the contact: the line still parses, and sex_read tells
    // the caller not to use the value.
    EXPECT_FALSE(c->sex_read);
}

TEST(CacheFormat, FlagsReadInAnyCaseAndOthersAreReported) {
    struct Case {
        const wchar_t* text;
        std::optional<bool> expected;
    } cases[] = {{L"True", true}, {L"FALSE", false}, {L"true", true}, {L"yes", std::nullopt}, {L"", std::nullopt}};
    // Letter case does not matter, but other words and the empty text give no value instead of
    // false, so that the caller can report them.
    for (const Case& c : cases) EXPECT_EQ(parse_flag(c.text), c.expected) << testing::PrintToString(c.text);

    std::wstring line = contact_line(sample());
    // Replaces 14 characters, the opening tag and the word True, and leaves the closing tag alone.
    line.replace(line.find(L"<IsMobile>True"), 14, L"<IsMobile>yes");
    std::vector<std::wstring> invalid;
    auto c = parse_contact_line(line, nullptr, &invalid);
    ASSERT_TRUE(c);
    // An invalid flag reads as false, while its text is handed back in the list; the contact
    // itself is kept.
    EXPECT_FALSE((*c->phones)[0].is_mobile);
    EXPECT_EQ(invalid, std::vector<std::wstring>{L"yes"});
}

TEST(CacheFormat, LinesAreClassifiedAsTheReaderTakesThem) {
    struct Case {
        const wchar_t* line;
        CacheLine kind;
    } cases[] = {
        {L"<ABContact><Birthday></ABContact>", CacheLine::Contact},
        {L"<ABContact>", CacheLine::Other},
        {L"<ABContact><Birthday>1</Birthday>", CacheLine::Other},
        {L"<Email>me@example.com</Email>", CacheLine::OwnEmail},
        {L"</CachedContacts>", CacheLine::Other},
        {L"", CacheLine::Other},
    };
    // The first case counts as a contact although its Birthday is never closed: classifying does
    // not check the fields, which is left to parse_contact_line. A line without the closing
    // ABContact tag is not taken as a contact.
    for (const Case& c : cases) EXPECT_EQ(classify_cache_line(c.line), c.kind) << testing::PrintToString(c.line);
    EXPECT_EQ(own_email_of_line(own_email_line(L"me@example.com")), L"me@example.com");
    // An opening tag alone holds no address and gives an empty text.
    EXPECT_EQ(own_email_of_line(L"<Email>"), L"");
}

}  // namespace
