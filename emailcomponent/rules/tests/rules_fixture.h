// What the rules' COM tests share: the main object initialised for a host of the test's
// own (its options key removed afterwards), and rule objects made by ProgID as a rules
// editor and the add-in make them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"
#include "kit/testing/hresult.h"

namespace tec::rules::testing {

template <class I>
kit::com::ComPtr<I> make(const wchar_t* prog_id) {
    kit::com::ComPtr<I> object;
    // EXPECT_ and not ASSERT_, because the ASSERT_ forms return without a value and can't stand in
    // a function that has a result. A failed creation is recorded and the pointer is returned as
    // it is.
    EXPECT_HR(S_OK, kit::com::create_instance(prog_id, object));
    return object;
}

// A null name isn't put, so the new contact keeps what it started with; an empty string is put
// like other text.
inline kit::com::ComPtr<IABContact> contact(const wchar_t* full_name, const wchar_t* tolvo_name = nullptr) {
    auto c = make<IABContact>(L"TolvoEmailComponent.ABContact");
    if (full_name) c->put_FullName(kit::com::Bstr(full_name).get());
    if (tolvo_name) c->put_TolvoName(kit::com::Bstr(tolvo_name).get());
    return c;
}

inline kit::com::ComPtr<IRuleFilter> filter(TFilterType type, TFilterMatchType match,
                                            const kit::com::Variant& pattern) {
    auto f = make<IRuleFilter>(L"TolvoEmailComponent.RuleFilter");
    f->put_Type(type);
    f->put_Match(match);
    f->put_Pattern(pattern.get());
    return f;
}

inline kit::com::Variant text(const wchar_t* t) { return kit::com::Variant(t); }
// The cast makes the pattern an object and not a text; the registry tests read such a pattern back
// as VT_DISPATCH.
inline kit::com::Variant person(IABContact* c) { return kit::com::Variant(static_cast<IDispatch*>(c)); }

// The recipients go into the list that the action itself hands out through get_Recipient, so
// nothing is put back afterwards. They are plain pointers that stay the caller's: a temporary such
// as contact(L"Ann").get() lives until the calling expression ends, which covers this call.
inline kit::com::ComPtr<IRuleAction> action(TRuleActionType type, const wchar_t* body,
                                            std::vector<IABContact*> recipients = {}) {
    auto a = make<IRuleAction>(L"TolvoEmailComponent.RuleAction");
    a->put_Type(type);
    a->put_Body(kit::com::Bstr(body).get());
    kit::com::ComPtr<IDispatch> list;
    a->get_Recipient(list.put());
    auto contacts = list.try_query<IABContactsCollection>();
    for (IABContact* c : recipients) contacts->Add(c);
    return a;
}

inline kit::com::ComPtr<IRule> rule(const wchar_t* name, TTriggerType trigger, TRuleMatchingType matching,
                                    std::vector<kit::com::ComPtr<IRuleFilter>> filters,
                                    std::vector<kit::com::ComPtr<IRuleAction>> actions) {
    auto r = make<IRule>(L"TolvoEmailComponent.Rule");
    if (name) r->put_Name(kit::com::Bstr(name).get());
    r->put_Trigger(trigger);
    r->put_MatchingType(matching);
    // Like the recipients of an action, filters and actions are added to the rule's own
    // collections, in the order given.
    kit::com::ComPtr<IFilterCollection> fs;
    kit::com::ComPtr<IRuleActionCollection> as;
    r->get_Filters(fs.put());
    r->get_Actions(as.put());
    for (auto& f : filters) fs->Add(f.get());
    for (auto& a : actions) as->Add(a.get());
    return r;
}

inline kit::com::ComPtr<ITriggerInfo> trigger(TTriggerType type, IABContact* owner = nullptr,
                                              IABContact* recipient = nullptr, const wchar_t* subject = nullptr,
                                              const wchar_t* body = nullptr) {
    auto t = make<ITriggerInfo>(L"TolvoEmailComponent.TriggerInfo");
    t->put_Type(type);
    // Owner and recipient are put even when null, but a null subject or body is skipped, so a
    // caller can choose between a text that was never put and an empty one.
    t->put_Owner(owner);
    t->put_Recipient(recipient);
    if (subject) t->put_Subject(kit::com::Bstr(subject).get());
    if (body) t->put_Text(kit::com::Bstr(body).get());
    return t;
}

inline std::wstring body_of(IRuleAction* a) {
    kit::com::Bstr b;
    a->get_Body(b.put());
    return b.str();
}

// The bodies of a matching's actions, in order, joined by "|".
inline std::wstring bodies(IRuleActionCollection* actions) {
    std::wstring all;
    long count = 0;
    actions->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        kit::com::ComPtr<IRuleAction> a;
        actions->get_Item(i, a.put());
        // The separator depends on the text so far and not on the index, so empty bodies at the
        // front leave no trace: "" then "a" gives "a", while "a" then "" gives "a|".
        if (!all.empty()) all += L"|";
        all += body_of(a.get());
    }
    return all;
}

class TecRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tec = tec::testing::CreateTec();
        ASSERT_TRUE(tec);
        host = tec::testing::UniqueHostName(L"RulesTest");
        ASSERT_HR(S_OK, tec->Initialize(kit::com::Bstr(L"Tolvo Toolbar for Outlook").get(), kit::com::Bstr(host).get(),
                                        kit::com::Bstr(L"2.0.0.0").get()));
        // The collection is fetched once, after Initialize, and the tests keep using this same
        // pointer across loads and saves.
        ASSERT_HR(S_OK, tec->get_Rules(rules.put()));
    }
    // GoogleTest also runs this after a fatal failure in SetUp, hence the null check. The rules
    // are released before the main object is disconnected, and the host's key goes last.
    void TearDown() override {
        rules = nullptr;
        if (tec) tec->Disconnect();
        tec::testing::DeleteHostKey(host);
    }

    std::wstring match(ITriggerInfo* t) {
        kit::com::ComPtr<IRuleActionCollection> result;
        EXPECT_HR(S_OK, tec->MatchRules(t, result.put()));
        return result ? bodies(result.get()) : L"<none>";
    }

    kit::com::ComPtr<ITEC> tec;
    std::wstring host;
    kit::com::ComPtr<IRuleCollection> rules;
};

}  // namespace tec::rules::testing
