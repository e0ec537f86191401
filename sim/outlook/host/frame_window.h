// The top-level window of one explorer or inspector of the object model: its caption,
// its command bars drawn as toolbars, its contents (an explorer lists the items of its
// folder, an inspector shows its item) and, for task panes, the docking area.
//
// Owned by the host application; created, called and destroyed on the UI thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/com/com_ptr.h"
#include "sim/outlook/host/command_bar_strip.h"
#include "sim/outlook/host/task_pane.h"
#include "sim/outlook/model/window.h"

namespace sim::outlook::host {

inline constexpr wchar_t kExplorerWindowClass[] = L"TolvoOutlookSimExplorer";
inline constexpr wchar_t kInspectorWindowClass[] = L"TolvoOutlookSimInspector";

// What a frame asks of the host.
class FrameOwner {
public:
    // The user clicked a control drawn in this frame.
    virtual void control_clicked(CWindow& window, ControlKey key) = 0;
    // A drop-down button was pressed: the popup's menu, shown at `at`.
    virtual void drop_down(CWindow& window, ControlKey key, POINT at) = 0;
    // The frame's window was activated by the user.
    virtual void frame_activated(CWindow& window) = 0;
    // The user asked to close the frame (the model decides).
    virtual void frame_close_requested(CWindow& window) = 0;
    // The window was destroyed; the frame object may go.
    virtual void frame_destroyed(CWindow& window) = 0;

protected:
    ~FrameOwner() = default;
};

class FrameWindow : public PaneDock {
public:
    FrameWindow(FrameOwner& owner, CWindow& window);
    ~FrameWindow();
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    HWND handle() const noexcept { return handle_; }
    CWindow& model() const noexcept { return *model_; }

    // The bars changed: redrawn once the current message is done.
    void bars_changed();
    // Redraws the bars now when a change is pending.
    void refresh_bars();
    // The contents (folder items, the item) changed.
    void refresh_contents();
    // The model closed the window: it goes now, or when the message being handled is done.
    void destroy();
    const std::vector<kit::com::ComPtr<CCustomTaskPane>>& panes() const noexcept { return panes_; }
    const CommandBarStrip& strip() const noexcept { return strip_; }

    // PaneDock
    HWND dock_window() override { return handle_; }
    void add_pane(const kit::com::ComPtr<CCustomTaskPane>& pane) override;
    void panes_changed() override { layout(); }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT message, WPARAM wp, LPARAM lp);
    void layout();
    void close_panes();

    FrameOwner& owner_;
    kit::com::ComPtr<IDispatch> keep_;  // the model window lives as long as its frame
    CWindow* model_;
    HWND handle_ = nullptr;
    HWND contents_ = nullptr;
    CommandBarStrip strip_;
    std::vector<std::wstring> listed_items_;  // entry IDs of the explorer's list, in order
    std::vector<kit::com::ComPtr<CCustomTaskPane>> panes_;
    bool bars_pending_ = false;
    int depth_ = 0;  // messages of this window being handled
    bool destroy_pending_ = false;
};

}  // namespace sim::outlook::host
