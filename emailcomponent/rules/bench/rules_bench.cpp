// The rules' speed as the add-in uses them: for every mail, call and chat event it loads
// the rules (ITEC::LoadRules) and matches them (ITEC::MatchRules). Measured for 10, 100
// and 1,000 stored rules against one received e-mail; the rules are spread over the
// trigger types, each with a sender and a subject filter and an action with a recipient.
// "LoadAndMatch" is the add-in's sequence; "ReadAndMatch" makes every load read the
// registry (a value of the stored rules is written before each), for comparison.
#include <windows.h>
#include <ole2.h>

#include <benchmark/benchmark.h>

#include <string>

#include "TolvoEmailComponent.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

class Com {
public:
    Com() { OleInitialize(nullptr); }
    ~Com() { OleUninitialize(); }
};

const wchar_t kHost[] = L"RulesBench";

ITEC* main_object() {
    static Com com;
    static ComPtr<ITEC> tec = [] {
        ComPtr<ITEC> t;
        kit::com::create_instance(L"TolvoEmailComponent.TEC", t);
        if (t) t->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(kHost).get(), Bstr(L"").get());
        return t;
    }();
    return tec.get();
}

template <class I>
ComPtr<I> make(const wchar_t* prog_id) {
    ComPtr<I> object;
    kit::com::create_instance(prog_id, object);
    return object;
}

ComPtr<IABContact> person(int i) {
    auto c = make<IABContact>(L"TolvoEmailComponent.ABContact");
    c->put_FullName(Bstr(L"Person " + std::to_wstring(i)).get());
    c->put_TolvoName(Bstr(L"tolvo:person." + std::to_wstring(i)).get());
    return c;
}

// Stores count rules for the benchmark's host (once per count).
void store_rules(ITEC* tec, int count) {
    static int stored = -1;
    if (stored == count) return;
    ComPtr<IRuleCollection> rules;
    tec->get_Rules(rules.put());
    rules->RemoveAll();
    for (int i = 0; i < count; ++i) {
        auto rule = make<IRule>(L"TolvoEmailComponent.Rule");
        rule->put_Name(Bstr(L"Rule " + std::to_wstring(i)).get());
        rule->put_Trigger(static_cast<TTriggerType>(i % 6));
        ComPtr<IFilterCollection> filters;
        ComPtr<IRuleActionCollection> actions;
        rule->get_Filters(filters.put());
        rule->get_Actions(actions.put());
        auto sender = make<IRuleFilter>(L"TolvoEmailComponent.RuleFilter");
        sender->put_Type(Filter_mailSender);
        sender->put_Match(FilterMatch_Equal);
        sender->put_Pattern(kit::com::Variant(static_cast<IDispatch*>(person(i % 50).get())).get());
        filters->Add(sender.get());
        auto subject = make<IRuleFilter>(L"TolvoEmailComponent.RuleFilter");
        subject->put_Type(Filter_mailSubject);
        subject->put_Match(FilterMatch_Contains);
        subject->put_Pattern(kit::com::Variant(L"Invoice").get());
        filters->Add(subject.get());
        auto action = make<IRuleAction>(L"TolvoEmailComponent.RuleAction");
        action->put_Type(RuleAction_SendSMS);
        action->put_Body(Bstr(L"A mail from a customer arrived.").get());
        ComPtr<IDispatch> recipients;
        action->get_Recipient(recipients.put());
        recipients.try_query<IABContactsCollection>()->Add(person(1000 + i).get());
        actions->Add(action.get());
        rules->Add(rule.get());
    }
    tec->SaveRules();
    stored = count;
}

ComPtr<ITriggerInfo> received_mail() {
    auto t = make<ITriggerInfo>(L"TolvoEmailComponent.TriggerInfo");
    t->put_Type(Trigger_Incoming_Mail);
    t->put_Owner(person(3).get());
    t->put_Subject(Bstr(L"Invoice 2026-117").get());
    t->put_Text(Bstr(L"Please find the invoice attached.").get());
    return t;
}

void run(benchmark::State& state, bool touch_store) {
    ITEC* tec = main_object();
    if (!tec) {
        state.SkipWithError("no main object");
        return;
    }
    store_rules(tec, static_cast<int>(state.range(0)));
    auto event = received_mail();
    kit::com::ComPtr<IOptions> options;
    tec->get_Options(options.put());
    Bstr key;
    options->get_RegKey(key.put());
    HKEY rules_key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, (key.str() + L"\\Rules").c_str(), 0, KEY_SET_VALUE, &rules_key);
    // The first load after the rules were stored reads them; the add-in's steady state is
    // what follows.
    tec->LoadRules();
    long matched = 0;
    DWORD tick = 0;
    for (auto _ : state) {
        if (touch_store) {
            ++tick;
            RegSetValueExW(rules_key, L"BenchTick", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&tick), sizeof tick);
        }
        tec->LoadRules();
        ComPtr<IRuleActionCollection> actions;
        if (FAILED(tec->MatchRules(event.get(), actions.put())) || !actions) {
            state.SkipWithError("MatchRules failed");
            break;
        }
        actions->get_Count(&matched);
    }
    if (rules_key) RegCloseKey(rules_key);
    state.counters["actions"] = static_cast<double>(matched);
}

void LoadAndMatch(benchmark::State& state) { run(state, false); }
void ReadAndMatch(benchmark::State& state) { run(state, true); }

BENCHMARK(LoadAndMatch)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadAndMatch)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
