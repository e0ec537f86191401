/*
 * Takes a form's window through loading, showing and unloading, together with its child controls
 * and timers. Load makes the window hidden, attaches the form to it as a window property and runs
 * Form_Load; timer_proc finds the form again through that property. A Scope raises depth_ while a
 * handler runs, and during that time Unload only hides the window and sets unload_pending_. The
 * outermost Scope then starts kUnloadTimer, whose tick calls unload_now from a message loop.
 */
#include "kit/forms/form.h"

#include <cwchar>

#include "kit/com/module.h"
#include "kit/controls/window_class.h"
#include "kit/forms/twips.h"
#include "kit/win/gdi.h"

namespace kit::forms {
namespace {

const wchar_t kFormProperty[] = L"TolvoKitForm";
const wchar_t kFrameClass[] = L"TolvoKitFrame";
// The timer that carries out an unload asked for inside a handler.
constexpr UINT kUnloadTimer = 0x7F01;

}  // namespace

Form::~Form() {
    depth_ = 0;
    // The derived part is already destroyed here, so the Form_Unload this call reaches is the
    // empty one of Form. A derived class that needs its own must unload earlier.
    unload_now();
}

Form::Scope::~Scope() {
    // With two nested handlers, depth_ goes from 2 to 1 without effect and from 1 to 0 starts the
    // timer. The form must outlive the handler's body, since depth_ is written after it returns.
    if (--form_.depth_ == 0 && form_.unload_pending_ && form_.window_exists())
        SetTimer(form_.hwnd(), kUnloadTimer, 0, &Form::timer_proc);
}

void Form::Load() {
    if (window_exists()) return;
    const SIZE client = client_twips();
    RECT area{0, 0, twips_to_pixels(client.cx, true), twips_to_pixels(client.cy, false)};
    // Grows the client rectangle by caption and borders. Left and top may turn negative, so the
    // size is taken as differences.
    AdjustWindowRectEx(&area, window_style(), FALSE, 0);
    const int width = area.right - area.left, height = area.bottom - area.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centres the window in the work area: a 400 pixel wide window in a work area from 0 to 1920
    // starts at 760.
    const int x = work.left + ((work.right - work.left) - width) / 2;
    const int y = work.top + ((work.bottom - work.top) - height) / 2;
    window_ = std::make_unique<kit::controls::ContainerWindow>();
    if (!window_->create(nullptr, RECT{x, y, x + width, y + height}, window_style() & ~WS_VISIBLE)) {
        window_.reset();
        return;
    }
    // Must come before Form_Load, which may set timers: timer_proc ignores a window without this
    // property.
    SetPropW(hwnd(), kFormProperty, this);
    container().set_units(kit::controls::Units::Twips);
    // Running Unload as a handler defers it, so the close box does not destroy the window inside
    // its own message.
    window_->set_close_handler([this] { handler([this] { Unload(); }); });
    unload_pending_ = false;
    handler([this] { Form_Load(); });
}

void Form::Unload() {
    if (!window_exists()) return;
    if (in_handler()) {
        unload_pending_ = true;
        // Hiding also ends a show_modal loop on this form. That call can therefore return while
        // the window still exists, and the unload waits for the next loop to dispatch the timer.
        ShowWindow(hwnd(), SW_HIDE);
        return;
    }
    unload_now();
}

void Form::unload_now() {
    if (!window_) return;
    unload_pending_ = false;
    if (window_exists()) {
        // Keeps depth_ above zero, so an Unload called from Form_Unload takes the deferred path
        // instead of entering here again.
        Scope scope(*this);
        Form_Unload();
    }
    depth_ = 0;
    for (auto& [id, tick] : timers_) KillTimer(hwnd(), id);
    timers_.clear();
    if (window_exists()) RemovePropW(hwnd(), kFormProperty);
    // Controls go before the window; the last added first.
    while (!controls_.empty()) {
        // Taken off the list before it is closed, so code that runs during the removal no longer
        // finds it through control().
        std::unique_ptr<FormControl> last = std::move(controls_.back());
        controls_.pop_back();
        if (last->site()) container().remove(last->name());
    }
    window_.reset();
    blnLoaded = false;
}

void Form::Show() {
    Load();
    if (window_exists()) ShowWindow(hwnd(), SW_SHOW);
}

void Form::Hide() {
    if (window_exists()) ShowWindow(hwnd(), SW_HIDE);
}

void Form::show_modal() {
    Load();
    // Form_Load may have asked for an unload, which has hidden the window; showing it now would
    // bring it back.
    if (!window_exists() || unload_pending_) return;
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    MSG message;
    while (window_exists() && IsWindowVisible(hwnd())) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT is posted again so that the enclosing message loop also sees it and ends. A
            // result of -1 is an error and just leaves this loop.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // The container sees each message first, so keys it takes are not dispatched as well.
        if (kit::controls::ControlContainer::translate_message(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

FormControl* Form::add_control(const std::wstring& prog_id, const std::wstring& name, const std::wstring& kind,
                               const RECT& twips, bool visible, HRESULT* hr, const kit::controls::FormData* data) {
    if (!window_exists()) {
        if (hr) *hr = E_UNEXPECTED;
        return nullptr;
    }
    kit::controls::CControlSite* site = nullptr;
    const RECT pixels = twips_rect(twips.left, twips.top, twips.right - twips.left, twips.bottom - twips.top);
    const HRESULT result = container().add(prog_id, name, pixels, &site, visible, data);
    if (hr) *hr = result;
    if (FAILED(result) || !site) return nullptr;
    controls_.push_back(std::make_unique<FormControl>(name, kind, site));
    return controls_.back().get();
}

FormControl* Form::add_frame(const std::wstring& name, const std::wstring& kind, const RECT& twips, COLORREF back,
                             bool bordered) {
    static const kit::controls::ModuleWindowClass frame_class(kFrameClass, &Form::frame_proc);
    if (!window_exists()) return nullptr;
    const RECT r = twips_rect(twips.left, twips.top, twips.right - twips.left, twips.bottom - twips.top);
    HWND frame = CreateWindowExW(0, frame_class.name(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, hwnd(), nullptr, kit::com::Module::instance(),
                                 nullptr);
    if (!frame) return nullptr;
    // At the bottom of the z-order the frame stays behind its sibling controls, even those added
    // earlier.
    SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FormControl* control = add_window(name, kind, frame, true);
    control->put(L"BackColor", kit::com::Variant(static_cast<long>(back)));
    control->set_bordered(bordered);
    // Lets frame_proc find the colour and outline; until this is set it would paint white.
    SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    return control;
}

FormControl* Form::add_window(const std::wstring& name, const std::wstring& kind, HWND window, bool owned) {
    controls_.push_back(std::make_unique<FormControl>(name, kind, window, owned));
    // The list holds pointers to the controls, so the returned one stays valid when the list
    // grows, until the control is removed or the form unloads.
    return controls_.back().get();
}

bool Form::remove(const std::wstring& name) {
    for (auto it = controls_.begin(); it != controls_.end(); ++it) {
        // Names match without regard to case, and with duplicates only the first one added is
        // removed.
        if (_wcsicmp((*it)->name().c_str(), name.c_str()) != 0) continue;
        std::unique_ptr<FormControl> removed = std::move(*it);
        controls_.erase(it);
        if (removed->site()) container().remove(removed->name());
        return true;
    }
    return false;
}

FormControl* Form::control(const std::wstring& name) const {
    for (const auto& c : controls_)
        if (_wcsicmp(c->name().c_str(), name.c_str()) == 0) return c.get();
    return nullptr;
}

std::vector<FormControl*> Form::controls() const {
    std::vector<FormControl*> all;
    for (const auto& c : controls_) all.push_back(c.get());
    return all;
}

// Setting an id again replaces its tick and restarts the interval. Ids share one range with
// kUnloadTimer, so callers must leave that value free.
void Form::set_timer(UINT id, UINT interval_ms, std::function<void()> tick) {
    if (!window_exists()) return;
    timers_[id] = std::move(tick);
    SetTimer(hwnd(), id, interval_ms, &Form::timer_proc);
}

void Form::kill_timer(UINT id) {
    if (window_exists()) KillTimer(hwnd(), id);
    // A timer message already queued can still arrive after KillTimer; with its entry gone,
    // timer_proc ignores it.
    timers_.erase(id);
}

void Form::set_caption(const std::wstring& caption) {
    if (window_exists()) SetWindowTextW(hwnd(), caption.c_str());
}

void CALLBACK Form::timer_proc(HWND window, UINT, UINT_PTR id, DWORD) {
    auto* form = static_cast<Form*>(GetPropW(window, kFormProperty));
    if (!form) return;
    if (id == kUnloadTimer) {
        KillTimer(window, id);
        // A handler may be running a message loop of its own when this fires. The unload then
        // stays pending, and the outermost Scope starts the timer again.
        if (!form->in_handler()) form->unload_now();
        return;
    }
    auto it = form->timers_.find(static_cast<UINT>(id));
    if (it == form->timers_.end()) return;
    // The tick may replace or kill its own timer: run a copy.
    std::function<void()> tick = it->second;
    try {
        form->handler(tick);
    } catch (...) {
    }
}

LRESULT CALLBACK Form::frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Claims the erase without painting, because WM_PAINT fills the whole area; this avoids
    // flicker.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        auto* control = reinterpret_cast<FormControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        RECT area;
        GetClientRect(window, &area);
        kit::win::UniqueBrush brush(CreateSolidBrush(control ? control->back_colour() : RGB(255, 255, 255)));
        FillRect(dc, &area, brush.get());
        if (control && control->bordered()) FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        EndPaint(window, &ps);
        return 0;
    }
    // Mouse input passes through the frame to the windows of the same thread beneath it.
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kit::forms
