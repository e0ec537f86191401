/*
 * Runs the simulated host: builds the object model, loads its data, connects the add-ins and pumps
 * messages until it quits. The model calls in through the hooks and the store through the observer
 * calls, and both lead to the FrameWindow that frames_ keeps for the window. User actions come the
 * other way, from a frame or a queued press, through click() to driver_, and are journaled for the
 * test. start() must succeed before run(). Quitting goes from application_quit() by a posted
 * message to shut_down(), whose PostQuitMessage ends run().
 */
#include "sim/outlook/host/host_app.h"

#include <algorithm>

#include "kit/controls/control_container.h"
#include "sim/outlook/host/model_bars.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/fixture.h"

namespace sim::outlook::host {

namespace {

// COM promises a stable pointer only for IUnknown, so both are asked for it before comparing; two
// different interfaces of one object then count as the same.
bool same_object(IUnknown* a, IUnknown* b) {
    if (!a || !b) return false;
    kit::com::ComPtr<IUnknown> x, y;
    a->QueryInterface(IID_IUnknown, x.put_void());
    b->QueryInterface(IID_IUnknown, y.put_void());
    return x && x == y;
}

// The order of the parts of a short date in a locale (the user's default for ""), as
// Outlook reads the dates of filters.
DateOrder date_order_of(const std::wstring& locale) {
    wchar_t order[4] = {};
    // LOCALE_IDATE gives one digit: "1" is day first, "2" year first; "0" and a failed call fall
    // through to month first.
    if (GetLocaleInfoEx(locale.empty() ? LOCALE_NAME_USER_DEFAULT : locale.c_str(), LOCALE_IDATE, order, 4) > 0) {
        if (order[0] == L'1') return DateOrder::DayMonthYear;
        if (order[0] == L'2') return DateOrder::YearMonthDay;
    }
    return DateOrder::MonthDayYear;
}

}  // namespace

HostApp::HostApp(HostOptions options) : options_(std::move(options)) {}

HostApp::~HostApp() {
    // Add-ins go first, while the model, windows and hooks they may call are still there. Deleting
    // the frames does not call frame_destroyed(), so frames_ is not changed while it is being
    // cleared. The hooks, observer and popup callback all point at this object and are taken back
    // before app_->shutdown(). A start() that failed early can leave app_ empty, hence the checks.
    addins_.reset();
    dialogs_.reset();
    frames_.clear();
    destroyed_frames_.clear();
    if (app_) {
        app_->store().remove_observer(this);
        app_->set_hooks(nullptr);
        app_->answers().popup = nullptr;
    }
    running_.reset();
    if (app_) app_->shutdown();
}

bool HostApp::start(std::wstring& error) {
    HostSettings settings;
    settings.version = options_.version_text();
    settings.has_assistant = options_.has_assistant();
    settings.editor_type = options_.editor_type;
    settings.body_format = options_.body_format;
    settings.window_state = options_.window_state;
    settings.profile_name = options_.profile;
    settings.user_name = options_.user_name;
    settings.user_address = options_.user_address;
    settings.date_order = date_order_of(options_.locale);
    app_ = CApplication::create(settings);
    if (!app_) {
        error = L"the application object could not be made";
        return false;
    }
    try {
        if (options_.fixture) load_fixture_file(app_->store(), *options_.fixture);
        else if (!load_default_fixture(app_->store())) throw std::runtime_error("no default fixture");
    } catch (const std::exception& e) {
        error = L"the fixture could not be loaded: " + from_utf8(e.what());
        return false;
    }
    control_ = std::make_unique<ControlWindow>(
        [this](const protocol::Fields& request, HWND sender) { return command(request, sender); },
        [this](UINT message, WPARAM wp, LPARAM) { posted(message, wp); });
    // The hook just posts: the dialog is described later, in posted(), outside the hook. The
    // handle is copied, so the callback does not depend on this object.
    dialogs_ = std::make_unique<kit::win::DialogHook>([notify = control_->handle()](HWND dialog) {
        PostMessageW(notify, kDialogShown, reinterpret_cast<WPARAM>(dialog), 0);
    });
    // The driver hears every journal line from the start.
    if (options_.driver_window) {
        const HWND driver = reinterpret_cast<HWND>(options_.driver_window);
        control_->subscribe(driver);
        DWORD driver_process = 0;
        GetWindowThreadProcessId(driver, &driver_process);
        // SYNCHRONIZE is the right that waiting needs; run() waits on this handle to notice that
        // the test has ended.
        if (driver_process) driver_process_.reset(OpenProcess(SYNCHRONIZE, FALSE, driver_process));
    }
    running_ = std::make_unique<RunningApplication>(*app_);
    driver_ = std::make_unique<Driver>(*app_);
    // Set before the first explorer opens and the add-ins connect, so that window_opened() can
    // give their windows frames.
    app_->set_hooks(this);
    app_->store().add_observer(this);
    app_->answers().popup = [this](CCommandBar& bar, std::optional<long> x, std::optional<long> y) {
        return show_popup(bar, x, y);
    };
    if (options_.offers_task_panes()) {
        kit::com::ComObject<CCTPFactory>* made = nullptr;
        if (SUCCEEDED(kit::com::ComObject<CCTPFactory>::create_instance(&made, *this))) {
            factory_ref_ = kit::com::ComPtr<ICTPFactory>::adopt(made);
            factory_ = made;
        }
    }
    if (options_.open_explorer) driver_->open_explorer(FolderRole::Inbox);

    addins_ = std::make_unique<AddinHost>(app_->dispatch(), factory_ref_.get(),
                                          [this](const std::vector<std::wstring>& fields) { journal(fields); });
    addins_->connect(addins_to_load(read_registered_addins(), options_.addin_filter));
    addins_->startup_complete();
    journal({L"host", L"ready", options_.version_text()});

    // The driver gets this last, so a test that has the handle finds the add-ins connected and
    // startup complete.
    if (options_.driver_window) {
        wchar_t handle[24];
        // Window handles carry 32 significant bits even in a 64-bit process, so unsigned long
        // loses nothing.
        swprintf(handle, 24, L"%lu", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(control_->handle())));
        ControlWindow::send_text(reinterpret_cast<HWND>(options_.driver_window), protocol::kReadyTag, handle,
                                 control_->handle());
    }
    return true;
}

int HostApp::run() {
    while (true) {
        HANDLE driver = driver_process_.get();
        // MWMO_INPUTAVAILABLE also wakes for messages that an earlier peek saw but left queued;
        // without it they could wait until new input came.
        const DWORD woke = MsgWaitForMultipleObjectsEx(driver ? 1 : 0, driver ? &driver : nullptr, INFINITE,
                                                       QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (driver && woke == WAIT_OBJECT_0) {
            // The test that started the host has gone: quit as the user would.
            driver_process_.reset();
            journal({L"host", L"driver-gone"});
            app_->quit();
            continue;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return 0;
            // Keys go to the task panes' controls first, as Office routes them.
            if (kit::controls::ControlContainer::translate_message(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
            // Frames parked by frame_destroyed() are deleted here, when the dispatched message and
            // its window procedures are finished.
            destroyed_frames_.clear();
        }
    }
}

void HostApp::posted(UINT message, WPARAM wp) {
    if (message == kShutDown) {
        shut_down();
        return;
    }
    if (message == kDialogShown) {
        HWND dialog = reinterpret_cast<HWND>(wp);
        if (!IsWindow(dialog)) return;
        std::vector<std::wstring> line{L"host", L"dialog",
                                       std::to_wstring(reinterpret_cast<UINT_PTR>(dialog))};
        for (std::wstring& text : kit::win::DialogHook::describe(dialog)) line.push_back(std::move(text));
        journal(line);
        return;
    }
    if (message != kPress || presses_.empty()) return;
    // Each kPress takes one entry, so presses run in the order they were queued. The window may
    // have closed or the control gone since then, so both are checked again.
    Press press = std::move(presses_.front());
    presses_.pop_front();
    if (!press.window->is_open()) return;
    CCommandBarControl* control = control_by_key(press.window->command_bars(), press.key);
    if (!control) return;
    FrameWindow* frame = frame_of(*press.window);
    if (control->popup_bar()) {
        POINT at{0, 0};
        if (frame) {
            RECT rect{};
            GetWindowRect(frame->handle(), &rect);
            // Used when the button is not drawn: a window at (100, 50) puts the menu at (140,
            // 110). A drawn button replaces it with its own lower left corner, turned from toolbar
            // to screen coordinates.
            at = {rect.left + 40, rect.top + 60};
            for (const auto& bar : frame->strip().drawn())
                for (const auto& button : bar.buttons)
                    if (button.key == press.key) {
                        at = {button.rect.left, button.rect.bottom};
                        ClientToScreen(bar.window, &at);
                    }
        }
        drop_down(*press.window, press.key, at);
        return;
    }
    click(*press.window, *control);
}

void HostApp::shut_down() {
    journal({L"host", L"shutdown"});
    // The add-ins are shut down while the model and the windows still exist; the quit message then
    // ends run().
    if (addins_) addins_->shutdown();
    addins_.reset();
    PostQuitMessage(0);
}

void HostApp::journal(const std::vector<std::wstring>& fields) {
    if (control_) control_->journal(fields);
}

FrameWindow* HostApp::frame_of(const CWindow& window) const {
    auto it = frames_.find(&window);
    return it == frames_.end() ? nullptr : it->second.get();
}

// ---- HostHooks ----

FrameWindow& HostApp::frame_for(CWindow& window) {
    auto& frame = frames_[&window];
    if (!frame) frame = std::make_unique<FrameWindow>(*this, window);
    return *frame;
}

void HostApp::window_opened(CWindow& window) {
    // The model activates the window itself once it is open.
    const long state = window.kind() == CWindow::Kind::Inspector ? static_cast<CInspector&>(window).window_state()
                                                                : app_->settings().window_state;
    // ShowWindow can send WM_ACTIVATE before it returns; the flag makes frame_activated() ignore
    // it, as the user did nothing.
    activating_ = true;
    ShowWindow(frame_for(window).handle(), state == 0   ? SW_SHOWMAXIMIZED
                                           : state == 1 ? SW_SHOWMINNOACTIVE
                                                        : SW_SHOWNORMAL);
    activating_ = false;
    journal({L"host", L"window-opened", window.kind() == CWindow::Kind::Explorer ? L"explorer" : L"inspector",
             window.caption()});
}

void HostApp::window_closed(CWindow& window) {
    journal({L"host", L"window-closed", window.caption()});
    if (FrameWindow* frame = frame_of(window)) frame->destroy();
}

void HostApp::window_activated(CWindow& window) {
    FrameWindow* frame = frame_of(window);
    if (!frame || GetForegroundWindow() == frame->handle()) return;
    activating_ = true;
    SetForegroundWindow(frame->handle());
    activating_ = false;
}

void HostApp::command_bars_changed(CWindow& window) {
    if (FrameWindow* frame = frame_of(window)) frame->bars_changed();
}

void HostApp::explorer_changed(CExplorer& explorer) {
    if (FrameWindow* frame = frame_of(explorer)) frame->refresh_contents();
}

// A slow store: the UI thread stays inside the call and runs neither posted messages nor
// input (a click on a window waits in the queue until the caller lets messages run), but
// it answers the control channel, whose `release-item` lets the call return.
void HostApp::member_held(const std::wstring& entry_id, const std::wstring& member) {
    constexpr DWORD kHoldLimitMs = 30000;
    held_ = true;
    journal({L"host", L"held", entry_id, member});
    const DWORD start = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 0x200 = 512 ms.
    for (DWORD waited = 0; held_ && waited < kHoldLimitMs; waited = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kHoldLimitMs - waited, QS_SENDMESSAGE);
        MSG msg;
        // Peeking runs the window procedures for messages sent from other threads; the filter and
        // PM_NOREMOVE leave posted ones queued. held_ can turn false inside this call.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    journal({L"host", held_ ? L"hold-timeout" : L"released", entry_id, member});
    held_ = false;
}

void HostApp::application_quit() {
    if (quitting_) return;
    quitting_ = true;
    journal({L"host", L"quit"});
    // Posted, because quit may be called from add-in code, and shut_down() must not release the
    // add-ins inside that call. quitting_ lets just one such message out.
    PostMessageW(control_->handle(), kShutDown, 0, 0);
}

// ---- StoreObserver ----

void HostApp::item_added(const std::wstring& folder_id, const std::wstring& entry_id) {
    show_item_change(folder_id, entry_id);
}
void HostApp::item_changed(const std::wstring& folder_id, const std::wstring& entry_id) {
    show_item_change(folder_id, entry_id);
}
void HostApp::item_removed(const std::wstring& folder_id, const std::wstring& entry_id) {
    show_item_change(folder_id, entry_id);
}

void HostApp::show_item_change(const std::wstring& folder_id, const std::wstring& entry_id) {
    // An explorer is refreshed when it shows the changed folder, an inspector when it shows the
    // changed item. A frame can outlast its model window's closing, so closed ones are skipped.
    for (auto& entry : frames_) {
        FrameWindow& frame = *entry.second;
        CWindow& window = frame.model();
        if (!window.is_open()) continue;
        const bool shows = window.kind() == CWindow::Kind::Explorer
                               ? static_cast<CExplorer&>(window).folder_id() == folder_id
                               : static_cast<CInspector&>(window).item().record()->entry_id == entry_id;
        if (shows) frame.refresh_contents();
    }
}

// ---- FrameOwner ----

void HostApp::click(CWindow& window, CCommandBarControl& control) {
    // A click handler may delete the control. The reference keeps the object, and tag and caption
    // are copied first so the journal names it as it was when clicked.
    kit::com::ComPtr<IDispatch> keep(control.dispatch());
    const std::wstring tag = control.state().tag;
    const std::wstring caption = control.state().caption;
    const bool cancel_default = driver_->click(control);
    journal({L"host", L"clicked", tag, caption, window.caption(), cancel_default ? L"CancelDefault" : L"default"});
}

void HostApp::control_clicked(CWindow& window, ControlKey key) {
    if (!window.is_open()) return;
    if (CCommandBarControl* control = control_by_key(window.command_bars(), key)) click(window, *control);
}

void HostApp::drop_down(CWindow& window, ControlKey key, POINT at) {
    if (!window.is_open()) return;
    CCommandBarControl* popup = control_by_key(window.command_bars(), key);
    if (!popup || !popup->popup_bar()) return;
    FrameWindow* frame = frame_of(window);
    if (!frame) return;
    kit::com::ComPtr<IDispatch> keep(popup->dispatch());
    const auto menu = layout_menu(control_views(popup->popup_bar()->controls()));
    journal({L"host", L"menu", popup->state().caption});
    // Messages can run while the menu is up, so bars and windows can change. The choice is
    // therefore a key, looked up again once the window is known to be open.
    auto chosen = PopupMenu::track(frame->handle(), menu, at, menus_);
    if (!chosen || !window.is_open()) return;
    if (CCommandBarControl* control = control_by_key(window.command_bars(), *chosen)) click(window, *control);
}

CCommandBarControl* HostApp::show_popup(CCommandBar& bar, std::optional<long> x, std::optional<long> y) {
    if (bar.deleted()) return nullptr;
    CWindow* window = bar.root().window();
    FrameWindow* frame = window ? frame_of(*window) : nullptr;
    if (!frame) return nullptr;
    POINT cursor{};
    GetCursorPos(&cursor);
    const ScreenPoint origin = popup_origin(x, y, {cursor.x, cursor.y});
    const POINT at{origin.x, origin.y};
    const auto menu = layout_menu(control_views(bar.controls()));
    journal({L"host", L"menu", bar.state().name});
    auto chosen = PopupMenu::track(frame->handle(), menu, at, menus_);
    if (!chosen || !window->is_open()) return nullptr;
    // Returned to the model, not clicked here as drop_down() does.
    return control_by_key(window->command_bars(), *chosen);
}

void HostApp::frame_activated(CWindow& window) {
    if (activating_ || !window.is_open() || app_->active_window() == &window) return;
    app_->activate(window);
}

void HostApp::frame_close_requested(CWindow& window) {
    // The close may drop other references to the window; this one keeps it alive until the call
    // returns.
    kit::com::ComPtr<IDispatch> keep(window.dispatch());
    driver_->close(window);
}

void HostApp::frame_destroyed(CWindow& window) {
    auto it = frames_.find(&window);
    if (it == frames_.end()) return;
    // Parked, not deleted: destroy() may still be running on this frame, and its keep_ holds the
    // model window that callers further up, such as drop_down(), may use after their menu ends.
    destroyed_frames_.push_back(std::move(it->second));
    frames_.erase(it);
}

// ---- PaneDocks ----

PaneDock* HostApp::dock_of(IDispatch* window) {
    // Compares COM identity, as the caller may hold another interface of the window. frame_for()
    // makes the frame if the window has none yet; a window not among the open ones gives nullptr.
    for (const auto& explorer : app_->explorers().open())
        if (same_object(explorer->dispatch(), window)) return &frame_for(*explorer);
    for (const auto& inspector : app_->inspectors().open())
        if (same_object(inspector->dispatch(), window)) return &frame_for(*inspector);
    return nullptr;
}

IDispatch* HostApp::application() { return app_->dispatch(); }

}  // namespace sim::outlook::host
