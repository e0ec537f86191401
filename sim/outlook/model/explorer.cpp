/*
 * Models explorer windows, the collection of open ones, and the selection objects scripts read
 * from them. An explorer stores its folder and selection as entry IDs; the objects a script sees
 * are fetched through the application at the time of the call. Scripted folder switches,
 * activation and closing use the same methods as the user's actions. A folder or selection change
 * updates the state, then tells the host hooks, then fires events, so listeners see the new state.
 */
#include "sim/outlook/model/explorer.h"

#include <algorithm>

#include "OutlookSim.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/folder.h"
#include "sim/outlook/model/item.h"

namespace sim::outlook {

CExplorer::CExplorer(CApplication& app, std::wstring folder_id, std::wstring caption)
    : CWindow(app, DIID__Explorer, &CLSID_Explorer, std::move(caption)), folder_id_(std::move(folder_id)) {
    events_9_ = add_connection_point(DIID_ExplorerEvents);
    events_10_ = add_connection_point(DIID_ExplorerEvents_10);
}

void CExplorer::activate() { app().activate(*this); }

void CExplorer::fire_activate() { fire(events_10_, events_9_, 0xF001); }

void CExplorer::switch_folder(const std::wstring& folder_id) {
    if (!is_open()) return;
    folder_id_ = folder_id;
    // The old IDs belong to the folder being left, so they go before hooks and event handlers can
    // read them.
    selection_.clear();
    if (HostHooks* hooks = app().hooks()) hooks->explorer_changed(*this);
    fire(events_10_, events_9_, 0xF002);
    fire(events_10_, events_9_, 0xF007);
}

void CExplorer::select(std::vector<std::wstring> entry_ids) {
    if (!is_open()) return;
    selection_ = std::move(entry_ids);
    if (HostHooks* hooks = app().hooks()) hooks->explorer_changed(*this);
    fire(events_10_, events_9_, 0xF007);
}

void CExplorer::deselect(const std::wstring& entry_id) {
    // Without this check, an ID that is not selected would still raise a selection change through
    // select.
    if (std::find(selection_.begin(), selection_.end(), entry_id) == selection_.end()) return;
    std::vector<std::wstring> rest;
    for (const auto& id : selection_)
        if (id != entry_id) rest.push_back(id);
    select(std::move(rest));
}

void CExplorer::close() {
    if (!is_open()) return;
    // Leaving the collection may release the last outside reference, so this one keeps the object
    // alive until the method returns.
    ComPtr<CExplorer> keep(this);
    // The setting decides whether handlers of the close event still find this window in the
    // collection. When it is off, the window leaves first and the second remove finds nothing to
    // erase.
    if (!app().settings().count_closing_explorer) app().explorers().remove(*this);
    fire(events_10_, events_9_, 0xF008);
    app().explorers().remove(*this);
    mark_closed();
    app().window_closed(*this);
}

HRESULT CExplorer::member(DispatchCall& call, Variant& result) {
    if (call.is(L"CommandBars")) return command_bars_member(result);
    if (call.is(L"CurrentFolder")) {
        if (call.is_put()) {
            // The folder is identified by the EntryID of the object passed in, which the store
            // must know before the window switches.
            auto text = read_text(call.value_object().get(), L"EntryID");
            if (!text || !app().store().folder(*text)) return fail(E_INVALIDARG, L"Not a folder of this session");
            switch_folder(*text);
            return S_OK;
        }
        auto folder = app().folder_object(folder_id_);
        result = object_variant(folder ? folder->dispatch() : nullptr);
        return S_OK;
    }
    if (call.is(L"Selection")) {
        std::vector<ComPtr<IDispatch>> items;
        // IDs that give no item object are skipped, so the result can hold fewer items than the
        // selection has IDs.
        for (const auto& id : selection_)
            if (auto item = app().item_object(app().store().item(id))) items.emplace_back(item->dispatch());
        auto selection = make_object<CSelection>(app(), *this, std::move(items));
        result = object_variant(selection->dispatch());
        return S_OK;
    }
    if (call.is(L"Caption")) {
        result = Variant(std::wstring_view(caption()));
    } else if (call.is(L"WindowState")) {
        if (!call.is_put()) result = Variant(app().settings().window_state);
    } else if (call.is(L"Activate") || call.is(L"Display")) {
        activate();
    } else if (call.is(L"Close")) {
        close();
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

CExplorers::CExplorers(CApplication& app) : ModelEventSource(&app, DIID__Explorers, &CLSID_Explorers) {
    events_ = add_connection_point(DIID_ExplorersEvents);
}

void CExplorers::add(const ComPtr<CExplorer>& explorer) {
    // Joins the list before the event, so a handler that reads the collection already finds the
    // new explorer.
    open_.push_back(explorer);
    events_->fire(0xF001, {Variant(explorer->dispatch())});
}

void CExplorers::remove(CExplorer& explorer) {
    open_.erase(std::remove_if(open_.begin(), open_.end(), [&](const auto& e) { return e.get() == &explorer; }),
                open_.end());
}

HRESULT CExplorers::member(DispatchCall& call, Variant& result) {
    const auto items = dispatch_faces(open_);
    bool handled = false;
    // The shared collection code sees the call first and reports through handled whether it took
    // it.
    HRESULT hr = collection_member(call, result, items, handled);
    if (handled) return hr;
    if (call.is(L"Add")) {
        auto text = read_text(call.object(0).get(), L"EntryID");
        if (!text || !app().store().folder(*text)) return fail(E_INVALIDARG, L"Explorers.Add needs a folder of this session");
        auto explorer = app().open_explorer(*text);
        result = object_variant(explorer->dispatch());
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

CSelection::CSelection(CApplication& app, CExplorer& explorer, std::vector<ComPtr<IDispatch>> items)
    : ModelObject(&app, DIID_Selection, nullptr), explorer_(explorer.dispatch()), items_(std::move(items)) {}

HRESULT CSelection::member(DispatchCall& call, Variant& result) {
    bool handled = false;
    return collection_member(call, result, items_, handled);
}

}  // namespace sim::outlook
