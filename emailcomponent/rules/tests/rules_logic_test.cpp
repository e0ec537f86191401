// The rules' plain logic: the text comparison of filters, how a rule's filters combine,
// which part of an event a filter looks at, and the stored format over a registry in
// memory (round trips, and damaged or hostile stores).
#include <gtest/gtest.h>

#include <string>

#include "emailcomponent/rules/rule_matching.h"
#include "emailcomponent/rules/rule_record.h"
#include "emailcomponent/rules/rule_store.h"
#include "emailcomponent/rules/tests/memory_registry.h"

using namespace tec::rules;
using tec::rules::testing::Binary;
using tec::rules::testing::MemoryKey;
using tec::rules::testing::MemoryNode;
using tec::rules::testing::Value;

namespace {

// An absent text and an empty one are different values here: absent equals only absent, so none
// against "" is unequal in both directions.
TEST(TextFilter, ComparisonTable) {
    using Text = std::optional<std::wstring_view>;
    struct Case {
        long match;
        Text text;
        Text pattern;
        bool met;
    };
    const Text none;
    // The explicit length 11 (5 + 1 + 5) keeps the embedded null and what follows it. The
    // comparison stops at that null: the text equals "Hello" and doesn't contain "World".
    const std::wstring with_null(L"Hello\0World", 11);
    // An empty pattern counts as contained in nothing, unlike with std::wstring::find, so Contains
    // is false and NotContains true for "Invoice" against "". An absent text contains nothing
    // either. The unknown kind and the out-of-range 7 are not met even when both sides are the
    // same "a".
    const Case cases[] = {
        {kFilterMatchEqual, L"Hello", L"Hello", true},
        {kFilterMatchEqual, L"Hello", L"hello", false},
        {kFilterMatchEqual, L"Hello", L"Hell", false},
        {kFilterMatchEqual, none, none, true},
        {kFilterMatchEqual, none, L"", false},
        {kFilterMatchEqual, L"", none, false},
        {kFilterMatchEqual, L"", L"", true},
        {kFilterMatchEqual, std::wstring_view(with_null), L"Hello", true},
        {kFilterMatchNotEqual, L"Hello", L"hello", true},
        {kFilterMatchNotEqual, none, L"", true},
        {kFilterMatchNotEqual, L"Hello", L"Hello", false},
        {kFilterMatchContains, L"Invoice 42 due", L"42", true},
        {kFilterMatchContains, L"Invoice 42 due", L"invoice", false},
        {kFilterMatchContains, L"Invoice", L"", false},
        {kFilterMatchContains, none, L"x", false},
        {kFilterMatchContains, std::wstring_view(with_null), L"World", false},
        {kFilterMatchNotContains, L"Invoice", L"", true},
        {kFilterMatchNotContains, L"Invoice", L"voice", false},
        {kFilterMatchNotContains, none, L"x", true},
        {kFilterMatchUnknown, L"a", L"a", false},
        {7, L"a", L"a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.met, TextFilterMet(c.match, c.text, c.pattern))
            << "match " << c.match << " text " << (c.text ? std::wstring(*c.text) : L"<none>") << " pattern "
            << (c.pattern ? std::wstring(*c.pattern) : L"<none>");
}

// Each row fixes the result and also how many filters were asked, so a change to when the
// evaluation stops fails here even if the result stays right.
TEST(RuleFilters, CombineByMatchingType) {
    using O = FilterOutcome;
    struct Case {
        long matching;
        std::vector<O> filters;
        bool matches;
        long asked;  // how many filters were evaluated
    };
    // A skipped filter is neutral: it doesn't spoil "all" ({Skipped} matches), and it doesn't
    // satisfy "any" ({Skipped, NotMet} asks both and fails). Without filters "all" matches and
    // "any" doesn't. The matching types 2 and -1 match nothing and ask no filter, even one that
    // would be met.
    const Case cases[] = {
        {kMatchingAllFilters, {}, true, 0},
        {kMatchingAllFilters, {O::Met, O::Met}, true, 2},
        {kMatchingAllFilters, {O::Met, O::NotMet, O::Met}, false, 3},  // no early stop
        {kMatchingAllFilters, {O::Skipped, O::Met}, true, 2},
        {kMatchingAllFilters, {O::Skipped}, true, 1},
        {kMatchingAnyOfFilters, {}, false, 0},
        {kMatchingAnyOfFilters, {O::NotMet, O::Met, O::NotMet}, true, 2},  // stops at the first met
        {kMatchingAnyOfFilters, {O::Skipped, O::NotMet}, false, 2},
        {2, {O::Met}, false, 0},
        {-1, {}, false, 0},
    };
    for (const auto& c : cases) {
        long asked = 0;
        // Filters are asked for by numbers from 1, as in the COM collections, hence i - 1. For
        // "any" with {NotMet, Met, NotMet} the callback runs for 1 and 2, then the evaluation ends
        // with asked at 2.
        const bool matches = RuleMatches(c.matching, static_cast<long>(c.filters.size()), [&](long i) {
            ++asked;
            return c.filters[static_cast<size_t>(i - 1)];
        });
        EXPECT_EQ(c.matches, matches) << "matching " << c.matching << ", " << c.filters.size() << " filters";
        EXPECT_EQ(c.asked, asked) << "matching " << c.matching << ", " << c.filters.size() << " filters";
    }
}

// Type numbers outside the known set are covered too: filter type 99 looks at no field, and
// trigger 42 doesn't make the owner the person.
TEST(RuleFilters, FieldAndPartyByType) {
    EXPECT_EQ(FilterField::Person, FieldOf(kFilterMailSender));
    EXPECT_EQ(FilterField::Person, FieldOf(kFilterMsgSender));
    EXPECT_EQ(FilterField::Person, FieldOf(kFilterCaller));
    EXPECT_EQ(FilterField::Subject, FieldOf(kFilterMailSubject));
    EXPECT_EQ(FilterField::Text, FieldOf(kFilterMailBody));
    EXPECT_EQ(FilterField::Text, FieldOf(kFilterMsgText));
    EXPECT_EQ(FilterField::None, FieldOf(kFilterUnknown));
    EXPECT_EQ(FilterField::None, FieldOf(99));
    // For the three incoming triggers the person compared is the owner of the event. The outgoing
    // ones listed below, the unknown one and 42 give false.
    for (long t : {kTriggerIncomingCall, kTriggerIncomingMail, kTriggerIncomingMessage}) EXPECT_TRUE(PersonIsOwner(t));
    for (long t : {kTriggerUnknown, kTriggerOutgoingCall, kTriggerOutgoingMail, 42L}) EXPECT_FALSE(PersonIsOwner(t));
}

// A store in memory and the node of its "Rules" key.
struct Store {
    std::shared_ptr<MemoryKey> root = std::make_shared<MemoryKey>();
    // The node gets the address of this counter. Tests take its value before a read and compare it
    // afterwards to show that reading created no key.
    int keys_made = 0;
    // Declared after root and keys_made because its initialiser uses both, and members are
    // initialised in the order of their declaration.
    MemoryNode node{root, &keys_made};

    // Walks the raw keys and not the node, so looking at the store doesn't count as access through
    // the code under test. A missing step gives null.
    std::shared_ptr<MemoryKey> key(std::initializer_list<const wchar_t*> path) const {
        auto k = root;
        for (const wchar_t* name : path) {
            auto it = k->subkeys.find(name);
            if (it == k->subkeys.end()) return nullptr;
            k = it->second;
        }
        return k;
    }
    std::vector<RuleRecord> read() {
        // Opens and doesn't create, so a store without the rules key reads as no rules and stays
        // unchanged.
        auto rules = node.Open(kRulesKey);
        return rules ? ReadRules(*rules) : std::vector<RuleRecord>();
    }
};

// The tag goes into the names, so two contacts that were swapped or mixed up would compare
// unequal. The two numbers have opposite fax and mobile flags, which would show an exchange of
// those fields.
ContactRecord sample_contact(const std::wstring& tag) {
    ContactRecord c;
    c.first_name = L"Ann" + tag;
    c.full_name = L"Ann " + tag + L" Müller";
    c.tolvo_name = L"tolvo:ann." + tag;
    c.phone_numbers = {{L"+4930123", L"030 123", L"Work", true, false}, {L"+49170", L"0170", L"Mobile", false, true}};
    c.emails = {L"ann@example.com", L"a.m@example.org"};
    c.countries = {L"49", L"41"};
    return c;
}

std::vector<RuleRecord> sample_rules() {
    RuleRecord mail;
    mail.name = L"Anrufe von Ann → SMS";
    mail.trigger = kTriggerIncomingMail;
    mail.matching_type = kMatchingAnyOfFilters;
    // The patterns cover the three forms: a contact, a text (also an empty and a long one) and
    // std::monostate for no pattern. The empty text belongs to a message text filter, because on a
    // person filter it would be read back as an empty contact.
    mail.filters = {{kFilterMailSender, kFilterMatchEqual, sample_contact(L"1")},
                    {kFilterMailSubject, kFilterMatchContains, std::wstring(L"Rechnung")},
                    {kFilterMailBody, kFilterMatchNotContains, std::wstring(2000, L'x')},
                    {kFilterMsgText, kFilterMatchNotEqual, std::wstring(L"")},
                    {kFilterMsgSender, kFilterMatchUnknown, std::monostate{}},
                    {kFilterCaller, kFilterMatchNotEqual, sample_contact(L"2")},
                    {kFilterUnknown, kFilterMatchEqual, std::wstring(L"t")}};
    mail.actions = {{1, L"Subject", std::wstring(5000, L'b'), {sample_contact(L"3"), sample_contact(L"4")}},
                    {2, L"", L"SMS body", {}},
                    {3, L"Fwd", L"", {sample_contact(L"5")}}};
    RuleRecord call;
    call.trigger = kTriggerIncomingCall;
    // An empty contact on a caller filter has to come back as a contact and not as an empty text.
    call.filters = {{kFilterCaller, kFilterMatchEqual, ContactRecord{}}};
    RuleRecord odd;
    odd.name = L"odd values";
    // Numbers out of range are kept as they are, negative ones included, and are not corrected on
    // writing or reading.
    odd.trigger = -5;
    odd.matching_type = 7;
    odd.actions = {{-2, L"s", L"b", {}}};
    return {mail, call, odd};
}

TEST(StoredRules, RoundTripOfEveryFilterAndActionType) {
    Store store;
    const auto rules = sample_rules();
    WriteRules(store.node, kRulesKey, rules);
    EXPECT_EQ(rules, store.read());
    // The format itself: counts as numbers in the default values, items "1".."n".
    auto stored = store.key({L"Rules"});
    ASSERT_TRUE(stored);
    // The value with the empty name is the key's default value; it holds the count of the items
    // below.
    EXPECT_EQ(Value(uint32_t{3}), stored->values.at(L""));
    auto filter = store.key({L"Rules", L"1", L"Filters", L"1"});
    ASSERT_TRUE(filter);
    // A contact pattern is stored in two places: an empty "Pattern" text on the filter, and the
    // contact itself in the subkey "0".
    EXPECT_EQ(Value(std::wstring()), filter->values.at(L"Pattern"));
    EXPECT_TRUE(filter->subkeys.count(L"0"));
    auto phone = store.key({L"Rules", L"1", L"Filters", L"1", L"0", L"PhoneNumbers", L"1"});
    ASSERT_TRUE(phone);
    // True is stored as -1 in 32 bits, the value of VARIANT_TRUE, and not as 1.
    EXPECT_EQ(Value(uint32_t{0xFFFFFFFF}), phone->values.at(L"IsFax"));
    EXPECT_EQ(Value(uint32_t{0}), phone->values.at(L"IsMobile"));
    EXPECT_EQ(Value(std::wstring(L"ann@example.com")),
              store.key({L"Rules", L"1", L"Filters", L"1", L"0", L"Emails", L"1"})->values.at(L""));
    // The fifth filter has no pattern, so the value is absent. An empty value would make this
    // message sender filter read back with an empty contact.
    EXPECT_FALSE(store.key({L"Rules", L"1", L"Filters", L"5"})->values.count(L"Pattern"));
    // -5 as an unsigned 32-bit number: 4294967296 - 5 = 4294967291 = 0xFFFFFFFB. Reading turns it
    // back into -5.
    EXPECT_EQ(Value(uint32_t{0xFFFFFFFB}), store.key({L"Rules", L"3"})->values.at(L"Trigger"));
}

// The second save writes the count 2 and leaves the key "3" of the first save in place. The count
// is what keeps the old third rule from being read.
TEST(StoredRules, SavingFewerLeavesTheRestUnread) {
    Store store;
    auto rules = sample_rules();
    WriteRules(store.node, kRulesKey, rules);
    rules.pop_back();
    WriteRules(store.node, kRulesKey, rules);
    EXPECT_TRUE(store.key({L"Rules", L"3"}));
    EXPECT_EQ(rules, store.read());
}

// A filter with a subkey "0" is read as a contact whatever its type, so the second save has to
// remove the one written by the first. The unknown filter type is used because its empty text
// reads back as a text.
TEST(StoredRules, AContactPatternReplacedByATextLeavesNoContactBehind) {
    Store store;
    RuleRecord rule;
    rule.filters = {{kFilterUnknown, kFilterMatchEqual, sample_contact(L"x")}};
    WriteRules(store.node, kRulesKey, {rule});
    rule.filters[0].pattern = std::wstring();
    WriteRules(store.node, kRulesKey, {rule});
    EXPECT_EQ(std::vector<RuleRecord>{rule}, store.read());
}

TEST(StoredRules, EmptyPatternTextIsAContactOnlyForPersonFilters) {
    Store store;
    // The store is built by hand here, as WriteRules would not produce a person filter with an
    // empty text and no contact below it.
    auto rules = store.node.Create(kRulesKey);
    rules->WriteNumber(L"", 1);
    auto rule = rules->Create(L"1");
    auto filters = rule->Create(L"Filters");
    filters->WriteNumber(L"", 3);
    const long types[] = {kFilterMailSubject, kFilterCaller, kFilterMailBody};
    for (int i = 0; i < 3; ++i) {
        auto f = filters->Create(std::to_wstring(i + 1));
        f->WriteNumber(L"Type", static_cast<uint32_t>(types[i]));
        f->WriteText(L"Pattern", L"");
    }
    // A filter of any type with a stored contact holds that contact.
    auto with_contact = filters->Open(L"3")->Create(L"0");
    with_contact->WriteText(L"FullName", L"Bob");
    // Taken after the last Create of the setup, so a difference can come only from the read.
    const int made_before = store.keys_made;
    const auto read = store.read();
    EXPECT_EQ(made_before, store.keys_made);
    ASSERT_EQ(1u, read.size());
    ASSERT_EQ(3u, read[0].filters.size());
    EXPECT_EQ(Pattern(std::wstring()), read[0].filters[0].pattern);
    // The caller filter has no subkey "0"; its empty text alone makes it an empty contact, and the
    // missing key is not created.
    EXPECT_EQ(Pattern(ContactRecord{}), read[0].filters[1].pattern);
    ContactRecord bob;
    bob.full_name = L"Bob";
    EXPECT_EQ(Pattern(bob), read[0].filters[2].pattern);
}

TEST(StoredRules, HostileStoresGiveWhatIsSoundAndMakeNoKeys) {
    Store store;
    WriteRules(store.node, kRulesKey, sample_rules());
    auto rules = store.key({L"Rules"});
    rules->values[L""] = uint32_t{0xFFFFFFFF};                                    // a huge count
    store.key({L"Rules", L"1", L"Filters"})->subkeys.erase(L"2");                 // a gap in the filters
    store.key({L"Rules", L"1"})->values[L"Trigger"] = std::wstring(L"3");         // a number stored as text
    store.key({L"Rules", L"1"})->values[L"Name"] = uint32_t{5};                   // a text stored as a number
    store.key({L"Rules", L"1", L"Actions"})->values[L""] = Binary{{2, 0, 0, 0}};  // a count of the wrong type
    store.key({L"Rules", L"2"})->subkeys.erase(L"Filters");                       // a missing sub-collection
    rules->subkeys[L"5"] = std::make_shared<MemoryKey>();                         // beyond the gap at "4"
    const int made_before = store.keys_made;
    const auto read = store.read();
    EXPECT_EQ(made_before, store.keys_made);
    // The count claims over four billion rules, but reading ends at the first missing item. Rules
    // 1 to 3 are there, "4" isn't, so the stored "5" is not reached.
    ASSERT_EQ(3u, read.size());
    // A value of the wrong type is treated as missing and gives the default; the text "3" is not
    // converted to a number.
    EXPECT_EQ(kTriggerUnknown, read[0].trigger);
    EXPECT_EQ(L"", read[0].name);
    // Filter 2 is gone, so reading stops after filter 1 although 3 to 7 are still stored and the
    // count says 7.
    EXPECT_EQ(1u, read[0].filters.size());
    // A binary count is no count, even though its bytes could be read as one, so the stored action
    // keys are ignored.
    EXPECT_TRUE(read[0].actions.empty());
    EXPECT_TRUE(read[1].filters.empty());
    // Damage to the first two rules doesn't spread: the third is read whole.
    EXPECT_EQ(sample_rules()[2], read[2]);
}

}  // namespace
