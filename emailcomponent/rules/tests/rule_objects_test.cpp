// The rule objects as a rules editor and the add-in use them: what new objects hold, the
// saved states of a rule, the copies of filters and actions, and the event description.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "emailcomponent/rules/tests/rules_fixture.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using namespace tec::rules::testing;

namespace {

long count_of(IFilterCollection* c) {
    // Starts at -1 so that a get_Count that fails without writing shows up as a wrong count and is
    // not taken for an empty collection.
    long n = -1;
    c->get_Count(&n);
    return n;
}
long count_of(IRuleActionCollection* c) {
    long n = -1;
    c->get_Count(&n);
    return n;
}

TEST(RuleObjects, NewObjectsAndWhatTheyRefuse) {
    auto r = make<IRule>(L"TolvoEmailComponent.Rule.1");
    ASSERT_TRUE(r);
    // The variables start with values other than the expected defaults, so a getter that returned
    // S_OK without writing anything would be caught below.
    TTriggerType trigger = Trigger_Outgoing_Mail;
    TRuleMatchingType matching = RuleMatching_AnyOfFilters;
    Bstr name(L"x");
    EXPECT_HR(S_OK, r->get_Trigger(&trigger));
    EXPECT_HR(S_OK, r->get_MatchingType(&matching));
    EXPECT_HR(S_OK, r->get_Name(name.put()));
    EXPECT_EQ(Trigger_Unknown, trigger);
    EXPECT_EQ(RuleMatching_AllFilters, matching);
    EXPECT_FALSE(name);
    ComPtr<IFilterCollection> f1, f2;
    ComPtr<IRuleActionCollection> a1, a2;
    r->get_Filters(f1.put());
    r->get_Filters(f2.put());
    r->get_Actions(a1.put());
    r->get_Actions(a2.put());
    // Both calls must return the same collection: callers edit a rule by adding to the list they
    // were given, which would have no effect on a fresh copy.
    EXPECT_EQ(f1.get(), f2.get());
    EXPECT_EQ(a1.get(), a2.get());
    EXPECT_EQ(0, count_of(f1.get()));
    EXPECT_EQ(0, count_of(a1.get()));
    EXPECT_HR(E_POINTER, r->get_Filters(nullptr));
    EXPECT_HR(E_POINTER, r->get_Trigger(nullptr));
    // Nothing has been backed up yet, so there is no state to return to.
    EXPECT_HR(E_FAIL, r->RestoreRule());
    // Values outside the enumerations are kept as they are.
    EXPECT_HR(S_OK, r->put_Trigger(static_cast<TTriggerType>(77)));
    r->get_Trigger(&trigger);
    EXPECT_EQ(77, trigger);

    auto f = make<IRuleFilter>(L"TolvoEmailComponent.RuleFilter");
    // Preset to Unknown because the default of a new filter is Equal, even though its type starts
    // as Unknown.
    TFilterMatchType match = FilterMatch_Unknown;
    TFilterType type = Filter_Caller;
    Variant pattern(L"x");
    f->get_Match(&match);
    f->get_Type(&type);
    f->get_Pattern(pattern.put());
    EXPECT_EQ(FilterMatch_Equal, match);
    EXPECT_EQ(Filter_Unknown, type);
    EXPECT_EQ(VT_EMPTY, pattern.vt());

    auto a = make<IRuleAction>(L"TolvoEmailComponent.RuleAction");
    ComPtr<IDispatch> recipients;
    EXPECT_HR(S_OK, a->get_Recipient(recipients.put()));
    EXPECT_TRUE(recipients.try_query<IABContactsCollection>());
    // Actions answer a null out pointer with E_INVALIDARG, whereas the rule's getters above answer
    // E_POINTER; the tests fix both codes.
    EXPECT_HR(E_INVALIDARG, a->get_Recipient(nullptr));
    EXPECT_HR(E_INVALIDARG, a->get_Body(nullptr));
    Bstr subject(L"x");
    a->get_Subject(subject.put());
    EXPECT_FALSE(subject);
}

// A pattern passed by reference (as a script passes a variable) is kept as its value.
TEST(RuleObjects, PatternByReferenceIsKeptAsItsValue) {
    auto f = make<IRuleFilter>(L"TolvoEmailComponent.RuleFilter");
    Variant inner(L"Invoice");
    VARIANT by_ref;
    VariantInit(&by_ref);
    // The outer VARIANT only points at inner and owns nothing, so it needs no VariantClear, but
    // inner must stay alive during put_Pattern.
    V_VT(&by_ref) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&by_ref) = inner.ptr();
    ASSERT_HR(S_OK, f->put_Pattern(by_ref));
    // Changing the variable after the call tells the two behaviours apart: a filter that had kept
    // the reference would now return "changed".
    inner = Variant(L"changed");
    Variant pattern;
    f->get_Pattern(pattern.put());
    ASSERT_EQ(VT_BSTR, pattern.vt());
    EXPECT_STREQ(L"Invoice", V_BSTR(&pattern.get()));
}

// Backups form a stack. The first holds "saved" with one filter, the second "renamed" with two;
// restoring returns the newer one first, then the older, and a third restore fails because each
// restore uses up its state.
TEST(RuleObjects, RestoreReturnsTheRuleToItsSavedState) {
    auto ann = contact(L"Ann");
    auto f = filter(Filter_mailSubject, FilterMatch_Contains, text(L"A"));
    auto r = rule(L"saved", Trigger_Incoming_Mail, RuleMatching_AnyOfFilters, {f},
                  {action(RuleAction_SendSMS, L"one", {ann.get()})});
    // The saved state must hold copies of the filters, because the next step changes the very
    // filter object that the rule was built with.
    ASSERT_HR(S_OK, r->BackupRule());
    // Changes after the backup: the saved copies do not follow them.
    f->put_Pattern(text(L"changed").get());
    r->put_Name(Bstr(L"renamed").get());
    r->put_Trigger(Trigger_Outgoing_Call);
    ComPtr<IFilterCollection> filters;
    ComPtr<IRuleActionCollection> actions;
    r->get_Filters(filters.put());
    r->get_Actions(actions.put());
    filters->Add(filter(Filter_mailBody, FilterMatch_Equal, text(L"B")).get());
    ASSERT_HR(S_OK, r->BackupRule());  // a second, newer state
    r->put_Name(Bstr(L"third").get());

    ASSERT_HR(S_OK, r->RestoreRule());
    Bstr name;
    r->get_Name(name.put());
    EXPECT_EQ(L"renamed", name.str());
    // filters was fetched before the restore and still shows the result, so restoring refills the
    // rule's collection and does not replace it.
    EXPECT_EQ(2, count_of(filters.get()));

    ASSERT_HR(S_OK, r->RestoreRule());
    r->get_Name(name.put());
    EXPECT_EQ(L"saved", name.str());
    TTriggerType trigger = Trigger_Unknown;
    TRuleMatchingType matching = RuleMatching_AllFilters;
    r->get_Trigger(&trigger);
    r->get_MatchingType(&matching);
    EXPECT_EQ(Trigger_Incoming_Mail, trigger);
    EXPECT_EQ(RuleMatching_AnyOfFilters, matching);
    // Exactly the saved filters and actions, not the saved ones after the live ones.
    ASSERT_EQ(1, count_of(filters.get()));
    ASSERT_EQ(1, count_of(actions.get()));
    ComPtr<IRuleFilter> restored;
    filters->get_Item(1, restored.put());
    // The restored filter is a copy, so a pointer to the original that a caller still holds no
    // longer reaches the rule.
    EXPECT_NE(f.get(), restored.get());
    Variant pattern;
    restored->get_Pattern(pattern.put());
    EXPECT_STREQ(L"A", V_BSTR(&pattern.get()));
    EXPECT_HR(E_FAIL, r->RestoreRule());
}

TEST(RuleObjects, ACopiedActionHasItsOwnRecipientsOfTheSameContacts) {
    auto ann = contact(L"Ann");
    auto bob = contact(L"Bob");
    auto r = rule(L"r", Trigger_Incoming_Call, RuleMatching_AllFilters, {},
                  {action(RuleAction_SendMessage, L"hi", {ann.get(), bob.get()})});
    // A backup followed at once by a restore puts the copied action into the rule, where its
    // contents can be examined.
    ASSERT_HR(S_OK, r->BackupRule());
    ASSERT_HR(S_OK, r->RestoreRule());
    ComPtr<IRuleActionCollection> actions;
    r->get_Actions(actions.put());
    ComPtr<IRuleAction> copy;
    actions->get_Item(1, copy.put());
    ComPtr<IDispatch> list;
    copy->get_Recipient(list.put());
    auto recipients = list.try_query<IABContactsCollection>();
    ASSERT_TRUE(recipients);
    long n = 0;
    recipients->get_Count(&n);
    ASSERT_EQ(2, n);
    ComPtr<IABContact> first;
    recipients->get_Item(1, first.put());
    // The copy goes no deeper than the list of recipients: the contacts in it are the same
    // objects, so editing Ann would show in both the original and the copied action.
    EXPECT_EQ(ann.get(), first.get());
    EXPECT_EQ(L"hi", body_of(copy.get()));
}

TEST(RuleObjects, TriggerInfoHoldsAnyObject) {
    auto t = make<ITriggerInfo>(L"TolvoEmailComponent.TriggerInfo");
    auto r = make<IRule>(L"TolvoEmailComponent.Rule");
    // Any object with an IDispatch is accepted as owner, here a rule; whether it is a contact
    // matters only when a filter looks at it.
    EXPECT_HR(S_OK, t->put_Owner(ComPtr<IDispatch>(r.get()).get()));
    ComPtr<IDispatch> owner, recipient;
    EXPECT_HR(S_OK, t->get_Owner(owner.put()));
    EXPECT_TRUE(owner);
    // A party that was never set is no error: the getter returns S_OK with a null pointer, so
    // callers must test the pointer as well as the result.
    EXPECT_HR(S_OK, t->get_Recipient(recipient.put()));
    EXPECT_FALSE(recipient);
    Bstr subject(L"x");
    EXPECT_HR(S_OK, t->get_Subject(subject.put()));
    EXPECT_FALSE(subject);
    EXPECT_HR(E_POINTER, t->get_Text(nullptr));
}

}  // namespace
