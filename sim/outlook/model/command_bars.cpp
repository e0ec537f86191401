/*
 * Models a window's command bars as automation objects: a collection of bars, each with a
 * collection of controls, where a popup control owns a further bar, so the tree can nest. Calls
 * arrive in the member functions, which compare the called name and then read or write the state
 * struct or act on the tree. Changes are reported through the root collection to the host's hooks.
 * Owners hold counted references to what they contain; the way back up is by plain pointers, which
 * deleting or detaching clears, except for the counted reference to the root. Clicks end in events
 * on the controls' connection points.
 */
#include "sim/outlook/model/command_bars.h"

#include <olectl.h>

#include <algorithm>

#include "OutlookSim.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/window.h"

namespace sim::outlook {
namespace {

const HRESULT kInvalidCall = static_cast<HRESULT>(0x800A0005);  // "Invalid procedure call or argument"

// Matches by object address, not by name, and drops the list's reference; a caller that still
// needs the node must hold one of its own.
template <class T>
void erase_node(std::vector<ComPtr<T>>& nodes, T& node) {
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.get() == &node; }), nodes.end());
}

// Reads a long from a put, or reports a type mismatch.
HRESULT put_long(DispatchCall& call, long& field) {
    // The field is written only after the value converts, so a failed put leaves the old state in
    // place.
    auto v = call.value_number();
    if (!v) return DISP_E_TYPEMISMATCH;
    field = *v;
    return S_OK;
}

HRESULT put_flag(DispatchCall& call, bool& field) {
    auto v = call.value_flag();
    if (!v) return DISP_E_TYPEMISMATCH;
    field = *v;
    return S_OK;
}

HRESULT put_text(DispatchCall& call, std::wstring& field) {
    auto v = call.value_text();
    if (!v) return DISP_E_TYPEMISMATCH;
    field = *v;
    return S_OK;
}

// The criteria of FindControl(Type, Id, Tag, Visible).
std::function<bool(const CCommandBarControl&)> control_criteria(const DispatchCall& call) {
    // An omitted argument sets no condition, and a Visible of False counts as omitted: only True
    // narrows the search, to visible controls.
    auto type = call.number(0);
    auto id = call.number(1);
    auto tag = call.text(2);
    auto visible = call.flag(3);
    // The captured values are copies, so the predicate does not depend on the call object after
    // this returns.
    return [=](const CCommandBarControl& c) {
        const ControlState& s = c.state();
        return (!type || s.type == *type) && (!id || s.id == *id) && (!tag || s.tag == *tag) &&
               (!visible || !*visible || s.visible);
    };
}

using Match = std::function<bool(const CCommandBarControl&)>;

// Every control of `controls` and of their popups that `match` accepts, until `limit`.
void collect_in(const CCommandBarControls& controls, const Match& match, std::vector<CCommandBarControl*>& found,
                size_t limit) {
    for (const auto& c : controls.items()) {
        // The walk is depth first, a popup being tested before the controls inside it. The limit
        // is tested before each push, in nested calls too, so with a limit of 1 a matching popup
        // ends the search and its children are not tested.
        if (found.size() >= limit) return;
        if (match(*c)) found.push_back(c.get());
        if (CCommandBar* sub = c->popup_bar()) collect_in(sub->controls(), match, found, limit);
    }
}

CCommandBarControl* find_in(const CCommandBarControls& controls, const Match& match) {
    std::vector<CCommandBarControl*> found;
    collect_in(controls, match, found, 1);
    return found.empty() ? nullptr : found.front();
}

// The positions a bar may be given: left, top, right, bottom, floating.
bool placeable_position(long position) { return position >= 0 && position <= 4; }
// msoBarRowLast is -1, msoBarRowFirst 0; other rows count up from there.
bool valid_row_index(long row) { return row >= -1; }

HRESULT put_picture(DispatchCall& call, ComPtr<IDispatch>& slot, ControlState::Assignment& how) {
    // Only a picture object will do: a number (a picture's Handle), a text or another
    // object is refused.
    ComPtr<IDispatch> value = call.value_object();
    // Both checks come before the slot is touched, so a refused value keeps the earlier picture.
    if (!value || !value.try_query<IPictureDisp>()) return DISP_E_TYPEMISMATCH;
    slot = std::move(value);
    how = call.is_put_ref() ? ControlState::Assignment::PutRef : ControlState::Assignment::Put;
    return S_OK;
}

}  // namespace

// ---- CommandBars ----

CCommandBars::CCommandBars(CApplication& app, CWindow& window)
    : ModelObject(&app, DIID__CommandBars, &CLSID_CommandBars), window_(&window) {}

// Null once detach_all has cut the window off.
ComPtr<IDispatch> CCommandBars::parent() { return window_ ? ComPtr<IDispatch>(window_->dispatch()) : nullptr; }

// Names compare without regard to case and the first match wins. The pointer is borrowed from the
// list.
CCommandBar* CCommandBars::find(const std::wstring& name) const {
    for (const auto& b : bars_)
        if (equal_no_case(b->state().name, name)) return b.get();
    return nullptr;
}

ComPtr<CCommandBar> CCommandBars::add_bar(BarState state) {
    // The bar takes a counted reference to this collection, which in turn holds the bar, so the
    // two keep each other alive until remove or detach_all drops the bar from the list.
    auto bar = make_object<CCommandBar>(app(), ComPtr<CCommandBars>(this), std::move(state), nullptr);
    bars_.push_back(bar);
    changed();
    return bar;
}

void CCommandBars::remove(CCommandBar& bar) {
    erase_node(bars_, bar);
    changed();
}

// Searches the bars in list order, popups included, and stops at the first match.
CCommandBarControl* CCommandBars::find_control(const Match& match) const {
    for (const auto& b : bars_)
        if (CCommandBarControl* found = find_in(b->controls(), match)) return found;
    return nullptr;
}

std::vector<CCommandBarControl*> CCommandBars::find_controls(const Match& match) const {
    std::vector<CCommandBarControl*> found;
    // The largest size_t value serves as "no limit".
    for (const auto& b : bars_) collect_in(b->controls(), match, found, static_cast<size_t>(-1));
    return found;
}

void CCommandBars::changed() {
    // Does nothing after detach_all or while no hooks are set, so callers need not test for
    // either.
    if (window_ && app().hooks()) app().hooks()->command_bars_changed(*window_);
}

void CCommandBars::detach_all() {
    // The list is moved out first, so bars_ is already empty while the bars are being marked, and
    // the local copy keeps them alive through the loop. Once window_ is cleared, changed() stays
    // silent.
    auto bars = std::move(bars_);
    for (const auto& b : bars) b->mark_deleted();
    window_ = nullptr;
}

HRESULT CCommandBars::member(DispatchCall& call, Variant& result) {
    const auto items = dispatch_faces(bars_);
    bool handled = false;
    // The callback gives the name of a bar for lookups by text. Members that the shared collection
    // code does not handle go on to the tests below.
    HRESULT hr = collection_member(call, result, items, handled, [this](IDispatch* d) {
        for (const auto& b : bars_)
            if (b->dispatch() == d) return b->state().name;
        return std::wstring();
    });
    if (handled) {
        if (hr == kNotFound) return fail(kInvalidCall, L"No command bar of that name");
        return hr;
    }
    if (call.is(L"Add")) {
        BarState state;
        // Without a name the bar is numbered from the current count: with two bars present the
        // default is "Custom 3".
        state.name = call.text(0).value_or(L"Custom " + std::to_wstring(bars_.size() + 1));
        state.position = call.number(1).value_or(4);
        state.temporary = call.flag(3).value_or(false);
        if (call.flag(2).value_or(false)) state.type = 1;
        // Comes after the menu bar flag so that a popup position wins: asking for both gives type
        // 2.
        if (state.position == kBarPopup) state.type = 2;
        if (!placeable_position(state.position) && state.position != kBarPopup)
            return fail(kInvalidCall, L"Invalid bar position");
        // The checks all come before add_bar, so a refused Add leaves the list unchanged and tells
        // the host nothing.
        if (find(state.name)) return fail(kInvalidCall, L"A command bar of that name exists");
        auto bar = add_bar(std::move(state));
        result = object_variant(bar->dispatch());
        return S_OK;
    }
    if (call.is(L"ActiveMenuBar")) {
        // Takes the first bar of type 1, the type Add gives when its third argument is true. With
        // none, the call still succeeds and returns a null object.
        for (const auto& b : bars_)
            if (b->state().type == 1) {
                result = object_variant(b->dispatch());
                return S_OK;
            }
        result = object_variant(nullptr);
        return S_OK;
    }
    if (call.is(L"FindControl")) {
        // No match is a success with a null object, not an error.
        CCommandBarControl* found = find_control(control_criteria(call));
        result = object_variant(found ? found->dispatch() : nullptr);
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---- CommandBar ----

CCommandBar::CCommandBar(CApplication& app, ComPtr<CCommandBars> root, BarState state, CCommandBarControl* owner)
    : ModelObject(&app, DIID_CommandBar, nullptr), root_(std::move(root)), state_(std::move(state)), owner_(owner) {
    // The controls collection keeps a plain pointer back to this bar, which its detach_all clears
    // when the bar is deleted.
    controls_ = make_object<CCommandBarControls>(app, *this);
}

ComPtr<IDispatch> CCommandBar::parent() {
    // A popup's bar answers with the control that owns it, until mark_deleted clears owner_.
    if (owner_) return ComPtr<IDispatch>(owner_->dispatch());
    return ComPtr<IDispatch>(root_->dispatch());
}

void CCommandBar::mark_deleted() {
    // The flag makes a repeated call return at once. Detaching then goes down the tree: the
    // controls, their popup bars and the controls in those. Taking the bar out of the root's list
    // is left to the caller.
    if (deleted_) return;
    deleted_ = true;
    owner_ = nullptr;
    controls_->detach_all();
}

void CCommandBar::show_popup(std::optional<long> x, std::optional<long> y) {
    auto& answers = app().answers();
    // The call is counted even when no answer function is set, which acts as a dismissal.
    ++answers.popup_calls;
    CCommandBarControl* picked = answers.popup ? answers.popup(*this, x, y) : nullptr;
    if (picked && !picked->deleted()) picked->click();
}

HRESULT CCommandBar::member(DispatchCall& call, Variant& result) {
    const bool put = call.is_put();
    HRESULT hr = S_OK;
    if (call.is(L"Name")) {
        if (put) hr = put_text(call, state_.name);
        else result = Variant(std::wstring_view(state_.name));
    } else if (call.is(L"Controls")) {
        result = object_variant(controls_->dispatch());
    } else if (call.is(L"Position")) {
        if (put) {
            long position = 0;
            if (FAILED(hr = put_long(call, position))) return hr;
            // A popup bar cannot be moved, and other bars take only 0 to 4. The value is read into
            // a local first, so a refused position leaves the state as it was.
            if (state_.position == kBarPopup || !placeable_position(position))
                return fail(kInvalidCall, L"The bar cannot take that position");
            state_.position = position;
        } else {
            result = Variant(state_.position);
        }
    } else if (call.is(L"Left")) {
        if (put) hr = put_long(call, state_.left);
        else result = Variant(state_.left);
    } else if (call.is(L"Top")) {
        if (put) hr = put_long(call, state_.top);
        else result = Variant(state_.top);
    } else if (call.is(L"RowIndex")) {
        if (put) {
            long row = 0;
            if (FAILED(hr = put_long(call, row))) return hr;
            // A row of -1 or above passes; -2 is refused before the state changes.
            if (!valid_row_index(row)) return fail(kInvalidCall, L"The bar cannot take that row");
            state_.row_index = row;
        } else {
            result = Variant(state_.row_index);
        }
    } else if (call.is(L"Visible")) {
        if (put) hr = put_flag(call, state_.visible);
        else result = Variant(state_.visible);
    } else if (call.is(L"Enabled")) {
        if (put) hr = put_flag(call, state_.enabled);
        else result = Variant(state_.enabled);
    } else if (call.is(L"Width")) {
        if (put) hr = put_long(call, state_.width);
        else result = Variant(state_.width);
    } else if (call.is(L"Height")) {
        if (put) hr = put_long(call, state_.height);
        else result = Variant(state_.height);
    } else if (call.is(L"Type")) {
        result = Variant(state_.type);
    } else if (call.is(L"BuiltIn")) {
        result = Variant(state_.built_in);
    } else if (call.is(L"Index")) {
        // The one-based place in the root's list: the second bar gives 2.
        long index = 0;
        for (const auto& b : root_->bars()) {
            ++index;
            if (b.get() == this) break;
        }
        result = Variant(index);
    } else if (call.is(L"ShowPopup")) {
        if (state_.position != kBarPopup) return fail(kInvalidCall, L"ShowPopup needs a popup bar");
        // Returns only after the click events of the chosen control have run.
        show_popup(call.number(0), call.number(1));
    } else if (call.is(L"Delete")) {
        if (state_.built_in) return fail(kInvalidCall, L"A built-in bar cannot be deleted");
        // The list may hold the last reference to this bar, so another is kept until the call
        // ends. Marking comes before removal, so when remove tells the host, the bar and its
        // controls are already detached.
        ComPtr<CCommandBar> keep(this);
        mark_deleted();
        root_->remove(*this);
    } else if (call.is(L"FindControl")) {
        CCommandBarControl* found = find_in(*controls_, control_criteria(call));
        result = object_variant(found ? found->dispatch() : nullptr);
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    // One notice serves the successful property puts above; a failed put sends none.
    if (put && SUCCEEDED(hr)) root_->changed();
    return hr;
}

// ---- CommandBarControls ----

CCommandBarControls::CCommandBarControls(CApplication& app, CCommandBar& bar)
    : ModelObject(&app, DIID_CommandBarControls, nullptr), bar_(&bar) {}

ComPtr<IDispatch> CCommandBarControls::parent() { return bar_ ? ComPtr<IDispatch>(bar_->dispatch()) : nullptr; }

ComPtr<CCommandBarControl> CCommandBarControls::add(ControlState state) {
    // The control gets a counted reference to the root but only a plain one to this holder. bar_
    // must still be set, so add must not be called after detach_all.
    auto control = make_object<CCommandBarControl>(app(), ComPtr<CCommandBars>(&bar_->root()), *this, std::move(state));
    items_.push_back(control);
    bar_->root().changed();
    return control;
}

void CCommandBarControls::remove(CCommandBarControl& control) {
    erase_node(items_, control);
    // After detach_all there is no bar left to report through.
    if (bar_) bar_->root().changed();
}

void CCommandBarControls::detach_all() {
    // Marking a control clears its holder pointer and goes on into its popup bar, so the whole
    // subtree is cut off from here.
    auto items = std::move(items_);
    for (const auto& c : items) c->mark_deleted();
    bar_ = nullptr;
}

HRESULT CCommandBarControls::member(DispatchCall& call, Variant& result) {
    const auto items = dispatch_faces(items_);
    bool handled = false;
    HRESULT hr = collection_member(call, result, items, handled, [this](IDispatch* d) {
        for (const auto& c : items_)
            if (c->dispatch() == d) return c->state().caption;
        return std::wstring();
    });
    if (handled) return hr == kNotFound ? fail(kInvalidCall, L"No control of that caption") : hr;
    if (call.is(L"Add")) {
        // New controls are appended, so a Before position is refused rather than ignored.
        if (call.arg(3)) return fail(kInvalidCall, L"Controls.Add with Before is not offered");
        ControlState state;
        // With no type given, a button is made.
        state.type = call.number(0).value_or(kControlButton);
        if (state.type != kControlButton && state.type != kControlPopup)
            return fail(kInvalidCall, L"Only buttons and popups can be added");
        state.id = call.number(1).value_or(1);
        state.temporary = call.flag(4).value_or(false);
        auto control = add(std::move(state));
        result = object_variant(control->dispatch());
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---- Controls ----

CCommandBarControl::CCommandBarControl(CApplication& app, ComPtr<CCommandBars> root, CCommandBarControls& holder,
                                       ControlState state)
    : ModelEventSource(&app,
                  state.type == kControlButton  ? DIID__CommandBarButton
                  : state.type == kControlPopup ? DIID_CommandBarPopup
                                                : DIID_CommandBarControl,
                  state.type == kControlButton ? &CLSID_CommandBarButton : nullptr),
      root_(std::move(root)),
      holder_(&holder),
      state_(std::move(state)) {
    // Bases are built before members, so the choice of interface above reads state.type before
    // state is moved into state_.
    click_events_ = add_connection_point(DIID__CommandBarButtonEvents);
    // The popup control owns its bar, and the bar points back here as its owner. The bar is not
    // put in the root's list, so a lookup by bar name does not meet it; searches reach its
    // controls through popup_bar().
    if (state_.type == kControlPopup) {
        BarState bar;
        bar.name = state_.caption;
        bar.position = kBarPopup;
        bar.type = 2;
        popup_bar_ = make_object<CCommandBar>(app, root_, bar, this);
    }
}

ComPtr<IDispatch> CCommandBarControl::parent() {
    return holder_ && holder_->bar() ? ComPtr<IDispatch>(holder_->bar()->dispatch()) : nullptr;
}

bool CCommandBarControl::click() {
    // A sink may delete this control while the events run, so it holds a reference to itself until
    // the end.
    ComPtr<CCommandBarControl> keep(this);
    // The window is made active before the click events, so a sink that asks for the active window
    // gets the one clicked in.
    if (CWindow* window = root_->window()) app().activate(*window);
    // This control first, then the others of its Tag, each held while the events run.
    std::vector<ComPtr<CCommandBarControl>> targets{keep};
    // Controls that share a tag fire together across the open windows: with two explorers that
    // each have a button tagged "Sync", a click on one raises the event on both. An untagged
    // control fires alone.
    if (!state_.tag.empty()) {
        const std::wstring tag = state_.tag;
        auto same_tag = [&](const CCommandBarControl& c) { return &c != this && !c.deleted() && c.state().tag == tag; };
        for (CWindow* window : app().open_windows())
            for (CCommandBarControl* c : window->command_bars().find_controls(same_tag)) targets.emplace_back(c);
    }
    // One variable is passed to the targets in turn, so a later sink sees what an earlier one
    // wrote, and the last write decides the result.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // An earlier sink may have deleted a later target, so the flag is tested just before each one
    // fires. The control passed along is the one clicked, not the target.
    for (const auto& target : targets)
        if (!target->deleted()) target->fire_click(dispatch(), cancel);
    return cancel != VARIANT_FALSE;
}

void CCommandBarControl::fire_click(IDispatch* ctrl, VARIANT_BOOL& cancel) {
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    // The pointer is borrowed for the length of the call with no added reference, so the VARIANTs
    // must not be cleared afterwards.
    V_VT(&args[0]) = VT_DISPATCH;
    V_DISPATCH(&args[0]) = ctrl;
    // Passed by reference so that a sink's write lands in the caller's variable.
    V_VT(&args[1]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[1]) = &cancel;
    click_events_->fire_raw(1, args, 2);
}

void CCommandBarControl::mark_deleted() {
    if (deleted_) return;
    // This only cuts links; the control's entry in its holder's list is the caller's to remove.
    deleted_ = true;
    holder_ = nullptr;
    if (popup_bar_) popup_bar_->mark_deleted();
}

HRESULT CCommandBarControl::member(DispatchCall& call, Variant& result) {
    const bool put = call.is_put();
    HRESULT hr = S_OK;
    if (call.is(L"Caption")) {
        if (put) hr = put_text(call, state_.caption);
        else result = Variant(std::wstring_view(state_.caption));
    } else if (call.is(L"Tag")) {
        if (put) hr = put_text(call, state_.tag);
        else result = Variant(std::wstring_view(state_.tag));
    } else if (call.is(L"TooltipText")) {
        // An empty tooltip reads as the caption: with the caption "Reply" and no tooltip, the
        // result is "Reply".
        if (put) hr = put_text(call, state_.tooltip);
        else result = Variant(std::wstring_view(state_.tooltip.empty() ? state_.caption : state_.tooltip));
    } else if (call.is(L"Visible")) {
        if (put) hr = put_flag(call, state_.visible);
        else result = Variant(state_.visible);
    } else if (call.is(L"Enabled")) {
        if (put) hr = put_flag(call, state_.enabled);
        else result = Variant(state_.enabled);
    } else if (call.is(L"BeginGroup")) {
        if (put) hr = put_flag(call, state_.begin_group);
        else result = Variant(state_.begin_group);
    } else if (call.is(L"Width")) {
        if (put) hr = put_long(call, state_.width);
        else result = Variant(state_.width);
    } else if (call.is(L"Height")) {
        if (put) hr = put_long(call, state_.height);
        else result = Variant(state_.height);
    } else if (call.is(L"Id") || call.is(L"ID")) {
        // The type library keeps one spelling of a name for all its members.
        result = Variant(state_.id);
    } else if (call.is(L"Type")) {
        result = Variant(state_.type);
    } else if (call.is(L"BuiltIn")) {
        result = Variant(state_.built_in);
    } else if (call.is(L"Index") || call.is(L"Left") || call.is(L"Top")) {
        // The one-based place in the holder. Left is worked out from it as though each earlier
        // control had this one's width: the third control at width 20 gives (3 - 1) * 20 = 40. Top
        // is 0.
        long index = 0;
        for (const auto& c : holder_->items()) {
            ++index;
            if (c.get() == this) break;
        }
        result = Variant(call.is(L"Index") ? index : call.is(L"Left") ? (index - 1) * state_.width : 0L);
    } else if (call.is(L"Delete")) {
        // The holder's list may have the last reference, which remove drops.
        ComPtr<CCommandBarControl> keep(this);
        // Copied because mark_deleted clears holder_, which the removal still needs.
        CCommandBarControls* holder = holder_;
        mark_deleted();
        holder->remove(*this);
    } else if (call.is(L"Execute")) {
        click();
    } else if (call.is(L"Controls") && popup_bar_) {
        // Only a popup has Controls and CommandBar; on other controls these names fall through to
        // button_member, which refuses them.
        result = object_variant(popup_bar_->controls().dispatch());
    } else if (call.is(L"CommandBar") && popup_bar_) {
        result = object_variant(popup_bar_->dispatch());
    } else {
        // Returned directly, since button_member notifies the host itself.
        return button_member(call, result);
    }
    if (put && SUCCEEDED(hr)) root_->changed();
    return hr;
}

HRESULT CCommandBarControl::button_member(DispatchCall& call, Variant& result) {
    if (state_.type != kControlButton) return DISP_E_MEMBERNOTFOUND;
    const bool put = call.is_put();
    HRESULT hr = S_OK;
    if (call.is(L"Style")) {
        if (put) hr = put_long(call, state_.style);
        else result = Variant(state_.style);
    } else if (call.is(L"FaceId")) {
        if (put) hr = put_long(call, state_.face_id);
        else result = Variant(state_.face_id);
    } else if (call.is(L"State")) {
        if (put) hr = put_long(call, state_.button_state);
        else result = Variant(state_.button_state);
    } else if (call.is(L"Picture") || call.is(L"Mask")) {
        const bool picture = call.is(L"Picture");
        ComPtr<IDispatch>& slot = picture ? state_.picture : state_.mask;
        if (put) {
            if (FAILED(hr = put_picture(call, slot, picture ? state_.picture_assignment : state_.mask_assignment)))
                return hr;
            // A new picture replaces a pasted face, while a new mask leaves it in place.
            if (picture) state_.pasted_face.reset();
        } else {
            if (!slot) return fail(E_FAIL, L"The button has no picture");
            result = object_variant(slot.get());
        }
    } else if (call.is(L"PasteFace")) {
        // The clipboard is read before anything is changed, so a failed paste leaves the present
        // face as it is.
        auto pasted = read_clipboard_face();
        if (!pasted) return fail(E_FAIL, L"The clipboard holds no button face");
        state_.pasted_face = std::move(pasted);
        // The pasted face takes over from both picture objects. Reading Picture or Mask then fails
        // until one is set again.
        state_.picture.reset();
        state_.mask.reset();
        state_.picture_assignment = state_.mask_assignment = ControlState::Assignment::None;
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (SUCCEEDED(hr)) root_->changed();
    return hr;
}

}  // namespace sim::outlook
