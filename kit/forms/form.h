// A form of a dialog library: an object whose members outlive its window, as VB forms
// are. Loading makes the window (client area in twips at the screen's resolution) and
// runs Form_Load; unloading runs Form_Unload and destroys the window and its controls,
// while the object and its fields stay. `blnLoaded` is the form's own flag: false until
// its Form_Load says otherwise, false again once unloaded.
//
// Code that runs from the window's messages (a control's event, a timer, the close box)
// runs as a handler (`handler(...)`); an Unload asked for inside a handler only hides the
// window and happens once the outermost handler has returned, from the message loop, so
// no window or control is destroyed under its own code.
//
// `show_modal()` shows the window without an owner and runs a message loop until the
// window is hidden or unloaded; a show_modal nested in another (a second display arriving
// through the first loop) runs a loop of its own.
//
// Threads: the thread that loads the form; every control lives in its apartment.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/controls/container_window.h"
#include "kit/controls/property_bag.h"
#include "kit/forms/form_control.h"

namespace kit::forms {

class Form {
public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    bool blnLoaded = false;

    HWND hwnd() const noexcept { return window_ ? window_->handle() : nullptr; }
    bool window_exists() const noexcept { return hwnd() != nullptr; }

    // Loads the form when its window does not exist.
    void Load();
    // Unloads the form (nothing when it is not loaded); deferred inside a handler.
    void Unload();
    void Show();
    void Hide();
    void show_modal();

    // Runs code as a handler of the window's messages (see above).
    template <class F>
    void handler(F&& body) {
        Scope scope(*this);
        body();
    }
    bool in_handler() const noexcept { return depth_ > 0; }

    // ---- Child controls, placed in twips
    // Creates and sites an ActiveX control, with the values stored with the form when
    // given (a property bag); null when it cannot be made (hr says why).
    FormControl* add_control(const std::wstring& prog_id, const std::wstring& name, const std::wstring& kind,
                             const RECT& twips, bool visible = true, HRESULT* hr = nullptr,
                             const kit::controls::FormData* data = nullptr);
    // A frame or a shape of ours, painted in its back colour (bordered: a shape's outline).
    FormControl* add_frame(const std::wstring& name, const std::wstring& kind, const RECT& twips, COLORREF back,
                           bool bordered);
    // A window made by someone else, as a child control; owned: destroyed with it.
    FormControl* add_window(const std::wstring& name, const std::wstring& kind, HWND window, bool owned);
    // Removes (and closes) the child control of that name; false when there is none.
    bool remove(const std::wstring& name);
    FormControl* control(const std::wstring& name) const;
    // The walk of the child controls, in the order they were added.
    std::vector<FormControl*> controls() const;

    kit::controls::ControlContainer& container() { return window_->container(); }

    // A timer of the window (a handler when it fires); a new interval restarts it.
    void set_timer(UINT id, UINT interval_ms, std::function<void()> tick);
    void kill_timer(UINT id);

    // The window's caption.
    void set_caption(const std::wstring& caption);

protected:
    // The size of the client area, in twips, and the window's style.
    virtual SIZE client_twips() const = 0;
    virtual DWORD window_style() const { return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN; }
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

private:
    class Scope {
    public:
        explicit Scope(Form& form) : form_(form) { ++form_.depth_; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Form& form_;
    };

    void unload_now();
    static void CALLBACK timer_proc(HWND window, UINT message, UINT_PTR id, DWORD time);
    static LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    std::unique_ptr<kit::controls::ContainerWindow> window_;
    std::vector<std::unique_ptr<FormControl>> controls_;
    std::map<UINT, std::function<void()>> timers_;
    int depth_ = 0;
    bool unload_pending_ = false;
};

}  // namespace kit::forms
