// A container of ActiveX controls on one window of ours (a dialog, a form, a task pane, a
// composite control's own window): it creates and sites controls by ProgID (or takes an
// object), lays them out, gives them ambient properties, tracks UI activation and the
// keyboard focus, routes keys (the active control's TranslateAccelerator first, then Tab
// between the controls) and serves windowless controls (mouse, keys, focus, capture and
// painting in the container's window).
//
// The window stays the owner's: its procedure hands each message to on_message first and
// calls draw_windowless from its WM_PAINT; ContainerWindow (container_window.h) is such
// a window ready-made. The message loop that runs the window calls
// ControlContainer::translate_message before TranslateMessage/DispatchMessage.
//
//   ControlContainer container(window);
//   CControlSite* ok = nullptr;
//   container.add(L"ButtonPlusCtl.ButtonPlus", L"cmdOK", {10, 10, 90, 35}, &ok);
//   ok->events().on(DISPID_CLICK, [&](const EventCall&) { ... });
//
// Threads: the thread of the window; every control in it lives in that thread's apartment.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/controls/control_site.h"

namespace kit::controls {

enum class Units { Pixels, Twips };

// What the container tells its controls through the ambient IDispatch of their sites.
struct AmbientProperties {
    bool user_mode = true;  // false: a design view
    OLE_COLOR back_colour = 0x80000000 | COLOR_BTNFACE;
    OLE_COLOR fore_colour = 0x80000000 | COLOR_BTNTEXT;
    kit::com::ComPtr<IFontDisp> font;  // none: the controls use their own
    LCID locale = LOCALE_USER_DEFAULT;
    long appearance = 1;  // 0 flat, 1 three-dimensional
    bool ui_dead = false;
    bool support_mnemonics = true;
};

class CInPlaceFrame;

class ControlContainer {
public:
    explicit ControlContainer(HWND window);
    ~ControlContainer();
    ControlContainer(const ControlContainer&) = delete;
    ControlContainer& operator=(const ControlContainer&) = delete;

    // The container that serves window, or null.
    static ControlContainer* of(HWND window);

    HWND window() const noexcept { return window_; }
    Units units() const noexcept { return units_; }
    void set_units(Units units) noexcept { units_ = units; }
    // Whether controls that can do without a window get none (default yes).
    bool windowless_allowed() const noexcept { return windowless_allowed_; }
    void allow_windowless(bool allow) noexcept { windowless_allowed_ = allow; }

    const AmbientProperties& ambient() const noexcept { return ambient_; }
    // Changes the ambient properties; the controls hear of the one that changed.
    void set_ambient(const AmbientProperties& ambient, DISPID changed);

    // Makes the control of prog_id and sites it as `name` at rect (pixels). The names
    // of one container are unique (compared without regard to case).
    HRESULT add(const std::wstring& prog_id, const std::wstring& name, const RECT& rect, CControlSite** site = nullptr,
                bool visible = true, const FormData* data = nullptr);
    // The same with a control object the caller made.
    HRESULT add_object(IUnknown* control, const std::wstring& name, const RECT& rect, CControlSite** site = nullptr,
                       bool visible = true, const FormData* data = nullptr, const std::wstring& prog_id = L"");
    HRESULT remove(const std::wstring& name);
    // Closes every control (also when the container goes).
    void close_all();

    CControlSite* site(const std::wstring& name) const;
    // The sites in the order they were added, which is the tab order.
    std::vector<CControlSite*> sites() const;

    // Messages of the container's window: true when one was taken (result set).
    bool on_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    // Paints the visible windowless controls (from the window's WM_PAINT).
    void draw_windowless(HDC dc);

    // Keyboard routing for a message loop: finds the container of the message's window
    // (the innermost one) and lets it take the key. True: the message was handled and
    // must not be dispatched.
    static bool translate_message(MSG& message);
    bool translate(MSG& message);
    // The container's own dialog keys: Tab and Shift+Tab move the focus, then the
    // owner's key handler. True when taken.
    bool dialog_key(const MSG& message);
    // A key none of the controls took (Return, Escape...); true when the owner took it.
    void set_key_handler(std::function<bool(const MSG&)> handler) { key_handler_ = std::move(handler); }
    // Moves the focus to the next (or previous) control that is visible, active and a
    // tab stop; false when there is none.
    bool focus_next(bool backwards);
    // The control that has the keyboard focus (or had it last, while the window is
    // inactive), or null.
    CControlSite* focused_site() const noexcept { return focus_; }
    IOleInPlaceActiveObject* active_object() const noexcept { return active_object_.get(); }

    // ---- For the sites
    IOleInPlaceFrame* frame() const noexcept;
    double pixels_to_units(long pixels, bool horizontal) const;
    long units_to_pixels(double units, bool horizontal) const;
    void site_ui_activated(CControlSite* site);
    void site_ui_deactivated(CControlSite* site);
    void site_focus(CControlSite* site, bool focus);
    void site_deactivated(CControlSite* site);
    CControlSite* capture() const noexcept { return capture_; }
    void set_capture(CControlSite* site, bool capture);
    CControlSite* windowless_focus() const noexcept { return windowless_focus_; }
    void set_windowless_focus(CControlSite* site, bool focus);
    void set_active_object(IOleInPlaceActiveObject* object) { active_object_ = kit::com::ComPtr<IOleInPlaceActiveObject>(object); }

private:
    CControlSite* hit(POINT point) const;
    void forget(CControlSite* site);
    bool send(CControlSite* site, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

    HWND window_;
    Units units_ = Units::Pixels;
    bool windowless_allowed_ = true;
    AmbientProperties ambient_;
    std::vector<kit::com::ComPtr<kit::com::ComObject<CControlSite>>> sites_;
    kit::com::ComPtr<IOleInPlaceFrame> frame_ref_;
    CInPlaceFrame* frame_ = nullptr;  // the object frame_ref_ holds
    kit::com::ComPtr<IOleInPlaceActiveObject> active_object_;
    CControlSite* ui_active_ = nullptr;
    CControlSite* focus_ = nullptr;
    CControlSite* capture_ = nullptr;
    CControlSite* windowless_focus_ = nullptr;
    std::function<bool(const MSG&)> key_handler_;
};

}  // namespace kit::controls
