// The list control's speed at 5,000 friends, through the real control in the kit's
// container on a real window, against the simulated client in its own process (a fixture
// of 5,000 friends written for the run): the contact load from TolvoAttach to
// OnLoadingFinished (the client's reply, the fill and the sort included), a Filter refill,
// a header sort, and one presence update from the client's notification to the event that
// follows the cell refresh and the re-sort.
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "contactsx/bench/friends_fixture.h"
#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/bstr.h"
#include "sim/client/testing/client_process.h"

namespace {

using TCX::testing::ListHost;

constexpr int kFriends = 5000;
constexpr DISPID kUserStatusChanged = 9;

std::wstring WriteFixture() { return TCX::bench::WriteFriendsFixture(L"tcx-bench", kFriends); }

// One client, one window and one loaded list for every benchmark of the run.
struct Bench {
    Bench() : fixture(WriteFixture()), client(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe", fixture) {
        ready = client.Start(L" /noannounce", 20000);
        if (!ready) return;
        site = host.Place(L"List", {0, 0, 760, 560});
        ready = site != nullptr;
        if (ready) list = ListHost::ListView(site);
    }
    ~Bench() { DeleteFileW(fixture.c_str()); }

    // The controls live in this thread's single-threaded apartment.
    struct Ole {
        Ole() { OleInitialize(nullptr); }
    } ole;
    std::wstring fixture;
    tolvo::testing::ClientProcess client;
    ListHost host{L"list control benchmark", {0, 0, 800, 600}};
    kit::controls::CControlSite* site = nullptr;
    HWND list = nullptr;
    bool ready = false;
    bool loaded = false;
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

// The bench, with its list loaded once.
Bench* Loaded(benchmark::State& state) {
    Bench& bench = TheBench();
    if (!bench.ready) {
        state.SkipWithError("the client or the list did not come up");
        return nullptr;
    }
    if (!bench.loaded) bench.loaded = bench.host.AttachAndLoad(bench.site, 60000);
    if (!bench.loaded || ListView_GetItemCount(bench.list) != kFriends) {
        state.SkipWithError("the friends did not load");
        return nullptr;
    }
    return &bench;
}

void BM_ListContactLoad(benchmark::State& state) {
    Bench* bench = Loaded(state);
    if (!bench) return;
    for (auto _ : state) {
        if (!bench->host.AttachAndLoad(bench->site, 60000)) state.SkipWithError("no OnLoadingFinished");
    }
    if (ListView_GetItemCount(bench->list) != kFriends) state.SkipWithError("wrong number of rows");
    state.SetLabel("TolvoAttach to OnLoadingFinished, 5000 friends; target <= 400 ms");
}
BENCHMARK(BM_ListContactLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListFilterRefill(benchmark::State& state) {
    Bench* bench = Loaded(state);
    if (!bench) return;
    auto control = ListHost::List(bench->site);
    const kit::com::Bstr filters[] = {kit::com::Bstr(L"[HANDLE] != \"^nobody$\""), kit::com::Bstr(L"")};
    size_t next = 0;
    for (auto _ : state) {
        control->put_Filter(filters[next].get());
        next = 1 - next;
    }
    if (ListView_GetItemCount(bench->list) != kFriends) state.SkipWithError("wrong number of rows");
    state.SetLabel("5000 rows filled and sorted; target <= 400 ms");
}
BENCHMARK(BM_ListFilterRefill)->Unit(benchmark::kMillisecond);

void BM_ListSortByColumn(benchmark::State& state) {
    Bench* bench = Loaded(state);
    if (!bench) return;
    auto control = ListHost::List(bench->site);
    short next = 0;
    for (auto _ : state) {
        control->put_SortByColumn(next);
        next = static_cast<short>(2 - next);
    }
    control->put_SortByColumn(0);
    state.SetLabel("SortByColumn put: status and FULLNAME in turn, 5000 rows (the sort within the refill)");
}
BENCHMARK(BM_ListSortByColumn)->Unit(benchmark::kMillisecond);

void BM_ListHeaderSort(benchmark::State& state) {
    Bench* bench = Loaded(state);
    if (!bench) return;
    HWND header = ListView_GetHeader(bench->list);
    RECT item{};
    Header_GetItemRect(header, 2, &item);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    for (auto _ : state) {
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
    }
    state.SetLabel("a click on the FULLNAME heading, 5000 rows; target <= 100 ms");
}
BENCHMARK(BM_ListHeaderSort)->Unit(benchmark::kMillisecond);

void BM_ListPresenceUpdate(benchmark::State& state) {
    Bench* bench = Loaded(state);
    if (!bench) return;
    int next = 0;
    for (auto _ : state) {
        const size_t before = bench->host.Count(kUserStatusChanged);
        const std::wstring command = L"USER friend." + std::to_wstring(next * 37 % kFriends) + L" ONLINESTATUS " +
                                     TCX::bench::kStatuses[(next + 1) % 5];
        ++next;
        const auto start = std::chrono::steady_clock::now();
        if (!bench->client.Sim(command)) state.SkipWithError("the client did not answer");
        if (!TCX::testing::PumpUntil([&] { return bench->host.Count(kUserStatusChanged) > before; }, 10000))
            state.SkipWithError("no OnUserOnlineStatusChanged");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel("client notification to event (cell refresh and re-sort), 5000 rows; target <= 30 ms");
}
BENCHMARK(BM_ListPresenceUpdate)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
