/*
 * Runs the add-in's timers from one hidden window on the thread that created it. A WM_TIMER
 * message reaches window_proc, which finds the form in the window's user data, and on_timer passes
 * the tick to the control with that id. One fixed timer does the periodic check of settings,
 * online status and contacts, another hands over new explorers. Toolbars and inspectors register
 * under a running number, get controls named with that number, and must give them up again before
 * the window is destroyed.
 */
#include "addin/core/timer_form.h"

#include <climits>

#include "addin/contacts/contact_list_cache.h"
#include "addin/core/contacts_services.h"
#include "addin/core/globals.h"
#include "addin/core/inspector_events.h"
#include "addin/core/main_module.h"
#include "addin/core/meeting_status.h"
#include "addin/core/settings_owner.h"
#include "addin/core/toolbar_services.h"
#include "addin/core/window_events.h"
#include "shared/runtime/guard.h"

using kit::com::Variant;
using shared::guarded;
using shared::ignoring_errors;
using shared::LateObject;

namespace {

constexpr wchar_t kWindowClass[] = L"TolvoForOutlookTimerForm";
constexpr UINT kCheckIntervalMs = 2000;
constexpr UINT kFirstCheckMs = 10;
constexpr UINT kNewExplorerMs = 300;

// Asks for the module that contains this function's address, since GetModuleHandle(nullptr) would
// give the host program. The reference count is left unchanged, so nothing has to be released.
HINSTANCE own_module() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&own_module), &module);
    return module;
}

std::wstring number_text(int n) { return std::to_wstring(n); }

}  // namespace

frmDummy::frmDummy() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = own_module();
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    // A message-only window is never shown but still receives timer messages. `this` travels
    // through the creation parameters, so WM_NCCREATE can store it before a timer can tick.
    window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    new_explorer_ = std::make_unique<addin::TimerControl>(window_, next_id_++, L"timNewExplorer", kNewExplorerMs);
    // Interval 0 keeps the check silent until Load() sets one.
    check_ = std::make_unique<addin::TimerControl>(window_, next_id_++, L"timCheckToolbarMoved", 0);
    new_explorer_->Timer = [this] { timNewExplorer_Timer(); };
    check_->Timer = [this] { timCheckToolbarMoved_Timer(); };
}

// Toolbars let go first, then the controls stop while the window still exists, because their
// timers belong to it. The class can be unregistered only after its window is gone.
frmDummy::~frmDummy() {
    release_toolbars();
    new_explorer_.reset();
    check_.reset();
    // Someone else may still share a control, so it is stopped here explicitly; its later
    // destructor then has no timer to kill.
    for (auto& [name, control] : controls_) control->set_Enabled(false);
    controls_.clear();
    if (window_) DestroyWindow(window_);
    UnregisterClassW(kWindowClass, own_module());
}

LRESULT CALLBACK frmDummy::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_TIMER) {
        if (auto* form = reinterpret_cast<frmDummy*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            form->on_timer(static_cast<UINT_PTR>(wp));
            return 0;
        }
    }
    return DefWindowProcW(window, message, wp, lp);
}

void frmDummy::on_timer(UINT_PTR id) {
    std::shared_ptr<addin::TimerControl> keep;
    addin::TimerControl* control = nullptr;
    if (new_explorer_ && new_explorer_->id() == id) control = new_explorer_.get();
    if (check_ && check_->id() == id) control = check_.get();
    for (auto& [name, c] : controls_)
        if (c->id() == id) {
            // Shares ownership for the length of the tick, so the control survives a handler that
            // removes it from the map.
            keep = c;
            control = c.get();
        }
    // KillTimer does not take back a WM_TIMER already in the queue, so a late tick of a stopped
    // control is dropped here.
    if (!control || !control->Enabled()) return;
    // The handler may remove its own control, so it runs from a copy.
    const std::function<void()> tick = control->Timer;
    if (tick) ignoring_errors([&] { tick(); });
}

std::shared_ptr<addin::TimerControl> frmDummy::Controls(const std::wstring& name) {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

addin::TimerControl& frmDummy::add_control(const std::wstring& name, UINT interval_ms) {
    auto control = std::make_shared<addin::TimerControl>(window_, next_id_++, name, interval_ms);
    addin::TimerControl& added = *control;
    controls_[name] = std::move(control);
    return added;
}

void frmDummy::remove_control(const std::wstring& name) {
    auto it = controls_.find(name);
    if (it == controls_.end()) return;
    it->second->set_Enabled(false);
    controls_.erase(it);
}

void frmDummy::Load() {
    guarded(L"frmDummy.Form_Load", [&] {
        loaded_ = true;
        nActiveToolbarID = -1;
        nNextToolbarID = 0;
        modErroHandling::subSetLastStep(L"");
        // The first check comes after 10 ms; its tick then sets the regular 2000 ms.
        check_->set_Interval(kFirstCheckMs);
        check_->set_Enabled(true);
        if (!GlobalVariables::objCommonSettings) modMain::Main();
    });
}

void frmDummy::Unload() {
    guarded(L"frmDummy.Form_Unload", [&] {
        release_toolbars();
        while (!colAllInspectors.empty()) colAllInspectors.Remove(1);
        check_->set_Enabled(false);
        new_explorer_->set_Enabled(false);
        pending_explorers_.clear();
        loaded_ = false;
    });
}

// The steps depend on each other: settings must exist and be loaded, and the add-in must be
// allowed to proceed, before the status or contacts are touched. A return ends only this tick, and
// an error does not stop the timer.
void frmDummy::timCheckToolbarMoved_Timer() {
    const bool ran = ignoring_errors([&] {
        check_->set_Interval(kCheckIntervalMs);
        modErroHandling::subSetLastStep(L"Reacting to timer event");
        std::shared_ptr<cSettings> settings = GlobalVariables::objCommonSettings;
        if (!settings) {
            // Counted from 0, three ticks without settings are tolerated and the fourth unloads
            // the form. The count goes back to 0 only on a tick that may proceed.
            if (++nTicksWithoutSettings > 3) {
                check_->set_Enabled(false);
                Unload();
            }
            return;
        }
        // The first-run settings dialog pumps messages while this tick waits in it: a
        // second tick must not open another one.
        if (!settings->fLoaded && !settings->settings_running()) settings->GetSettings();
        if (!modMain::fncMayProceed()) return;
        nTicksWithoutSettings = 0;
        if (settings->objTEC && settings->objTEC.object(L"Options").flag(L"SetTolvoStatus")) subSetCurrentOnlineStatus();
        if (GlobalVariables::blnRefreshContacts) {
            // Cleared before the refresh, so a request made while it runs stays set for the next
            // tick.
            GlobalVariables::blnRefreshContacts = false;
            modContactListCache::subRefreshAllContacts();
        } else {
            check_->set_Interval(kCheckIntervalMs);
        }
        modErroHandling::subSetLastStep(L"Checking toolbar position");
    });
    (void)ran;
}

void frmDummy::subSetCurrentOnlineStatus() {
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"");
        std::shared_ptr<cSettings> settings = GlobalVariables::objCommonSettings;
        if (!settings) return;
        if (!settings->FreeBusyStatus) settings->FreeBusyStatus = std::make_shared<cOutlookFreeBusy>();
        // Setting both values to -1 forgets the old status, so the next comparison is between -1
        // and the fresh value.
        if (settings->FreeBusyStatus->blnTimeToUpdate) {
            nPrevBusyStatus = -1;
            nCurBusyStatus = -1;
        }
        // The current value moves to previous before the new one is read; the pair decides whether
        // a busy period has just begun. Only then, and only for a user who is online, is the
        // status replaced, so one the user chose otherwise is kept.
        nPrevBusyStatus = nCurBusyStatus;
        nCurBusyStatus = settings->FreeBusyStatus->CurrentStatus();
        if (!addin::busy_minute_begins(nPrevBusyStatus, nCurBusyStatus)) return;
        if (shared::number_of(settings->objTEC.get(L"TCurrentUserStatus")) != addin::kUserOnline) return;
        const auto status = addin::meeting_user_status(settings->objTEC.object(L"Options").number(L"intMeetingTolvoStatus"));
        if (status) settings->objTEC.put(L"TCurrentUserStatus", Variant(*status));
    });
}

// Explorers are queued and handed over from the timer, outside the caller's event. Each new one
// restarts the 300 ms, so several opened together are handled in one tick, in order.
void frmDummy::subNewExplorer(const LateObject& explorer) {
    ignoring_errors([&] {
        pending_explorers_.push_back(explorer);
        new_explorer_->set_Enabled(true);
    });
}

void frmDummy::timNewExplorer_Timer() {
    guarded(L"timNewExplorer_Timer", [&] {
        modErroHandling::subSetLastStep(L"");
        new_explorer_->set_Enabled(false);
        while (!pending_explorers_.empty()) {
            LateObject explorer = pending_explorers_.front();
            // Taken off the queue before it is handed over, so an explorer is not passed on twice
            // if AddExplorer fails.
            pending_explorers_.pop_front();
            if (GlobalVariables::objCalendarReactions) GlobalVariables::objCalendarReactions->AddExplorer(explorer);
        }
    });
}

// Every registered toolbar lets go of its timer controls while they still exist.
void frmDummy::release_toolbars() {
    while (!colAllToolbars.empty()) {
        const std::shared_ptr<cToolbar> toolbar = colAllToolbars.Item(1);
        // Taken out of the collection before RemoveTimers, which calls UnregisterToolbarTimer:
        // that finds no entry and returns. The loop also ends when a toolbar fails.
        colAllToolbars.Remove(1);
        if (toolbar) ignoring_errors([&] { toolbar->RemoveTimers(); });
    }
}

void frmDummy::RefreshAllToolbars() {
    for (auto& entry : colAllToolbars)
        ignoring_errors([&] {
            // Restarts the selection countdown, so the toolbar shows its current item again when
            // the timer ticks.
            if (entry.item && entry.item->timDoSelectionChange) entry.item->timDoSelectionChange->set_Enabled(true);
        });
}

void frmDummy::RegisterToolbarTimer(const std::shared_ptr<cToolbar>& toolbar) {
    guarded(L"frmDummy.RegisterToolbarTimer", [&] {
        modErroHandling::subSetLastStep(L"");
        short n = nNextToolbarID;
        // The controls must exist before SetupTimers, which looks them up by name. With n = 2 they
        // end in 2, and the toolbar is stored under the key "2".
        add_control(L"timDoSelectionChange" + number_text(n), 400);
        add_control(L"timDoNextStep" + number_text(n), 50);
        add_control(L"timLangChange" + number_text(n), 1500);
        toolbar->SetupTimers(n);
        colAllToolbars.Add(toolbar, number_text(n));
        // 32767 is the last number a short can hold; raising the error here keeps the counter from
        // wrapping to a negative number.
        if (n == SHRT_MAX) shared::raise(shared::vb_error::Overflow, L"Overflow");
        nNextToolbarID = static_cast<short>(n + 1);
    });
}

void frmDummy::UnregisterToolbarTimer(short n) {
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"");
        const std::wstring key = number_text(n);
        const auto* registered = colAllToolbars.find_item(key);
        if (!registered) return;
        // This copy keeps the toolbar alive once its entry is gone from the collection.
        std::shared_ptr<cToolbar> toolbar = *registered;
        // RemoveTimers calls back into this method with the same number. The inner call removes
        // the controls and the entry, so the steps after it must accept that they are already
        // gone.
        if (toolbar) toolbar->RemoveTimers();
        remove_control(L"timDoSelectionChange" + key);
        remove_control(L"timDoNextStep" + key);
        remove_control(L"timLangChange" + key);
        if (colAllToolbars.find_item(key)) colAllToolbars.Remove(key);
    });
}

void frmDummy::RegisterInspectorTimer(const std::shared_ptr<cInspectorEvents>& sink) {
    guarded(L"frmDummy.RegisterInspector", [&] {
        modErroHandling::subSetLastStep(L"");
        const int n = nNextInspectorID;
        add_control(L"timNewInspector" + number_text(n), 100);
        sink->SetupTimer(n);
        colAllInspectors.Add(sink, number_text(n));
        nNextInspectorID = n + 1;
    });
}

void frmDummy::UnregisterInspectorTimer(int n) {
    ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"");
        const std::wstring key = number_text(n);
        const auto* registered = colAllInspectors.find_item(key);
        if (!registered) return;
        std::shared_ptr<cInspectorEvents> sink = *registered;
        // The inspector's toolbar gives up its own timers first, while the sink still refers to
        // it; then the sink drops its control and the form erases it.
        if (sink && sink->objToolbar) sink->objToolbar->RemoveTimers();
        if (sink) {
            sink->RemoveTimer();
            remove_control(L"timNewInspector" + key);
        }
        // Looked up again because the calls above may already have removed the entry.
        if (colAllInspectors.find_item(key)) colAllInspectors.Remove(key);
    });
}
