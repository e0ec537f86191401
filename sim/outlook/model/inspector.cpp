/*
 * Models the windows that show items and the collection of those now open. Events of a window go
 * to both of its connection points. Closing asks the item first, then tells the window's sinks,
 * takes the window out of the collection and last informs the application. The collection owns a
 * reference to each open window.
 */
#include "sim/outlook/model/inspector.h"

#include <algorithm>

#include "OutlookSim.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/item.h"

namespace sim::outlook {

// The editor type and window state are copied here, so later changes to the settings do not reach
// a window already open.
CInspector::CInspector(CApplication& app, CItem& item, std::wstring caption)
    : CWindow(app, DIID__Inspector, &CLSID_Inspector, std::move(caption)),
      item_(&item),
      editor_type_(app.settings().editor_type),
      window_state_(app.settings().window_state) {
    events_9_ = add_connection_point(DIID_InspectorEvents);
    events_10_ = add_connection_point(DIID_InspectorEvents_10);
}

void CInspector::activate() { app().activate(*this); }
void CInspector::fire_activate() { fire(events_10_, events_9_, 0xF001); }
void CInspector::deactivate() {
    // A window that is already closed sends no Deactivate after its Close.
    if (is_open()) fire(events_10_, events_9_, 0xF006);
}

void CInspector::close() {
    if (!is_open()) return;
    // Removal from Inspectors may drop the last other reference, and the lines after it still use
    // this object.
    ComPtr<CInspector> keep(this);
    if (item_->fire_cancelable(0xF004)) return;  // the item's Close was cancelled
    fire(events_10_, events_9_, 0xF008);
    app().inspectors().remove(*this);
    mark_closed();
    app().window_closed(*this);
}

HRESULT CInspector::member(DispatchCall& call, Variant& result) {
    if (call.is(L"CommandBars")) return command_bars_member(result);
    if (call.is(L"CurrentItem")) {
        result = object_variant(item_->dispatch());
    } else if (call.is(L"EditorType")) {
        result = Variant(editor_type_);
    } else if (call.is(L"WindowState")) {
        if (call.is_put()) {
            auto state = call.value_number();
            if (!state) return DISP_E_TYPEMISMATCH;
            window_state_ = *state;
        } else {
            result = Variant(window_state_);
        }
    } else if (call.is(L"Caption")) {
        result = Variant(std::wstring_view(caption()));
    } else if (call.is(L"Activate") || call.is(L"Display")) {
        activate();
    } else if (call.is(L"Close")) {
        close();
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

CInspectors::CInspectors(CApplication& app) : ModelEventSource(&app, DIID__Inspectors, &CLSID_Inspectors) {
    events_ = add_connection_point(DIID_InspectorsEvents);
}

// Compares object addresses, not entry IDs, so unsaved items are found too and an occurrence has a
// window apart from its series. The pointer is borrowed from open_.
CInspector* CInspectors::showing(const CItem& item) const {
    for (const auto& i : open_)
        if (&i->item() == &item) return i.get();
    return nullptr;
}

void CInspectors::add(const ComPtr<CInspector>& inspector) {
    // Added before the event fires, so a sink that reads Inspectors already finds the new window.
    open_.push_back(inspector);
    events_->fire(0xF001, {Variant(inspector->dispatch())});
}

void CInspectors::remove(CInspector& inspector) {
    open_.erase(std::remove_if(open_.begin(), open_.end(), [&](const auto& i) { return i.get() == &inspector; }),
                open_.end());
}

HRESULT CInspectors::member(DispatchCall& call, Variant& result) {
    const auto items = dispatch_faces(open_);
    bool handled = false;
    HRESULT hr = collection_member(call, result, items, handled);
    if (handled) return hr;
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace sim::outlook
