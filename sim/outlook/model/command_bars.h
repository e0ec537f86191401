// The Office command bars of one window, kept as state for the host to draw and for
// tests to read: CommandBars, CommandBar, CommandBarControls and the controls (buttons
// with their Click event, popups with their own bar).
//
// Nodes hold their root (CCommandBars) strongly; the root and the bars hold what is on
// them. Delete detaches a node at once and every later call on it fails, while callers
// may keep it (and a Click being delivered keeps its button alive). Closing the window
// detaches everything. Called on the UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/com/connection_points.h"
#include "kit/com/object.h"
#include "sim/outlook/model/clipboard_face.h"
#include "sim/outlook/model/model_object.h"

namespace sim::outlook {

class CCommandBar;
class CCommandBarControl;
class CCommandBarControls;
class CWindow;

// Office's control types and bar positions.
constexpr long kControlButton = 1;
constexpr long kControlPopup = 10;
constexpr long kBarPopup = 5;

struct ControlState {
    long type = kControlButton;
    long id = 1;
    std::wstring caption;
    std::wstring tag;
    std::wstring tooltip;
    bool visible = true;
    bool enabled = true;
    bool begin_group = false;
    bool built_in = false;
    bool temporary = false;
    long width = 23;
    long height = 22;
    long style = 0;  // 0 automatic, 1 icon, 2 caption, 3 icon and caption
    long face_id = 0;
    long button_state = 0;
    // The face is the one set last: Picture (with Mask) or what PasteFace took. How each
    // picture was set is kept: a put of the value or a put by reference (VB's Set).
    ComPtr<IDispatch> picture;
    ComPtr<IDispatch> mask;
    enum class Assignment { None, Put, PutRef };
    Assignment picture_assignment = Assignment::None;
    Assignment mask_assignment = Assignment::None;
    std::optional<PastedFace> pasted_face;
};

struct BarState {
    std::wstring name;
    long position = 1;  // 0 left, 1 top, 2 right, 3 bottom, 4 floating, 5 popup
    long left = 0, top = 0, row_index = 0, width = 200, height = 26;
    bool visible = false;
    bool enabled = true;
    bool built_in = false;
    bool temporary = false;
    long type = 0;  // 0 normal, 1 menu bar, 2 popup
};

class CCommandBars : public kit::com::ObjectRoot<CCommandBars>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    CCommandBars(CApplication& app, CWindow& window);

    const std::vector<ComPtr<CCommandBar>>& bars() const noexcept { return bars_; }
    CCommandBar* find(const std::wstring& name) const;
    CWindow* window() const noexcept { return window_; }
    // A new bar on this window (for the built-in bars and for Add).
    ComPtr<CCommandBar> add_bar(BarState state);
    void remove(CCommandBar& bar);
    // The first control, on any bar and in any popup, that `match` accepts.
    CCommandBarControl* find_control(const std::function<bool(const CCommandBarControl&)>& match) const;
    // Every such control, in that order.
    std::vector<CCommandBarControl*> find_controls(const std::function<bool(const CCommandBarControl&)>& match) const;
    // Tells the host that something it draws changed.
    void changed();
    // The window closed: every bar and control is gone.
    void detach_all();

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override;
    HRESULT check(const std::wstring&) override { return window_ ? S_OK : kObjectGone; }

private:
    CWindow* window_;  // not owned; cleared when the window closes
    std::vector<ComPtr<CCommandBar>> bars_;
};

class CCommandBar : public kit::com::ObjectRoot<CCommandBar>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    // `owner` is the popup control for a popup's own bar, else null.
    CCommandBar(CApplication& app, ComPtr<CCommandBars> root, BarState state, CCommandBarControl* owner);

    const BarState& state() const noexcept { return state_; }
    BarState& state() noexcept { return state_; }
    CCommandBarControls& controls() { return *controls_; }
    bool deleted() const noexcept { return deleted_; }
    CCommandBars& root() { return *root_; }
    // Detaches the bar and everything on it.
    void mark_deleted();
    // What ShowPopup does: the scripted answer's control is clicked, or the popup is dismissed.
    void show_popup(std::optional<long> x, std::optional<long> y);

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override;
    HRESULT check(const std::wstring&) override { return deleted_ ? kObjectGone : S_OK; }

private:
    ComPtr<CCommandBars> root_;
    BarState state_;
    CCommandBarControl* owner_;  // not owned: the popup that holds this bar
    ComPtr<CCommandBarControls> controls_;
    bool deleted_ = false;
};

class CCommandBarControls : public kit::com::ObjectRoot<CCommandBarControls>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    CCommandBarControls(CApplication& app, CCommandBar& bar);

    // Left to right.
    const std::vector<ComPtr<CCommandBarControl>>& items() const noexcept { return items_; }
    ComPtr<CCommandBarControl> add(ControlState state);
    void remove(CCommandBarControl& control);
    void detach_all();
    CCommandBar* bar() const noexcept { return bar_; }

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override;
    HRESULT check(const std::wstring&) override { return bar_ ? S_OK : kObjectGone; }

private:
    CCommandBar* bar_;  // not owned: the bar owns this collection; cleared when it is deleted
    std::vector<ComPtr<CCommandBarControl>> items_;
};

class CCommandBarControl : public kit::com::ObjectRoot<CCommandBarControl>,
                           public ModelEventSource {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, IConnectionPointContainer>;

    CCommandBarControl(CApplication& app, ComPtr<CCommandBars> root, CCommandBarControls& holder, ControlState state);

    const ControlState& state() const noexcept { return state_; }
    bool deleted() const noexcept { return deleted_; }
    // The popup's own bar; null for other controls.
    CCommandBar* popup_bar() const noexcept { return popup_bar_.get(); }
    CCommandBarControls* holder() const noexcept { return holder_; }
    // A user's click, as Office raises it: Click(Ctrl, CancelDefault = False) to the sinks
    // of this control and of every other control with the same (non-empty) Tag, on any bar
    // of any window, with Ctrl the clicked control and one CancelDefault shared by all;
    // returns the CancelDefault the sinks left. The window is activated first.
    bool click();
    void mark_deleted();
    // Click(Ctrl, CancelDefault) to this control's own sinks.
    void fire_click(IDispatch* ctrl, VARIANT_BOOL& cancel);

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override;
    HRESULT check(const std::wstring&) override { return deleted_ ? kObjectGone : S_OK; }

private:
    HRESULT button_member(DispatchCall& call, Variant& result);

    ComPtr<CCommandBars> root_;
    CCommandBarControls* holder_;  // not owned; cleared when the control is deleted
    ControlState state_;
    ComPtr<CCommandBar> popup_bar_;
    kit::com::ConnectionPoint* click_events_;
    bool deleted_ = false;
};

}  // namespace sim::outlook
