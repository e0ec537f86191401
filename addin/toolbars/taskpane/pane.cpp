/*
 * Keeps the pane's run-time entries in an ordered list and works out each position from the
 * entries ahead of it. final_construct has to succeed first, because it creates the default button
 * and first separator that later methods use without a null check. Activation then creates the
 * child container, which buttons and drop-downs need; a separator can be added without it.
 * AddButton and AddDropdown share add_entry, which names, places and records a control, while
 * RemoveButton drops a record and restacks the rest. Deactivation discards the container and the
 * control entries but keeps the separators.
 */
#include "addin/toolbars/taskpane/pane.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "addin/core/error_handling.h"
#include "addin/core/product.h"
#include "addin/toolbars/taskpane/actions_menu.h"
#include "addin/toolbars/taskpane/pane_pictures.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/win/gdi.h"
#include "shared/runtime/guard.h"

namespace addin::taskpane {

namespace {

using kit::com::ComObject;
using kit::com::ComPtr;
using kit::controls::CControlSite;
using kit::controls::Geometry;

constexpr double kBannerBoxWidth = 228.8;
constexpr double kDropdownHeight = 21;
constexpr double kActionButtonHeight = 26;

// Compares without regard to case, one character at a time, so "actbtn1" finds "ActBtn1". The
// length test comes first and keeps b[i] in range.
bool same_name(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// Rounds to the nearest whole pixel, halves away from zero: 112.8 becomes 113 and 0.1 becomes 0.
long pixel(double value) { return static_cast<long>(std::lround(value)); }

}  // namespace

CPane::CPane() { set_initial_size(229, 567); }

HRESULT CPane::final_construct() {
    // 72.8 becomes 73. Every later slot_top call builds on this value, so it is set before any
    // entry can be added.
    top_offset_ = top_offset(kBannerHeight);
    HRESULT hr = ComObject<CActionButton>::create_instance(default_button_.put());
    if (FAILED(hr)) return hr;
    hr = ComObject<CPaneLine>::create_instance(first_separator_.put(), kFirstSeparatorName);
    if (FAILED(hr)) return hr;
    // The default button starts disabled, with the product's title.
    default_button_->put_enabled(VARIANT_FALSE);
    kit::com::Bstr title(addin::kProductTitle);
    default_button_->put_caption(title.get());
    // 88 + 24.8 = 112.8, so the line starts at y 113.8, just under the button. Its right end is
    // provisional: on_position_changed replaces it with the pane's width.
    const double bottom = kDefaultButtonTop + kDefaultButtonHeight;
    first_separator_->set(0, static_cast<float>(bottom + 1), static_cast<float>(kFirstSeparatorX2),
                          static_cast<float>(bottom + 2));
    return S_OK;
}

// The callback holds a plain pointer to the pane, while the line is reference-counted and may also
// be held by a caller of AddSeparator. It therefore has to be cleared before the pane stops
// showing the line.
void CPane::watch_line(CPaneLine& line) {
    line.on_changed([this] { invalidate(); });
}

void CPane::on_in_place_activated() {
    if (!window()) return;
    children_ = std::make_unique<kit::controls::ControlContainer>(window());
    children_->allow_windowless(false);
    CControlSite* site = nullptr;
    const RECT rect{0, pixel(kDefaultButtonTop), pixel(kDefaultButtonWidth),
                    pixel(kDefaultButtonTop + kDefaultButtonHeight)};
    if (SUCCEEDED(children_->add_object(static_cast<_ActionButton*>(default_button_.get()), kDefaultButtonName, rect,
                                        &site, true, nullptr, kActionButtonProgId)) && site) {
        // The rectangle above holds whole pixels; the geometry restores the fractional sizes, such
        // as 24.8, that entry_width and later layout read back.
        site->set_geometry(Geometry{0, kDefaultButtonTop, kDefaultButtonWidth, kDefaultButtonHeight});
        site->set_tag(kDefaultButtonName);
    }
    watch_line(*first_separator_);
    // Covers separators added before activation, and those kept from an earlier one; AddSeparator
    // left the former unwatched because there was no container yet.
    for (Entry& entry : entries_)
        if (entry.line) watch_line(*entry.line);
    SetTimer(window(), kHighlightTimer, kHighlightInterval, nullptr);
    // Lays everything out for the current window size, now that the default button has a site to
    // be widened.
    on_position_changed();
}

void CPane::on_in_place_deactivating() {
    // The timer stops first, so no highlight check is started for controls that are being closed.
    if (window()) KillTimer(window(), kHighlightTimer);
    first_separator_->on_changed(nullptr);
    for (Entry& entry : entries_)
        if (entry.line) entry.line->on_changed(nullptr);
    // The run-time controls go with the window that holds them.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.line; }),
                   entries_.end());
    if (children_) children_->close_all();
    children_.reset();
}

void CPane::on_position_changed() {
    const RECT area = bounds();
    const long width = area.right;
    if (width <= 0) return;
    // Centres the banner box. At a width of 229 the left edge is 0.1 and the right 228.9, which
    // round to 0 and 229; in a narrower pane the left edge goes negative and both sides are cut
    // evenly.
    const double banner_left = (static_cast<double>(width) - kBannerBoxWidth) / 2;
    banner_ = RECT{pixel(banner_left), 0, pixel(banner_left + kBannerBoxWidth), pixel(kBannerHeight)};
    const long logo_left = (width - 105) / 2;
    // The logo box is 105 by 49 pixels and stands on the bottom edge. At 229 by 567 it runs from x
    // 62 to 167 and from y 518 to 567.
    logo_ = RECT{logo_left, area.bottom - 49, logo_left + 105, area.bottom};
    const double entry = to_short(static_cast<double>(width));
    if (children_) {
        // Only the width changes. New entries take theirs from the default button's site, so they
        // match this width too.
        for (CControlSite* site : children_->sites()) {
            Geometry geometry = site->geometry();
            geometry.width = entry;
            site->set_geometry(geometry);
        }
    }
    // Every separator, the first one too, reaches the right edge.
    auto widen = [&](CPaneLine& line) { line.set(line.x1(), line.y1(), static_cast<float>(entry), line.y2()); };
    widen(*first_separator_);
    for (Entry& e : entries_)
        if (e.line) widen(*e.line);
    invalidate();
}

void CPane::draw(HDC dc, const RECT& bounds) {
    // The background goes first, then the banner strip, the lines and the logo, because each later
    // step paints over the earlier ones.
    FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT banner = banner_;
    // banner_, logo_ and the lines are stored relative to the pane's corner, so each is shifted by
    // the origin of the bounds being drawn.
    OffsetRect(&banner, bounds.left, bounds.top);
    {
        kit::win::UniqueBrush window_colour(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
        RECT strip{bounds.left, bounds.top, bounds.right, bounds.top + pixel(kBannerHeight)};
        FillRect(dc, &strip, window_colour.get());
    }
    draw_banner(dc, banner);
    kit::win::SelectedObject pen(dc, GetStockObject(BLACK_PEN));
    auto draw_line = [&](const CPaneLine& line) {
        if (!line.visible()) return;
        // LineTo leaves out its end point, so a line whose x2 equals the pane's width has its last
        // pixel at width - 1.
        MoveToEx(dc, bounds.left + pixel(line.x1()), bounds.top + pixel(line.y1()), nullptr);
        LineTo(dc, bounds.left + pixel(line.x2()), bounds.top + pixel(line.y2()));
    };
    draw_line(*first_separator_);
    for (const Entry& entry : entries_)
        if (entry.line) draw_line(*entry.line);
    RECT logo = logo_;
    OffsetRect(&logo, bounds.left, bounds.top);
    // Before the first layout logo_ is all zeros, and this test then skips the logo.
    if (logo.bottom > logo.top) draw_logo(dc, logo);
    if (children_) children_->draw_windowless(dc);
}

bool CPane::handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    // The highlight timer is handled here and not passed on. Other messages go to the container,
    // and count as unhandled when there is none.
    if (message == WM_TIMER && wparam == kHighlightTimer) {
        HL_Check();
        result = 0;
        return true;
    }
    return children_ && children_->on_message(message, wparam, lparam, result);
}

std::size_t CPane::count(Kind kind) const {
    std::size_t n = 0;
    for (const Entry& entry : entries_)
        if (entry.kind == kind) ++n;
    return n;
}

// Counts the entries ahead of index, not the one at index. The totals start at one button and one
// separator, for the two fixed items that are not in entries_. An index past the end counts the
// whole list.
StackCounts CPane::counts_before(std::size_t index) const {
    StackCounts counts;
    for (std::size_t i = 0; i < index && i < entries_.size(); ++i) {
        switch (entries_[i].kind) {
            case Kind::Button: ++counts.buttons; break;
            case Kind::Dropdown: ++counts.dropdowns; break;
            case Kind::Separator: ++counts.separators; break;
        }
    }
    return counts;
}

bool CPane::name_taken(const std::wstring& name) const {
    // The two fixed names are not in entries_, so they are tested separately.
    if (same_name(name, kDefaultButtonName) || same_name(name, kFirstSeparatorName)) return true;
    for (const Entry& entry : entries_)
        if (same_name(entry.name, name)) return true;
    return false;
}

// Follows the default button's present width, so an entry added after a resize matches the others;
// without a site it falls back to the initial 224.8.
double CPane::entry_width() const {
    if (children_)
        if (CControlSite* site = children_->site(kDefaultButtonName)) return site->geometry().width;
    return kDefaultButtonWidth;
}

CControlSite* CPane::add_entry(IUnknown* control, Kind kind, const wchar_t* prefix, const wchar_t* prog_id,
                               double height) {
    if (!children_) shared::check(E_UNEXPECTED, L"The pane is not shown");
    // Taken before the new entry is recorded, so it describes only what lies above it. The first
    // run-time button gets top 26.8 + 77 + 15 = 118.8.
    const StackCounts counts = counts_before(entries_.size());
    const std::size_t number = kind == Kind::Button ? counts.buttons : counts.dropdowns;
    // The number starts at the current count, so the first button is "ActBtn1" and the first
    // drop-down "CntDD0". After ActBtn1 is removed from a pair, the count is 2 but ActBtn2 is
    // taken, so the next button becomes ActBtn3.
    const std::wstring name = entry_name(prefix, number, [this](const std::wstring& n) { return name_taken(n); });
    const double top = slot_top(kDefaultButtonHeight, top_offset_, counts);
    const double width = entry_width();
    CControlSite* site = nullptr;
    shared::check(children_->add_object(control, name, RECT{0, pixel(top), pixel(width), pixel(top + height)}, &site,
                                        true, nullptr, prog_id),
                  L"The control could not be added to the pane");
    site->set_geometry(Geometry{0, top, width, height});
    site->set_tag(name);
    // Recorded last, so a control that could not be added leaves no entry behind to take up a slot
    // or a name.
    entries_.push_back(Entry{kind, name, nullptr});
    return site;
}

// Recomputes each slot from the entries before it, changing only vertical positions. If ActBtn1 at
// 118.8 is removed, a button at 145.6 moves up to 118.8.
void CPane::restack() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const double top = slot_top(kDefaultButtonHeight, top_offset_, counts_before(i));
        Entry& entry = entries_[i];
        if (entry.line) {
            const auto y = static_cast<float>(top + kSeparatorLineOffset);
            entry.line->set(entry.line->x1(), y, entry.line->x2(), y);
        } else if (CControlSite* site = children_ ? children_->site(entry.name) : nullptr) {
            Geometry geometry = site->geometry();
            geometry.top = top;
            site->set_geometry(geometry);
        }
    }
    invalidate();
}

STDMETHODIMP CPane::get_ActiveInspector(IDispatch** value) { return inspector_.copy_to(value); }

STDMETHODIMP CPane::putref_ActiveInspector(IDispatch* value) {
    inspector_ = ComPtr<IDispatch>(value);
    return S_OK;
}

STDMETHODIMP CPane::get_DefaultAction(IDispatch** value) {
    if (!value) return E_POINTER;
    return default_button_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(value));
}

STDMETHODIMP CPane::AddSeparator(VARIANT* line) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!line) return E_POINTER;
        // Only initialises the VARIANT and does not release what it held, so the caller must pass
        // one that owns nothing.
        VariantInit(line);
        const StackCounts counts = counts_before(entries_.size());
        const std::wstring name =
            entry_name(L"Sep", counts.separators, [this](const std::wstring& n) { return name_taken(n); });
        ComPtr<ComObject<CPaneLine>> made;
        HRESULT hr = ComObject<CPaneLine>::create_instance(made.put(), name);
        if (FAILED(hr)) return hr;
        // The line sits 7 pixels into its slot: as the first entry its slot starts at 118.8 and
        // the line is at 125.8. Both ends share y, and x comes from the first separator, which
        // already follows the pane's width.
        const auto y = static_cast<float>(slot_top(kDefaultButtonHeight, top_offset_, counts) + kSeparatorLineOffset);
        made->set(first_separator_->x1(), y, first_separator_->x2(), y);
        if (children_) watch_line(*made);
        entries_.push_back(Entry{Kind::Separator, name, made});
        invalidate();
        V_VT(line) = VT_DISPATCH;
        return made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&V_DISPATCH(line)));
    });
}

STDMETHODIMP CPane::AddDropdown(_ActionsMenu** dropdown) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!dropdown) return E_POINTER;
        *dropdown = nullptr;
        // A failure is shown to the user instead of being returned: the method still answers S_OK.
        // The caller's reference is taken before add_entry, so a drop-down that could not be
        // placed is handed out all the same.
        try {
            ComPtr<ComObject<CActionsMenu>> made;
            shared::check(ComObject<CActionsMenu>::create_instance(made.put()));
            *dropdown = made.get();
            (*dropdown)->AddRef();
            add_entry(static_cast<_ActionsMenu*>(made.get()), Kind::Dropdown, L"CntDD", kActionsMenuProgId,
                      kDropdownHeight);
        } catch (...) {
            modErroHandling::fncGlobalErrorMessage(shared::current_error(L"Pane.AddDropdown").description);
        }
        return S_OK;
    });
}

STDMETHODIMP CPane::AddButton(BSTR caption, IPictureDisp* image, VARIANT_BOOL enabled, IDispatch** button) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!button) return E_POINTER;
        *button = nullptr;
        try {
            ComPtr<ComObject<CActionButton>> made;
            shared::check(ComObject<CActionButton>::create_instance(made.put()));
            // Caption, picture and state are set before the button is sited, so it first appears
            // complete. As in AddDropdown, errors end in a message and S_OK.
            made->put_caption(caption);
            made->putref_Picture(image);
            made->put_enabled(enabled);
            *button = static_cast<_ActionButton*>(made.get());
            (*button)->AddRef();
            add_entry(static_cast<_ActionButton*>(made.get()), Kind::Button, L"ActBtn", kActionButtonProgId,
                      kActionButtonHeight);
        } catch (...) {
            modErroHandling::fncGlobalErrorMessage(shared::current_error(L"Pane.AddButton").description);
        }
        return S_OK;
    });
}

STDMETHODIMP CPane::RemoveButton(BSTR Name) {
    return kit::com::guarded([&]() -> HRESULT {
        // Works for run-time separators and drop-downs as well as buttons. The default button and
        // first separator cannot be removed, as they are not in entries_, and an unknown name
        // changes nothing and returns S_OK.
        const std::wstring name = kit::com::to_wstring(Name);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!same_name(it->name, name)) continue;
            // Detach the line or remove the control while the entry still holds its name; erasing
            // it ends the loop, since the iterator is then invalid.
            if (it->line) it->line->on_changed(nullptr);
            else if (children_) children_->remove(it->name);
            entries_.erase(it);
            restack();
            return S_OK;
        }
        return S_OK;
    });
}

// Puts the default button back into the state final_construct gave it: disabled, with the
// product's title.
STDMETHODIMP CPane::NothingValidSelected() {
    return kit::com::guarded([&]() -> HRESULT {
        default_button_->put_enabled(VARIANT_FALSE);
        kit::com::Bstr title(addin::kProductTitle);
        return default_button_->put_caption(title.get());
    });
}

STDMETHODIMP CPane::GetStatusIcon(short Status, IPictureDisp** icon) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!icon) return E_POINTER;
        *icon = nullptr;
        // A null picture is reported as E_OUTOFMEMORY, whichever step of making the icon failed;
        // otherwise detach passes the reference to the caller.
        ComPtr<IPictureDisp> picture = status_icon(status_icon_index(Status));
        if (!picture) return E_OUTOFMEMORY;
        *icon = picture.detach();
        return S_OK;
    });
}

STDMETHODIMP CPane::HL_Check() {
    return kit::com::guarded([&]() -> HRESULT {
        if (!children_) return S_OK;
        for (CControlSite* site : children_->sites()) {
            if (!site->visible()) continue;
            ComPtr<_ActionButton> button;
            // The query picks out action buttons, the default one included; a site whose object
            // does not offer _ActionButton is passed over.
            if (site->object() && SUCCEEDED(site->object()->QueryInterface(IID__ActionButton, button.put_void())))
                button->CheckHighlight();
        }
        return S_OK;
    });
}

}  // namespace addin::taskpane
