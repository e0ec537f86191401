// A soak of 10,000 selection changes over mixed items (mails, contacts, a list, a meeting
// request, a post), every analysis run through, with the process' working set and its GDI
// and USER handle counts before and after, which must stay flat (Selection/Soak). Run by
// scripts/run-benchmarks.sh only: it is too long for the test run.
#include <windows.h>
#include <psapi.h>

#include <benchmark/benchmark.h>

#include <vector>

#include "addin/contacts/bench/selection_fixture.h"

namespace {

using namespace selection_bench;

double working_set_kb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.WorkingSetSize) / 1024.0;
}

void BM_Soak(benchmark::State& state) {
    Selection& s = selection();
    if (!s.ready()) return state.SkipWithError("no e-mail component");
    const std::vector<LateObject> items = {
        s.item(L"inbox", L"Welcome to the team"), s.item(L"inbox", L"Quarterly figures"),
        s.item(L"contacts", L"Anna Berg"),        s.item(L"contacts", L"Bob Meyer"),
        s.item(L"inbox", L"Planning"),            s.item(L"contacts", L"Team"),
        s.item(L"inbox", L"A post")};
    for (const LateObject& item : items)
        if (!item) return state.SkipWithError("an item of the mix is missing");
    const long changes = static_cast<long>(state.range(0));
    // One round first, so that what is made once (the session's objects, the engine) is there.
    for (const LateObject& item : items) s.analyse(item);
    const HANDLE self = GetCurrentProcess();
    const double ws_before = working_set_kb();
    const double gdi_before = GetGuiResources(self, GR_GDIOBJECTS);
    const double user_before = GetGuiResources(self, GR_USEROBJECTS);
    for (auto _ : state)
        for (long i = 0; i < changes; ++i) s.analyse(items[static_cast<size_t>(i) % items.size()]);
    state.counters["ws_before_kb"] = ws_before;
    state.counters["ws_after_kb"] = working_set_kb();
    state.counters["gdi_before"] = gdi_before;
    state.counters["gdi_after"] = GetGuiResources(self, GR_GDIOBJECTS);
    state.counters["user_before"] = user_before;
    state.counters["user_after"] = GetGuiResources(self, GR_USEROBJECTS);
}
BENCHMARK(BM_Soak)->Name("Selection/Soak")->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
