// A soak of 10,000 selection changes over mixed items (mails, contacts, a list, a meeting
// request, a post), each one run through the toolbar controller of an explorer as its
// selection timer and step timer would run it, without their delays. The explorer is a
// real window with its command bars drawn as the host draws them (toolbars, faces,
// popups), so the bar's families are built, filled and emptied on windows. The process'
// working set and its GDI and USER handle counts before and after must stay flat
// (Selection/Soak). Run by scripts/run-benchmarks.sh only: it is too long for the test run.
#include <windows.h>
#include <psapi.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "addin/contacts/bench/selection_fixture.h"
#include "addin/core/timer_control.h"
#include "addin/core/timer_form.h"
#include "addin/toolbars/analysis_binding.h"
#include "addin/toolbars/button_pictures.h"
#include "addin/toolbars/office_commandbar.h"
#include "addin/toolbars/toolbar.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "sim/outlook/host/frame_window.h"
#include "sim/outlook/model/driver.h"
#include "sim/outlook/model/explorer.h"

namespace {

using namespace selection_bench;
using addin::toolbars::cToolbar;

constexpr wchar_t kPlacementKey[] = L"Software\\Tolvo\\Benchmarks\\SelectionSoak";

double working_set_kb() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.WorkingSetSize) / 1024.0;
}

// The process' GDI objects, and its windows and menus (its USER objects). Windows counts
// them (GetGuiResources); Wine answers 0 there whatever the process holds, so there they
// are counted slot by slot in its handle tables, where a handle made of a slot's index
// alone names the object in that slot.
double gdi_objects() {
    if (const DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return n;
    long count = 0;
    for (UINT_PTR slot = 1; slot < 0x10000; ++slot)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot))) ++count;
    return count;
}

double user_objects() {
    if (const DWORD n = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) return n;
    constexpr UINT_PTR kFirstUserHandle = 0x20, kLastUserHandle = 0xFFEF;
    const DWORD self = GetCurrentProcessId();
    long count = 0;
    for (UINT_PTR slot = kFirstUserHandle; slot <= kLastUserHandle; slot += 2) {
        const HWND window = reinterpret_cast<HWND>(slot);
        DWORD owner = 0;
        if (IsWindow(window)) {
            GetWindowThreadProcessId(window, &owner);
            if (owner == self) ++count;
        } else if (IsMenu(reinterpret_cast<HMENU>(slot))) {
            ++count;
        }
    }
    return count;
}

// Runs what is queued for this thread (the frames redraw their bars on a posted message).
void run_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The host's side of the windows: a frame for every window the object model opens, whose
// bars are drawn again when they change; the frames go with the host. Clicks and
// drop-downs are not part of the soak.
class WindowedHost : public sim::outlook::HostHooks, public sim::outlook::host::FrameOwner {
public:
    explicit WindowedHost(sim::outlook::CApplication& app) : app_(app) { app_.set_hooks(this); }
    ~WindowedHost() {
        app_.set_hooks(nullptr);
        frames_.clear();
    }
    WindowedHost(const WindowedHost&) = delete;
    WindowedHost& operator=(const WindowedHost&) = delete;

    void window_opened(sim::outlook::CWindow& window) override {
        auto& frame = frames_[&window];
        if (!frame) frame = std::make_unique<sim::outlook::host::FrameWindow>(*this, window);
        ShowWindow(frame->handle(), SW_SHOWNOACTIVATE);
    }
    void window_closed(sim::outlook::CWindow& window) override {
        if (auto it = frames_.find(&window); it != frames_.end()) it->second->destroy();
    }
    void command_bars_changed(sim::outlook::CWindow& window) override {
        if (auto it = frames_.find(&window); it != frames_.end()) it->second->bars_changed();
    }

    void control_clicked(sim::outlook::CWindow&, sim::outlook::host::ControlKey) override {}
    void drop_down(sim::outlook::CWindow&, sim::outlook::host::ControlKey, POINT) override {}
    void frame_activated(sim::outlook::CWindow&) override {}
    void frame_close_requested(sim::outlook::CWindow&) override {}
    void frame_destroyed(sim::outlook::CWindow&) override {}

private:
    sim::outlook::CApplication& app_;
    std::map<sim::outlook::CWindow*, std::unique_ptr<sim::outlook::host::FrameWindow>> frames_;
};

// The toolbar controller of one explorer, with the add-in core played as the toolbars need
// it: no error, the timer form for the controller's timers, and the real item analysis.
class ExplorerToolbar {
public:
    explicit ExplorerToolbar(sim::outlook::CApplication& app) : driver_(app) {
        addin::toolbars::ToolbarHooks hooks;
        hooks.has_settings = [] { return true; };
        hooks.error_mode = [] { return false; };
        hooks.error_state = [] { return addin::toolbars::kStateNone; };
        hooks.set_error_state = [](bool, short) {};
        hooks.toolbar_version = [] { return std::wstring(L"4.2.0.17"); };
        hooks.may_proceed = [] { return true; };
        hooks.is_busy = [] { return false; };
        hooks.register_toolbar_timer = [this](const std::shared_ptr<cToolbar>& t) { form_->RegisterToolbarTimer(t); };
        hooks.unregister_toolbar_timer = [this](short n) {
            if (form_) form_->UnregisterToolbarTimer(n);
        };
        hooks.timer_control = [this](const std::wstring& name) { return form_ ? form_->Controls(name).get() : nullptr; };
        hooks.image_cleaner = [this] { return form_ ? &form_->ImageCleaner() : nullptr; };
        hooks.all_toolbars = [this] {
            std::vector<std::shared_ptr<cToolbar>> all;
            if (form_)
                for (const auto& entry : form_->colAllToolbars) all.push_back(entry.item);
            return all;
        };
        hooks.create_item_analysis = [](cToolbar& t) -> std::shared_ptr<addin::toolbars::ItemAnalysis> {
            return std::make_shared<addin::toolbars::OutlookItemAnalysisRun>(t);
        };
        addin::toolbars::set_toolbar_hooks(std::move(hooks));
        addin::toolbars::bind_analysis_toolbars();
        form_ = std::make_unique<frmDummy>();
        explorer_ = driver_.open_explorer();
        toolbar_ = cToolbar::create();
        addin::toolbars::cOfficeCommandbar placement;
        placement.RegKey = std::wstring(kPlacementKey) + L"\\";
        toolbar_->ofbCommandBar = placement.fncGetToolbar(LateObject(explorer_->dispatch()));
        bool is_contact = false;
        toolbar_->subAddButtons(is_contact);
        run_messages();
    }
    ~ExplorerToolbar() {
        if (toolbar_) toolbar_->RemoveTimers();
        toolbar_.reset();
        form_.reset();
        modCustomToolbarButtons::subClearButtonImages();
        addin::contacts::set_analysis_toolbars({});
        addin::toolbars::set_toolbar_hooks({});
        if (explorer_) explorer_->close();
        run_messages();
        RegDeleteTreeW(HKEY_CURRENT_USER, kPlacementKey);
    }
    ExplorerToolbar(const ExplorerToolbar&) = delete;
    ExplorerToolbar& operator=(const ExplorerToolbar&) = delete;

    bool ready() const { return toolbar_ && toolbar_->ofbCommandBar && toolbar_->timDoNextStep; }

    // One selection change: the selection timer's tick starts the analysis, the step
    // timer's ticks run its steps; then the frame draws the bar as it now is.
    void select(const LateObject& item) {
        toolbar_->objCurrentItem = item;
        toolbar_->timDoSelectionChange_Timer();
        for (int ticks = 0; toolbar_->timDoNextStep->Enabled() && ticks < 20; ++ticks) toolbar_->timDoNextStep_Timer();
        run_messages();
    }

private:
    sim::outlook::Driver driver_;
    std::unique_ptr<frmDummy> form_;
    kit::com::ComPtr<sim::outlook::CExplorer> explorer_;
    std::shared_ptr<cToolbar> toolbar_;
};

void BM_Soak(benchmark::State& state) {
    Selection& s = selection();
    if (!s.ready()) return state.SkipWithError("no e-mail component");
    const std::vector<LateObject> items = {
        s.item(L"inbox", L"Welcome to the team"), s.item(L"inbox", L"Quarterly figures"),
        s.item(L"contacts", L"Anna Berg"),        s.item(L"contacts", L"Bob Meyer"),
        s.item(L"inbox", L"Planning"),            s.item(L"contacts", L"Team"),
        s.item(L"inbox", L"A post"),              s.item(L"inbox", L"Big figures")};
    for (const LateObject& item : items)
        if (!item) return state.SkipWithError("an item of the mix is missing");
    WindowedHost host(s.outlook().app());
    ExplorerToolbar explorer(s.outlook().app());
    if (!explorer.ready()) return state.SkipWithError("no toolbar on the explorer");
    const long changes = static_cast<long>(state.range(0));
    // One round first, so that what is made once (the session's objects, the engine, the
    // bar's families and pictures) is there.
    for (const LateObject& item : items) explorer.select(item);
    const double ws_before = working_set_kb();
    const double gdi_before = gdi_objects();
    const double user_before = user_objects();
    // The working set half-way as well: a growth that goes on shows in both halves, memory
    // the heap keeps once only in the first.
    double ws_half = 0;
    for (auto _ : state)
        for (long i = 0; i < changes; ++i) {
            if (i == changes / 2) ws_half = working_set_kb();
            explorer.select(items[static_cast<size_t>(i) % items.size()]);
        }
    state.counters["ws_before_kb"] = ws_before;
    state.counters["ws_half_kb"] = ws_half;
    state.counters["ws_after_kb"] = working_set_kb();
    state.counters["gdi_before"] = gdi_before;
    state.counters["gdi_after"] = gdi_objects();
    state.counters["user_before"] = user_before;
    state.counters["user_after"] = user_objects();
}
BENCHMARK(BM_Soak)->Name("Selection/Soak")->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
