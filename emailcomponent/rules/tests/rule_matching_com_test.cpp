// ITEC::MatchRules against the main object's rules: which actions each kind of event
// gets, and the filter test's answers for wrongly made filters.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "emailcomponent/rules/rule_evaluation.h"
#include "emailcomponent/rules/tests/rules_fixture.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using namespace tec::rules::testing;

namespace {

// Fills the rules collection with fifteen rules whose actions carry distinct labels, apart from
// one shared action. A test can then tell from the labels which rules matched, and in what order.
class MatchRulesTest : public TecRulesTest {
protected:
    void SetUp() override {
        TecRulesTest::SetUp();
        ann = contact(L"Ann Smith", L"tolvo:ann");
        bob = contact(L"Bob Jones", L"tolvo:bob");
        // Patterns are other objects of the same people, as loaded rules hold them.
        auto ann_pattern = contact(L"Ann Smith", L"tolvo:ann");
        auto bob_pattern = contact(L"Bob Jones", L"tolvo:bob");
        // One action object goes into both rule 11 and rule 12; the sent mail case expects it
        // twice, so equal actions are not merged in a result.
        auto shared = action(RuleAction_SendEmail, L"shared");
        // Rules 5 to 15 are mostly edge cases. Rule 5 pairs an unusable subject filter with a
        // working caller filter under any-of matching. Rules 6 and 7 differ in matching type:
        // without filters, any-of matches nothing and all-of matches every event of its trigger.
        // Rules 9 and 13 hold an unknown match type and filter type 0, neither of which matches.
        // Rule 10 expects an empty text to pass a not-contains test. Rule 14 has a trigger outside
        // the enumeration, and rule 15 a matching type that does not match even without filters.
        const std::vector<ComPtr<IRule>> all = {
            rule(L"1", Trigger_Incoming_Mail, RuleMatching_AllFilters,
                 {filter(Filter_mailSender, FilterMatch_Equal, person(ann_pattern.get()))},
                 {action(RuleAction_SendSMS, L"mail-from-ann")}),
            rule(L"2", Trigger_Incoming_Mail, RuleMatching_AllFilters,
                 {filter(Filter_mailSubject, FilterMatch_Contains, text(L"A")),
                  filter(Filter_mailSubject, FilterMatch_Contains, text(L"B"))},
                 {action(RuleAction_SendSMS, L"ab")}),
            rule(L"3", Trigger_Incoming_Call, RuleMatching_AllFilters,
                 {filter(Filter_Caller, FilterMatch_Equal, person(ann_pattern.get()))},
                 {action(RuleAction_SendMessage, L"call-ann")}),
            rule(L"4", Trigger_Outgoing_Call, RuleMatching_AllFilters,
                 {filter(Filter_Caller, FilterMatch_Equal, person(bob_pattern.get()))},
                 {action(RuleAction_SendMessage, L"out-bob")}),
            rule(L"5", Trigger_Incoming_Call, RuleMatching_AnyOfFilters,
                 {filter(Filter_mailSubject, FilterMatch_Equal, person(ann_pattern.get())),
                  filter(Filter_Caller, FilterMatch_NotEqual, person(bob_pattern.get()))},
                 {action(RuleAction_SendMessage, L"any")}),
            rule(L"6", Trigger_Incoming_Message, RuleMatching_AnyOfFilters, {}, {action(RuleAction_SendSMS, L"never")}),
            rule(L"7", Trigger_Incoming_Message, RuleMatching_AllFilters, {}, {action(RuleAction_SendSMS, L"msg-all")}),
            rule(L"8", Trigger_Unknown, RuleMatching_AllFilters, {}, {action(RuleAction_SendSMS, L"reminder")}),
            rule(L"9", Trigger_Incoming_Mail, RuleMatching_AllFilters,
                 {filter(Filter_mailSubject, FilterMatch_Unknown, text(L"A"))},
                 {action(RuleAction_SendSMS, L"unknown")}),
            rule(L"10", Trigger_Incoming_Mail, RuleMatching_AllFilters,
                 {filter(Filter_mailSubject, FilterMatch_Notcontains, text(L""))},
                 {action(RuleAction_SendSMS, L"notcontains-empty")}),
            rule(L"11", Trigger_Outgoing_Mail, RuleMatching_AllFilters, {}, {shared}),
            rule(L"12", Trigger_Outgoing_Mail, RuleMatching_AllFilters, {}, {shared}),
            rule(L"13", Trigger_Outgoing_Mail, RuleMatching_AllFilters,
                 {filter(Filter_Unknown, FilterMatch_Equal, text(L""))}, {action(RuleAction_SendSMS, L"type-0")}),
            rule(L"14", static_cast<TTriggerType>(9), RuleMatching_AllFilters, {}, {action(RuleAction_SendSMS, L"9")}),
            rule(L"15", Trigger_Incoming_Message, static_cast<TRuleMatchingType>(2), {},
                 {action(RuleAction_SendSMS, L"matching-2")}),
        };
        // The order of adding matters: expected labels are listed in this order, and another test
        // fetches the rule named 8 by its position, 8.
        for (const auto& r : all) ASSERT_HR(S_OK, rules->Add(r.get()));
    }

    // Used as the parties of events, while the rules hold separate contact objects for the same
    // people; a match therefore has to come from comparing contents, not pointers.
    ComPtr<IABContact> ann, bob;
};

// Runs each event against the whole set of rules, so a case checks the rules that must stay silent
// as well as those that must answer.
TEST_F(MatchRulesTest, ActionsPerTriggerType) {
    struct Case {
        const wchar_t* what;
        ComPtr<ITriggerInfo> event;
        const wchar_t* actions;
    };
    // For the subject "A and B" from Ann, rule 1 matches the sender, rule 2 finds both letters and
    // rule 10 passes, while rule 9 stays out. "A only" from Bob loses rule 1, and also rule 2,
    // whose second filter finds no B. In the call from Bob, rule 5 fails because its caller filter
    // demands someone other than Bob; with no caller it fails too, as a missing party does not
    // count as different. The two outgoing calls swap owner and recipient to show that only the
    // recipient is compared.
    const Case cases[] = {
        {L"mail from Ann about A and B", trigger(Trigger_Incoming_Mail, ann.get(), nullptr, L"A and B"),
         L"mail-from-ann|ab|notcontains-empty"},
        {L"mail from Bob about A only", trigger(Trigger_Incoming_Mail, bob.get(), nullptr, L"A only"),
         L"notcontains-empty"},
        {L"mail without subject or sender", trigger(Trigger_Incoming_Mail), L"notcontains-empty"},
        {L"call from Ann", trigger(Trigger_Incoming_Call, ann.get()), L"call-ann|any"},
        {L"call from Bob", trigger(Trigger_Incoming_Call, bob.get()), L""},
        {L"call without a caller", trigger(Trigger_Incoming_Call), L""},
        {L"call to Bob (the owner is not the party)", trigger(Trigger_Outgoing_Call, ann.get(), bob.get()), L"out-bob"},
        {L"call to Ann", trigger(Trigger_Outgoing_Call, bob.get(), ann.get()), L""},
        {L"chat message", trigger(Trigger_Incoming_Message, ann.get(), nullptr, nullptr, L"hi"), L"msg-all"},
        {L"reminder", trigger(Trigger_Unknown), L"reminder"},
        {L"sent mail", trigger(Trigger_Outgoing_Mail, nullptr, ann.get()), L"shared|shared"},
        {L"a trigger type of its own", trigger(static_cast<TTriggerType>(9)), L"9"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actions, match(c.event.get())) << c.what;
}

TEST_F(MatchRulesTest, TheResultHoldsTheRulesOwnActions) {
    ComPtr<IRuleActionCollection> result;
    ASSERT_HR(S_OK, tec->MatchRules(trigger(Trigger_Unknown).get(), result.put()));
    ComPtr<IRuleAction> matched, own;
    // Rule 8 is the only one with Trigger_Unknown, so the first item of the result must be its
    // action.
    result->get_Item(1, matched.put());
    ComPtr<IRule> r;
    rules->get_Item(8, r.put());
    ComPtr<IRuleActionCollection> actions;
    r->get_Actions(actions.put());
    actions->get_Item(1, own.put());
    // Equal pointers mean the result shares the action object with the rule instead of copying it,
    // so a change made through a matched action also changes the rule.
    EXPECT_EQ(own.get(), matched.get());
    // Each null argument is refused on its own, before any matching starts.
    EXPECT_HR(E_INVALIDARG, tec->MatchRules(nullptr, result.put()));
    EXPECT_HR(E_INVALIDARG, tec->MatchRules(trigger(Trigger_Unknown).get(), nullptr));
}

// Calls EvaluateFilter directly to see the codes that the list of matched actions does not show:
// S_OK for a match, S_FALSE for no match, and an error code for a pattern of the wrong kind.
TEST_F(MatchRulesTest, FilterTestAnswers) {
    auto ann_pattern = contact(L"Ann Smith", L"tolvo:ann");
    struct Case {
        const wchar_t* what;
        ComPtr<IRuleFilter> f;
        ComPtr<ITriggerInfo> event;
        // Passed to EvaluateFilter apart from the event; it stands for the trigger of the rule
        // that owns the filter.
        TTriggerType rule_trigger;
        HRESULT expected;
    };
    // The two wrong pattern kinds give different errors: a contact in a subject filter is E_FAIL,
    // a text in a sender filter E_UNEXPECTED. Two cases use not-equal where nothing can be
    // compared, a missing sender and filter type 0, and expect S_FALSE, so not-equal is no
    // shortcut to a match. In the outgoing call Bob is the owner and Ann the recipient, so S_OK
    // for Ann's pattern shows that the recipient was read.
    const Case cases[] = {
        {L"subject filter with a contact pattern", filter(Filter_mailSubject, FilterMatch_Equal, person(ann.get())),
         trigger(Trigger_Incoming_Mail, ann.get(), nullptr, L"x"), Trigger_Incoming_Mail, E_FAIL},
        {L"sender filter with a text pattern", filter(Filter_mailSender, FilterMatch_Equal, text(L"Ann")),
         trigger(Trigger_Incoming_Mail, ann.get()), Trigger_Incoming_Mail, E_UNEXPECTED},
        {L"sender filter without a sender", filter(Filter_mailSender, FilterMatch_NotEqual, person(ann_pattern.get())),
         trigger(Trigger_Incoming_Mail), Trigger_Incoming_Mail, S_FALSE},
        {L"caller filter on an outgoing call reads the recipient",
         filter(Filter_Caller, FilterMatch_Equal, person(ann_pattern.get())),
         trigger(Trigger_Outgoing_Call, bob.get(), ann.get()), Trigger_Outgoing_Call, S_OK},
        {L"caller filter of an e-mail rule compares the sender",
         filter(Filter_Caller, FilterMatch_Equal, person(ann_pattern.get())), trigger(Trigger_Incoming_Mail, ann.get()),
         Trigger_Incoming_Mail, S_OK},
        {L"a party that is no contact", filter(Filter_Caller, FilterMatch_Equal, person(ann_pattern.get())),
         [&] {
             auto t = trigger(Trigger_Incoming_Call);
             // A rule object has an IDispatch, so put_Owner can take it, but it is no contact; the
             // filter must then answer S_FALSE and not an error.
             t->put_Owner(ComPtr<IDispatch>(make<IRule>(L"TolvoEmailComponent.Rule").get()).get());
             return t;
         }(),
         Trigger_Incoming_Call, S_FALSE},
        {L"body filter", filter(Filter_mailBody, FilterMatch_Contains, text(L"42")),
         trigger(Trigger_Incoming_Mail, nullptr, nullptr, nullptr, L"invoice 42"), Trigger_Incoming_Mail, S_OK},
        {L"filter type 0", filter(Filter_Unknown, FilterMatch_NotEqual, text(L"x")), trigger(Trigger_Incoming_Mail),
         Trigger_Incoming_Mail, S_FALSE},
    };
    for (const auto& c : cases)
        EXPECT_HR(c.expected, tec::rules::EvaluateFilter(c.event.get(), c.f.get(), c.rule_trigger)) << c.what;
}

// Uses no fixture, so the object is just as CreateTec returns it. The E_FAIL of MatchRules comes
// from its check of rules_, made after the arguments have been accepted, which is why a valid
// event and result pointer are passed.
TEST(MatchRulesBeforeInitialize, NoRulesNoMatching) {
    auto tec = tec::testing::CreateTec();
    ComPtr<IRuleActionCollection> result;
    EXPECT_HR(E_FAIL, tec->MatchRules(trigger(Trigger_Unknown).get(), result.put()));
    EXPECT_HR(E_FAIL, tec->LoadRules());
    EXPECT_HR(E_FAIL, tec->SaveRules());
}

}  // namespace
