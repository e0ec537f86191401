// The address-book fill as the add-in runs it, over the simulated Outlook with the real
// extended-MAPI stand-in, e-mail component and phone-number engine in this process:
// - Fill/Session: 10,000 contacts read through the session into an empty book (no cache);
// - Fill/Cache: 5,000 contacts from the cache file, the folder unchanged since it was written;
// - Startup/Session: the add-in's own share of its start-up (the session's first lock).
// Each fill reports the longest stretch between two yields to Outlook ("longest_ms"),
// the time the window cannot react.
#include <windows.h>
#include <ole2.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "addin/contacts/bench/bench_outlook.h"

namespace {

using kit::com::ComPtr;

// One simulated Outlook with `count` contacts in its Contacts folder.
class Outlook {
public:
    explicit Outlook(int count)
        : outlook_(L"ContactsBench" + std::to_wstring(count), [count](sim::outlook::Store& store) {
              const std::wstring folder = store.default_folder(sim::outlook::FolderRole::Contacts)->entry_id;
              for (int i = 0; i < count; ++i) {
                  const std::wstring n = std::to_wstring(100000 + i);
                  sim::outlook::ItemRecord c;
                  c.kind = sim::outlook::ItemKind::Contact;
                  c.set(L"FullName", sim::outlook::Value::of_text(L"First" + n + L" Last" + n));
                  c.set(L"FirstName", sim::outlook::Value::of_text(L"First" + n));
                  c.set(L"Email1Address", sim::outlook::Value::of_text(L"person" + n + L"@example.com"));
                  c.set(L"Email1AddressType", sim::outlook::Value::of_text(L"SMTP"));
                  c.set(L"BusinessTelephoneNumber", sim::outlook::Value::of_text(L"+49 30 " + n));
                  c.set(L"MobileTelephoneNumber", sim::outlook::Value::of_text(L"+49 170 " + n));
                  c.set(L"BusinessAddressCountry", sim::outlook::Value::of_text(L"Germany"));
                  c.set(L"RadioTelephoneNumber", sim::outlook::Value::of_text(L"user." + n));
                  c.set(L"LastModificationTime", sim::outlook::Value::of_date(39000.0 + i / 1440.0));
                  store.file_item(folder, c, L"bench" + n);
              }
          }) {
        outlook_.on_yield = [this] {
            const LARGE_INTEGER now = counter();
            longest_ = std::max(longest_, now.QuadPart - last_yield_.QuadPart);
            last_yield_ = now;
        };
    }

    bool ready() const { return outlook_.ready(); }

    // The next start: an empty address book and no watchers.
    void restart() {
        outlook_.watchers().Clear();
        outlook_.folders().Clear();
        ComPtr<IABContactsCollection> book;
        outlook_.tec()->get_ABContacts(book.put());
        book->RemoveAll();
        modRedemption::RDL_SetMyEmails(std::nullopt);
    }
    void remove_cache() { outlook_.remove_cache(); }
    long book_count() const {
        ComPtr<IABContactsCollection> book;
        outlook_.tec()->get_ABContacts(book.put());
        long n = 0;
        book->get_Count(&n);
        return n;
    }

    // The fill, timed between its yields.
    void fill(bool from_cache) {
        longest_ = 0;
        last_yield_ = counter();
        modContactListCache::subGetAllContacts(from_cache);
        const LARGE_INTEGER end = counter();
        longest_ = std::max(longest_, end.QuadPart - last_yield_.QuadPart);
    }
    double longest_ms() const { return 1000.0 * static_cast<double>(longest_) / frequency().QuadPart; }

private:
    static LARGE_INTEGER counter() {
        LARGE_INTEGER c;
        QueryPerformanceCounter(&c);
        return c;
    }
    static LARGE_INTEGER frequency() {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }

    contacts_bench::BenchOutlook outlook_;
    LONGLONG longest_ = 0;
    LARGE_INTEGER last_yield_{};
};

Outlook& outlook(int count) {
    static std::unique_ptr<Outlook> held;
    static int held_count = -1;
    if (held_count != count) {
        held.reset();
        held = std::make_unique<Outlook>(count);
        held_count = count;
    }
    return *held;
}

void BM_FillThroughSession(benchmark::State& state) {
    Outlook& o = outlook(static_cast<int>(state.range(0)));
    if (!o.ready()) return state.SkipWithError("no e-mail component");
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        o.restart();
        o.remove_cache();
        state.ResumeTiming();
        o.fill(false);
        longest = std::max(longest, o.longest_ms());
    }
    state.counters["contacts"] = static_cast<double>(o.book_count());
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_FillThroughSession)->Name("Fill/Session")->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FillFromCache(benchmark::State& state) {
    Outlook& o = outlook(static_cast<int>(state.range(0)));
    if (!o.ready()) return state.SkipWithError("no e-mail component");
    o.restart();
    o.remove_cache();
    o.fill(false);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        o.restart();
        state.ResumeTiming();
        o.fill(true);
        longest = std::max(longest, o.longest_ms());
    }
    state.counters["contacts"] = static_cast<double>(o.book_count());
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_FillFromCache)->Name("Fill/Cache")->Arg(5000)->Unit(benchmark::kMillisecond);

// What the add-in's start-up spends in the contacts code: the session's first lock (the
// fill itself runs later, on the timer form's first tick).
void BM_StartupSession(benchmark::State& state) {
    Outlook& o = outlook(5000);
    if (!o.ready()) return state.SkipWithError("no e-mail component");
    modRedemption::RDL_Close();  // as before the add-in's start-up
    for (auto _ : state) {
        modRedemption::RDL_Init();
        modRedemption::RDL_Open();
        state.PauseTiming();
        modRedemption::RDL_Close();
        state.ResumeTiming();
    }
    modRedemption::RDL_Open();
}
BENCHMARK(BM_StartupSession)->Name("Startup/Session")->Unit(benchmark::kMillisecond);

}  // namespace
