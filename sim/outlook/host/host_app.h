// The simulated Outlook as a program: the object model's application with its store,
// a frame window for every explorer and inspector, the add-ins loaded from the registry,
// custom task panes for a version-12 host, and the control channel that tests drive it
// through (commands in host_commands.cpp, listed in README.md).
//
// Everything runs on the program's one UI thread, in its single-threaded apartment.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/win/dialog_hook.h"
#include "kit/win/handle.h"
#include "sim/outlook/host/addin_host.h"
#include "sim/outlook/host/control_window.h"
#include "sim/outlook/host/frame_window.h"
#include "sim/outlook/host/host_options.h"
#include "sim/outlook/host/popup_menu.h"
#include "sim/outlook/host/task_pane.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/driver.h"
#include "sim/outlook/model/running_application.h"

namespace sim::outlook::host {

// Messages the host posts to its control window.
inline constexpr UINT kShutDown = WM_APP + 10;
inline constexpr UINT kPress = WM_APP + 11;
inline constexpr UINT kDialogShown = WM_APP + 12;

class HostApp : public HostHooks, public FrameOwner, public PaneDocks, public StoreObserver {
public:
    explicit HostApp(HostOptions options);
    ~HostApp();
    HostApp(const HostApp&) = delete;
    HostApp& operator=(const HostApp&) = delete;

    // Loads the store, opens the start-up windows, connects the add-ins and tells the
    // driver window (if any) that the host is up. False when the host cannot run.
    bool start(std::wstring& error);
    // The message loop; returns when the application has quit and the add-ins are gone.
    int run();

    // HostHooks
    void window_opened(CWindow& window) override;
    void window_closed(CWindow& window) override;
    void window_activated(CWindow& window) override;
    void command_bars_changed(CWindow& window) override;
    void explorer_changed(CExplorer& explorer) override;
    void application_quit() override;
    void member_held(const std::wstring& entry_id, const std::wstring& member) override;

    // FrameOwner
    void control_clicked(CWindow& window, ControlKey key) override;
    void drop_down(CWindow& window, ControlKey key, POINT at) override;
    void frame_activated(CWindow& window) override;
    void frame_close_requested(CWindow& window) override;
    void frame_destroyed(CWindow& window) override;

    // PaneDocks
    PaneDock* dock_of(IDispatch* window) override;
    IDispatch* application() override;

private:
    // StoreObserver: the explorers listing the folder and the inspectors showing the item
    // show the change.
    void item_added(const std::wstring& folder_id, const std::wstring& entry_id) override;
    void item_changed(const std::wstring& folder_id, const std::wstring& entry_id) override;
    void item_removed(const std::wstring& folder_id, const std::wstring& entry_id) override;
    void show_item_change(const std::wstring& folder_id, const std::wstring& entry_id);

    protocol::Reply command(const protocol::Fields& request, HWND sender);
    void journal(const std::vector<std::wstring>& fields);
    FrameWindow* frame_of(const CWindow& window) const;
    // The window's frame, made (hidden) when the window has none yet: an add-in may dock a
    // task pane in an inspector from inside NewInspector, before the window is shown.
    FrameWindow& frame_for(CWindow& window);
    // A window named in a request: its window handle in decimal, "explorer" or
    // "inspector" (the active one of that kind).
    CWindow* window_named(const std::wstring& name) const;
    void click(CWindow& window, CCommandBarControl& control);
    CCommandBarControl* show_popup(CCommandBar& bar, std::optional<long> x, std::optional<long> y);
    void shut_down();

    // Commands (host_commands.cpp).
    protocol::Reply list_windows() const;
    protocol::Reply list_bars(CWindow& window) const;
    protocol::Reply list_screen(CWindow& window);
    protocol::Reply list_panes(CWindow& window) const;
    protocol::Reply press(CWindow& window, const std::wstring& tag);
    protocol::Reply capture(CWindow& window, const std::wstring& path);
    protocol::Reply window_reply(CWindow* window) const;

    HostOptions options_;
    kit::com::ComPtr<CApplication> app_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<RunningApplication> running_;
    std::unique_ptr<ControlWindow> control_;
    kit::com::ComPtr<ICTPFactory> factory_ref_;
    CCTPFactory* factory_ = nullptr;  // the object factory_ref_ holds
    std::unique_ptr<AddinHost> addins_;
    std::map<const CWindow*, std::unique_ptr<FrameWindow>> frames_;
    std::vector<std::unique_ptr<FrameWindow>> destroyed_frames_;
    // Presses the driver asked for, done from the message loop so that the request
    // returns before a menu or a message box opens.
    struct Press {
        kit::com::ComPtr<IDispatch> keep;  // the window
        CWindow* window;
        ControlKey key;
    };
    std::deque<Press> presses_;
    void posted(UINT message, WPARAM wp);
    std::unique_ptr<kit::win::DialogHook> dialogs_;
    MenuScript menus_;
    // The process of the driver window: a host started by a test ends with it.
    kit::win::UniqueKernelHandle driver_process_;
    bool activating_ = false;
    bool quitting_ = false;
    // A held member call is waiting for `release-item`.
    bool held_ = false;
};

}  // namespace sim::outlook::host
