// The user's rules as the add-in runs them: a rules editor stores two rules (an SMS for
// Alice's invoices, a chat message when Bob calls), the add-in loads them before each
// event and matches them against a received e-mail and an incoming call.
#include "demo/rules_demo.h"

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"
#include "kit/win/registry.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// The creation result is dropped, so the returned pointer is the one sign of failure a caller
// gets: it starts empty and is filled by create_instance.
template <class I>
ComPtr<I> make(const wchar_t* prog_id) {
    ComPtr<I> object;
    kit::com::create_instance(prog_id, object);
    return object;
}

// Builds a complete rule with one condition and one action. The filter and action collections are
// fetched from the rule and filled through Add, without being put back, so the rule must hand out
// its own collections here. A rule object that cannot be created comes back as an empty pointer
// before anything is set on it.
ComPtr<IRule> make_rule(const wchar_t* name, TTriggerType trigger, TFilterType type, TFilterMatchType match,
                        const kit::com::Variant& pattern, TRuleActionType action_type, const wchar_t* body,
                        IABContact* recipient) {
    auto rule = make<IRule>(L"TolvoEmailComponent.Rule");
    if (!rule) return rule;
    rule->put_Name(Bstr(name).get());
    rule->put_Trigger(trigger);
    // With all filters required, each condition added later narrows the rule; show_rules relies on
    // this when it adds the sender condition to the SMS rule.
    rule->put_MatchingType(RuleMatching_AllFilters);
    ComPtr<IFilterCollection> filters;
    ComPtr<IRuleActionCollection> actions;
    rule->get_Filters(filters.put());
    rule->get_Actions(actions.put());
    auto filter = make<IRuleFilter>(L"TolvoEmailComponent.RuleFilter");
    filter->put_Type(type);
    filter->put_Match(match);
    filter->put_Pattern(pattern.get());
    filters->Add(filter.get());
    auto action = make<IRuleAction>(L"TolvoEmailComponent.RuleAction");
    action->put_Type(action_type);
    action->put_Body(Bstr(body).get());
    // The recipient property is typed as IDispatch, so the contacts collection has to be queried
    // from it. When the query fails, the contact is not added and the rule is still returned.
    ComPtr<IDispatch> list;
    action->get_Recipient(list.put());
    if (auto recipients = list.try_query<IABContactsCollection>()) recipients->Add(recipient);
    actions->Add(action.get());
    return rule;
}

// Reads one text property chosen by a member pointer. The COM calling convention is part of the
// pointer's type and must stay there, because on 32-bit x86 it differs from the default for member
// functions.
std::wstring text_of(IRuleAction* action, HRESULT (STDMETHODCALLTYPE IRuleAction::*get)(BSTR*)) {
    Bstr text;
    (action->*get)(text.put());
    return text.str();
}

}  // namespace

void show_rules(ITEC* tec, const std::function<void(const std::wstring&)>& print) {
    print(L"");
    print(L"== The rules ==");
    ComPtr<IABContactsCollection> book;
    ComPtr<IRuleCollection> rules;
    ComPtr<IABContact> alice, bob;
    // The tests run left to right and stop at the first failure, so the two lookups are made only
    // once the book has been obtained. The extra null tests catch a lookup that reports success
    // without giving a contact.
    if (FAILED(tec->get_ABContacts(book.put())) || FAILED(tec->get_Rules(rules.put())) ||
        FAILED(book->FindByTolvoName(Bstr(L"tolvo:alice.smith").get(), alice.put())) || !alice ||
        FAILED(book->FindByName(Bstr(L"Bob Jones").get(), bob.put())) || !bob) {
        print(L"no rules or no contacts to make them with");
        return;
    }
    auto sms = make_rule(L"SMS to Bob for Alice's invoices", Trigger_Incoming_Mail, Filter_mailSubject,
                         FilterMatch_Contains, kit::com::Variant(L"Invoice"), RuleAction_SendSMS,
                         L"Alice sent an invoice.", bob.get());
    // A second condition on the same rule: the mail must come from Alice.
    ComPtr<IFilterCollection> filters;
    sms->get_Filters(filters.put());
    auto sender = make<IRuleFilter>(L"TolvoEmailComponent.RuleFilter");
    sender->put_Type(Filter_mailSender);
    sender->put_Match(FilterMatch_Equal);
    // A sender condition is compared with a contact object, passed as IDispatch, whereas the
    // subject condition above takes a text as its pattern.
    sender->put_Pattern(kit::com::Variant(static_cast<IDispatch*>(alice.get())).get());
    filters->Add(sender.get());
    auto chat = make_rule(L"Chat to Alice when Bob calls", Trigger_Incoming_Call, Filter_Caller, FilterMatch_Equal,
                          kit::com::Variant(static_cast<IDispatch*>(bob.get())), RuleAction_SendMessage,
                          L"Bob is calling me.", alice.get());
    // Rules already in the collection are dropped first, so the save starts from these two alone.
    rules->RemoveAll();
    rules->Add(sms.get());
    rules->Add(chat.get());
    HRESULT hr = tec->SaveRules();
    ComPtr<IOptions> options;
    tec->get_Options(options.put());
    Bstr key;
    options->get_RegKey(key.put());
    // The count is read straight from the registry instead of from the component, so it shows what
    // the save left there. A key that does not open or a value that is missing prints as 0.
    const auto stored = kit::win::open_key(HKEY_CURRENT_USER, key.str() + L"\\Rules");
    print(L"SaveRules: " + std::to_wstring(hr) + L"; HKCU\\" + key.str() + L"\\Rules holds " +
          std::to_wstring(stored ? kit::win::get_dword(stored.get(), L"").value_or(0) : 0) + L" rules");

    // The collection is emptied in memory before the load, so the rules counted below come from
    // the store and are not leftovers of the two added above.
    rules->RemoveAll();
    hr = tec->LoadRules();
    long count = 0;
    rules->get_Count(&count);
    print(L"LoadRules: " + std::to_wstring(hr) + L"; " + std::to_wstring(count) + L" rules loaded:");
    // These collections count from 1, so the loop includes count itself; with two rules it asks
    // for items 1 and 2.
    for (long i = 1; i <= count; ++i) {
        ComPtr<IRule> rule;
        Bstr name;
        rules->get_Item(i, rule.put());
        rule->get_Name(name.put());
        ComPtr<IFilterCollection> loaded;
        long conditions = 0;
        rule->get_Filters(loaded.put());
        loaded->get_Count(&conditions);
        print(L"   " + name.str() + L" (" + std::to_wstring(conditions) + L" conditions)");
    }

    // The first mail fits both conditions of the SMS rule. The second fits the subject condition
    // but has Bob as its sender, which tests that both are required. The call fits the chat rule
    // and has no subject.
    struct Event {
        const wchar_t* what;
        TTriggerType type;
        IABContact* owner;
        const wchar_t* subject;
    } events[] = {
        {L"e-mail from Alice Smith, subject \"Invoice 2026-117\"", Trigger_Incoming_Mail, alice.get(),
         L"Invoice 2026-117"},
        {L"e-mail from Bob Jones, subject \"Invoice 2026-118\"", Trigger_Incoming_Mail, bob.get(), L"Invoice 2026-118"},
        {L"incoming call from Bob Jones", Trigger_Incoming_Call, bob.get(), nullptr},
    };
    // Indexed by the numeric value of TRuleActionType, so the order of the texts must follow that
    // enum. The print below sends values outside 0 to 3 to the first entry.
    static const wchar_t* const kActionNames[] = {L"an unknown action", L"a chat message", L"an SMS", L"an e-mail"};
    for (const Event& e : events) {
        auto trigger = make<ITriggerInfo>(L"TolvoEmailComponent.TriggerInfo");
        trigger->put_Type(e.type);
        trigger->put_Owner(e.owner);
        if (e.subject) trigger->put_Subject(Bstr(e.subject).get());
        tec->LoadRules();
        ComPtr<IRuleActionCollection> actions;
        hr = tec->MatchRules(trigger.get(), actions.put());
        // Stays 0 when no collection is handed back, so the loop below does not touch a null
        // pointer.
        long matched = 0;
        if (actions) actions->get_Count(&matched);
        print(std::wstring(L"MatchRules(") + e.what + L"): " + std::to_wstring(matched) + L" action(s)");
        for (long i = 1; i <= matched; ++i) {
            ComPtr<IRuleAction> action;
            actions->get_Item(i, action.put());
            TRuleActionType type = RuleAction_Unknown;
            action->get_Type(&type);
            ComPtr<IDispatch> list;
            action->get_Recipient(list.put());
            ComPtr<IABContact> to;
            // Just the first recipient is shown, which is enough because make_rule adds one
            // contact per action. Without a recipient the name prints as empty text.
            if (auto recipients = list.try_query<IABContactsCollection>()) recipients->get_Item(1, to.put());
            Bstr name;
            if (to) to->get_FullName(name.put());
            print(std::wstring(L"   send ") + kActionNames[type >= 0 && type <= 3 ? type : 0] + L" to " + name.str() +
                  L": \"" + text_of(action.get(), &IRuleAction::get_Body) + L"\"");
        }
    }
}
