// The combo control's speed at 5,000 friends, through the real control in the kit's
// container on a real window, against the simulated client in its own process (a fixture
// of 5,000 friends written for the run): filling the combo box (a Filter put, which refills
// it), a SortBy put (the sort and the refill), and one presence update from the client's
// notification to the event that follows the icon refresh (the contact found through the
// handle index).
#include <windows.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "contactsx/bench/friends_fixture.h"
#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/bstr.h"
#include "sim/client/testing/client_process.h"

namespace {

using TCX::testing::ListHost;

constexpr int kFriends = 5000;
constexpr DISPID kUserStatusChanged = 5;

std::wstring WriteFixture() { return TCX::bench::WriteFriendsFixture(L"tcx-combo-bench", kFriends); }

// One client, one window and one loaded combo for every benchmark of the run.
struct Bench {
    Bench() : fixture(WriteFixture()), client(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe", fixture) {
        ready = client.Start(L" /noannounce", 20000);
        if (!ready) return;
        site = host.PlaceControl(L"TCX.TCComboCtrl.1", L"Combo", {10, 10, 310, 32});
        ready = site != nullptr;
        if (ready) combo = ListHost::ComboBox(site);
    }
    ~Bench() { DeleteFileW(fixture.c_str()); }

    // The controls live in this thread's single-threaded apartment.
    struct Ole {
        Ole() { OleInitialize(nullptr); }
    } ole;
    std::wstring fixture;
    tolvo::testing::ClientProcess client;
    ListHost host{L"combo control benchmark", {0, 0, 400, 300}};
    kit::controls::CControlSite* site = nullptr;
    HWND combo = nullptr;
    bool ready = false;
    bool loaded = false;
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

int ItemCount(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); }

// The bench, with its combo loaded once.
Bench* Loaded(benchmark::State& state) {
    Bench& bench = TheBench();
    if (!bench.ready) {
        state.SkipWithError("the client or the combo did not come up");
        return nullptr;
    }
    if (!bench.loaded) bench.loaded = bench.host.AttachAndLoadCombo(bench.site, 60000);
    if (!bench.loaded || ItemCount(bench.combo) != kFriends) {
        state.SkipWithError("the friends did not load");
        return nullptr;
    }
    return &bench;
}

void BM_ComboFill(benchmark::State& state) {
    Bench* bench = Loaded(state);
    if (!bench) return;
    auto control = ListHost::ComboControl(bench->site);
    const kit::com::Bstr filters[] = {kit::com::Bstr(L"[HANDLE] != \"^nobody$\""), kit::com::Bstr(L"")};
    size_t next = 0;
    for (auto _ : state) {
        control->put_Filter(filters[next].get());
        next = 1 - next;
    }
    if (ItemCount(bench->combo) != kFriends) state.SkipWithError("wrong number of items");
    state.SetLabel("5000 items filled over the six columns' filter test; target <= 400 ms");
}
BENCHMARK(BM_ComboFill)->Unit(benchmark::kMillisecond);

void BM_ComboSortBy(benchmark::State& state) {
    Bench* bench = Loaded(state);
    if (!bench) return;
    auto control = ListHost::ComboControl(bench->site);
    short next = 1;
    for (auto _ : state) {
        control->put_SortBy(next);
        next = static_cast<short>(next == 1 ? 0 : 1);
    }
    if (ItemCount(bench->combo) != kFriends) state.SkipWithError("wrong number of items");
    state.SetLabel("SortBy put: names and status in turn, sorted and refilled, 5000 items; target <= 150 ms");
}
BENCHMARK(BM_ComboSortBy)->Unit(benchmark::kMillisecond);

void BM_ComboPresenceUpdate(benchmark::State& state) {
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
    state.SetLabel("client notification to event (icon refresh), 5000 items; target <= 2 ms");
}
BENCHMARK(BM_ComboPresenceUpdate)->Unit(benchmark::kMillisecond)->UseManualTime();

// What of the presence update is the test channel's round trip to the client, which the
// control has no part in: a command that changes nothing.
void BM_ClientRoundTrip(benchmark::State& state) {
    Bench* bench = Loaded(state);
    if (!bench) return;
    for (auto _ : state) {
        if (!bench->client.Sim(L"GET STATE USERSTATUS")) state.SkipWithError("the client did not answer");
    }
    state.SetLabel("the test channel alone: subtract from the presence update");
}
BENCHMARK(BM_ClientRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
