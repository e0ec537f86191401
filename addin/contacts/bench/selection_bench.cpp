// The add-in's own work from a selection change to the filled toolbar, for the big mail
// (Selection/BigMail); the toolbar's drawing is not part of it. The time of an analysis
// includes the outside programs' work on the body (the extended-MAPI library's read, the
// phone-number engine's parse); each iteration also measures those on their own, so the
// counters give the add-in's own share beside the total.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "addin/contacts/bench/selection_fixture.h"

namespace {

using namespace selection_bench;

void BM_BigMail(benchmark::State& state) {
    Selection& s = selection();
    if (!s.ready()) return state.SkipWithError("no e-mail component");
    const LateObject mail = s.item(L"inbox", L"Big figures");
    if (!mail) return state.SkipWithError("no big mail");
    addin::contacts::AnalysisResults last;
    double total_ms = 0, read_ms = 0, parse_ms = 0;
    for (auto _ : state) {
        std::vector<double> steps;
        last = s.analyse(mail, &steps);
        state.PauseTiming();
        for (double step : steps) total_ms += step;
        const Selection::OutsideShare share = s.outside_share(mail);
        read_ms += share.body_read_ms;
        parse_ms += share.engine_parse_ms;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["total_ms"] = total_ms / n;
    state.counters["mapi_read_ms"] = read_ms / n;
    state.counters["engine_parse_ms"] = parse_ms / n;
    state.counters["own_ms"] = (total_ms - read_ms - parse_ms) / n;
    state.counters["recipients"] = static_cast<double>(last.recipient_count);
    state.counters["attachments"] = static_cast<double>(last.attachment_count);
    state.counters["body_numbers"] = last.body_numbers ? 1 : 0;
    state.counters["finished"] = last.finished ? 1 : 0;
    // Where the time goes: the steps of one more analysis (1, 2, 3, 5, 6, 7, finishing).
    std::vector<double> steps;
    s.analyse(mail, &steps);
    for (size_t i = 0; i < steps.size(); ++i) state.counters["tick" + std::to_string(i + 1) + "_ms"] = steps[i];
}
BENCHMARK(BM_BigMail)->Name("Selection/BigMail")->Unit(benchmark::kMillisecond);

}  // namespace
