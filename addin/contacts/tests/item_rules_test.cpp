// The item analysis' rules: item kinds, the body after its tag, the chat topic, the body's
// numbers, the assumed country and an Exchange entry's client name. And the progress bar.
#include <gtest/gtest.h>

#include "addin/contacts/item_rules.h"
#include "addin/contacts/progress_layout.h"

namespace {

using namespace addin::contacts;

// The class is compared without regard to case, and a longer class counts as the kind it begins
// with: "IPM.Contact.Customer" is still a contact. A class that fits none, the empty one included,
// is Other.
TEST(ItemRules, KindsByMessageClass) {
    struct Case {
        const wchar_t* message_class;
        ItemKind kind;
        // What the two separate predicates must answer. They have to agree with the kind: contact
        // is true only in the Contact rows and list only in the DistList rows.
        bool contact, list;
    } cases[] = {
        {L"IPM.Note", ItemKind::Mail, false, false},
        {L"IPM.Note.SMIME.MultipartSigned", ItemKind::Mail, false, false},
        {L"ipm.note", ItemKind::Mail, false, false},
        {L"IPM.Contact", ItemKind::Contact, true, false},
        {L"IPM.Contact.Customer", ItemKind::Contact, true, false},
        {L"IPM.DistList", ItemKind::DistList, false, true},
        {L"ipm.distlist.Team", ItemKind::DistList, false, true},
        {L"IPM.Schedule.Meeting.Request", ItemKind::Other, false, false},
        {L"IPM.Task", ItemKind::Other, false, false},
        {L"", ItemKind::Other, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(analysed_kind(c.message_class), c.kind) << testing::PrintToString(c.message_class);
        EXPECT_EQ(is_contact_class(c.message_class), c.contact) << testing::PrintToString(c.message_class);
        EXPECT_EQ(is_dist_list_class(c.message_class), c.list) << testing::PrintToString(c.message_class);
    }
}

TEST(ItemRules, BodyAfterItsTagAndTheTopic) {
    // body_text_start() gives an index, and the text from there on is what gets searched. In the
    // first example "<html>" takes 6 characters and "<body class=x>" 14, so the index is 20.
    const auto html_after_body_tag = [](std::wstring_view html) { return std::wstring(html.substr(body_text_start(html))); };
    EXPECT_EQ(html_after_body_tag(L"<html><body class=x><p>Hi</p></body>"), L"<p>Hi</p></body>");
    EXPECT_EQ(html_after_body_tag(L"<p>no body tag</p>"), L"<p>no body tag</p>");
    // A body tag that is never closed counts as no tag: the index is 0 and the whole text is kept.
    EXPECT_EQ(html_after_body_tag(L"<html><body"), L"<html><body");
    EXPECT_EQ(html_after_body_tag(L"<BODY>upper</BODY>"), L"<BODY>upper</BODY>") << "the caller lower-cases first";
    // The search takes the body lowered: letters only, from A to Z at both ends.
    EXPECT_EQ(lower_case(L"<BODY>Call AT +49 30 [Z@`{]</BODY>"), L"<body>call at +49 30 [z@`{]</body>");
    // The length decides at the border: this text has 15 characters and is too short, the next has
    // 16 and is enough.
    EXPECT_FALSE(html_body_usable(L"<html></html>.."));
    EXPECT_TRUE(html_body_usable(L"<html></html>..."));

    // The first flag asks for the full quotation and the second for the subject alone. With both
    // set the quotation wins; with neither the topic is empty, whatever the other arguments hold.
    EXPECT_EQ(chat_topic(true, true, L"Lunch", L"12/18/2009 9:30:00 AM", L"Anna Berg", L"See you"),
              L"Lunch\r\n/me quotes email dated on 12/18/2009 9:30:00 AM from Anna Berg:\r\nSubject: Lunch\r\nSee you");
    EXPECT_EQ(chat_topic(false, true, L"Lunch", L"d", L"n", L"b"), L"Lunch");
    EXPECT_EQ(chat_topic(false, false, L"Lunch", L"d", L"n", L"b"), L"");

    EXPECT_EQ(assumed_country(false, L"Sweden"), L"") << "no country: not Afghanistan";
    EXPECT_EQ(assumed_country(true, L"Sweden"), L"Sweden");
}

// Numbers are compared by their reduced form and kind, not by how they were written. The second
// row differs from the first only in its hyphens and is dropped. The third has the same digits but
// is a fax, so it is kept, once with the fax flag and once without. The fourth has its last flag
// set and gives the fax entry only; the fifth repeats it and is dropped.
TEST(ItemRules, EachBodyNumberOnceAndFaxesAlsoForCalling) {
    const std::vector<FoundNumber> found = {
        {L"+4681234", L"+46 8 1234", L"LNGPHONE", false, false},
        {L"+4681234", L"+46-8-1234", L"LNGPHONE", false, false},
        {L"+4681234", L"+46 8 1234", L"LNGFAX", true, false},
        {L"+4699999", L"+46 9 9999", L"LNGFAX", true, true},
        {L"+4699999", L"+46 9 9999", L"LNGFAX", true, true},
    };
    const std::vector<BodyPhone> expected = {
        {L"LNGPHONE", L"+4681234", L"+46 8 1234", false},
        {L"LNGFAX", L"+4681234", L"+46 8 1234", true},
        {L"LNGFAX", L"+4681234", L"+46 8 1234", false},
        {L"LNGFAX", L"+4699999", L"+46 9 9999", true},
    };
    EXPECT_EQ(body_phones(found), expected);
    EXPECT_TRUE(body_phones({}).empty());
}

TEST(ItemRules, ExchangeClientNames) {
    // The prefix is removed wherever it occurs and in any case, and the rest is put in capitals:
    // "ToLvO:a TOLVO:b" leaves "A B". A text without the prefix gives no value at all, which
    // differs from an empty name.
    EXPECT_EQ(exchange_client_name(L"tolvo:carla.rossi"), L"CARLA.ROSSI");
    EXPECT_EQ(exchange_client_name(L"ToLvO:a TOLVO:b"), L"A B");
    EXPECT_FALSE(exchange_client_name(L"carla.rossi"));
    EXPECT_FALSE(exchange_client_name(L""));
    EXPECT_EQ(exchange_phone_tags().size(), 12u);
    // These entries are checked by position, so moving rows in the table changes what index 6, 7
    // and 8 stand for here.
    EXPECT_EQ(exchange_phone_tags()[6].tag, 0x3A57001E) << "the company main number";
    EXPECT_TRUE(exchange_phone_tags()[7].mobile);
    EXPECT_TRUE(exchange_phone_tags()[8].mobile);
}

TEST(ProgressBar, SegmentsOfMaxAndValue) {
    const BarFrame frame{4455, 70, 70, 0};
    // Max 3, Value 1: four grey segments, one blue at the left, the left cap filled.
    BarLayout bar = bar_layout(frame, 3, 1);
    // The two side widths of 70 are taken off the full width: 4455 - 70 - 70 = 4315.
    EXPECT_EQ(bar.frame_width, 4315);
    // The step from one segment to the next includes the gap of 15: (4315 + 15) / 3 is 1443.33,
    // rounded to 1443.
    EXPECT_EQ(segment_step(4315, 3), 1443);
    // There is one grey segment more than Max. The last one, index 3, starts at 3 * 1443 + 70 =
    // 4399.
    ASSERT_EQ(bar.to_do.size(), 4u);
    EXPECT_TRUE(bar.to_do[0].visible) << "shown again behind the blue segment";
    EXPECT_EQ(bar.to_do[3].left, 3 * 1443 + 70);
    EXPECT_EQ(bar.to_do[1].width, 1443 - 15);
    EXPECT_EQ(bar.to_do[1].top, 30);
    ASSERT_EQ(bar.work.size(), 1u);
    EXPECT_TRUE(bar.work[0].visible);
    EXPECT_EQ(bar.work[0].left, 60);
    EXPECT_TRUE(bar.begin_filled);
    EXPECT_FALSE(bar.end_filled);

    bar = bar_layout(frame, 3, 3);
    // One blue segment per unit of Value. At Max the right cap is filled as well, and the first
    // grey segment is hidden.
    EXPECT_EQ(bar.work.size(), 3u);
    EXPECT_TRUE(bar.end_filled);
    EXPECT_FALSE(bar.to_do[0].visible);

    bar = bar_layout(frame, 3, 0);
    // Value 0 still gives one blue segment, but a hidden one, so the list is not empty and both
    // caps stay unfilled.
    EXPECT_EQ(bar.work.size(), 1u);
    EXPECT_FALSE(bar.work[0].visible);
    EXPECT_FALSE(bar.begin_filled);
    EXPECT_FALSE(bar.end_filled);

    // A narrow bar: segments touch without a gap.
    bar = bar_layout({300, 70, 70, 0}, 20, 5);
    // The frame leaves 300 - 140 = 160, and (160 + 15) / 20 is 8.75, rounded to 9. The segment
    // then takes the full step of 9, where the wide bar takes off 15.
    EXPECT_EQ(segment_step(160, 20), 9);
    EXPECT_EQ(bar.to_do[1].width, 9);
    // A smaller Max has fewer segments.
    EXPECT_EQ(bar_layout(frame, 2, 1).to_do.size(), 3u);
}

}  // namespace
