/*
 * Holds the root of the simulated object model: it owns the store and the window collections,
 * hands out folder and item objects, and raises the application's events. Store changes arrive
 * through the observer methods and are queued with post(), then delivered one per window message
 * or all at once by deliver_posted_events(). Windows report activation and closing here, which
 * keeps the activation order and decides when Quit is raised. Scripts come in through member(),
 * which refuses calls once shutdown() has run.
 */
#include "sim/outlook/model/application.h"

#include <algorithm>

#include "OutlookSim.h"
#include "sim/outlook/model/command_bars.h"
#include "sim/outlook/model/explorer.h"
#include "sim/outlook/model/folder.h"
#include "sim/outlook/model/inspector.h"
#include "sim/outlook/model/item.h"
#include "sim/outlook/model/items.h"
#include "sim/outlook/model/name_space.h"

namespace sim::outlook {
namespace {

const wchar_t kEventWindowClass[] = L"TolvoSimOutlookEvents";
// The message carries no data; it only says that an event was added to posted_.
const UINT kPostedEvent = WM_APP + 1;

}  // namespace

// Adds the older event interfaces next to the main one, so that a client may connect to whichever
// generation it knows. The fire functions go through them from newest to oldest.
CApplication::CApplication() : ModelEventSource(nullptr, DIID__Application, &CLSID_Application) {
    events_9_ = add_connection_point(DIID_ApplicationEvents);
    events_10_ = add_connection_point(DIID_ApplicationEvents_10);
    events_11_ = add_connection_point(DIID_ApplicationEvents_11);
}

CApplication::~CApplication() = default;

HRESULT CApplication::final_construct() {
    store_.add_observer(this);
    name_space_ = make_object<CNameSpace>(*this);
    explorers_ = make_object<CExplorers>(*this);
    inspectors_ = make_object<CInspectors>(*this);
    assistant_ = ComPtr<IDispatch>(make_object<CAssistant>(*this)->dispatch());
    if (!name_space_ || !explorers_ || !inspectors_) return E_OUTOFMEMORY;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kEventWindowClass;
    RegisterClassW(&wc);  // fails harmlessly when a second application registers it again
    // A message-only window is never shown and gets no broadcasts; it exists so that events run
    // later, from the message loop.
    event_window_.reset(CreateWindowW(kEventWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
    if (!event_window_) return HRESULT_FROM_WIN32(GetLastError());
    // Gives window_proc its way back to this object. Until it is set the stored value is 0, which
    // window_proc checks for.
    SetWindowLongPtrW(event_window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return S_OK;
}

HRESULT CApplication::query_extra(REFIID riid, void** ppv) {
    if (IsEqualIID(riid, __uuidof(ISimStoreHost))) {
        auto session = make_object<CSimStoreSession>(*this);
        return session ? kit::com::hand_out(static_cast<ISimStoreHost*>(session.get()), ppv) : E_OUTOFMEMORY;
    }
    return ModelObject::query_extra(riid, ppv);
}

// Undoes final_construct(): the store must not call an observer that is gone, nor may the window
// keep a pointer to it.
void CApplication::final_release() {
    store_.remove_observer(this);
    event_window_.reset();
}

ComPtr<CApplication> CApplication::create(const HostSettings& settings) {
    auto app = make_object<CApplication>();
    // Settings are filled in after construction, so code that runs inside make_object,
    // final_construct() included, must not depend on them.
    if (app) app->settings_ = settings;
    return app;
}

// wcstol stops at the first dot, so "12.0.0.6423" gives 12; text that starts with no number gives
// 0.
long CApplication::major_version() const { return std::wcstol(settings_.version.c_str(), nullptr, 10); }

ComPtr<IDispatch> CApplication::session() {
    return name_space_ ? ComPtr<IDispatch>(name_space_->dispatch()) : nullptr;
}

// Repeated calls for one id return the same object. The store is asked first, so an id it no
// longer knows gives null even if an object is cached.
ComPtr<CFolder> CApplication::folder_object(const std::wstring& entry_id) {
    if (!store_.folder(entry_id)) return nullptr;
    auto& slot = folder_cache_[entry_id];
    if (!slot) slot = make_object<CFolder>(*this, entry_id);
    return slot;
}

// The record's address is the key, so everyone who asks with the same record shares one item
// object.
ComPtr<CItem> CApplication::item_object(const std::shared_ptr<ItemRecord>& record) {
    if (!record) return nullptr;
    auto it = item_cache_.find(record.get());
    if (it != item_cache_.end()) return ComPtr<CItem>(it->second);
    auto item = make_object<CItem>(*this, record);
    if (item) item_cache_[record.get()] = item.get();
    return item;
}

// Builds a record that is not yet in the store; only the returned item refers to it.
ComPtr<CItem> CApplication::new_item(ItemKind kind) {
    auto record = std::make_shared<ItemRecord>();
    record->kind = kind;
    record->set(L"CreationTime", Value::of_date(store_.now()));
    if (kind == ItemKind::Mail) {
        record->set(L"BodyFormat", Value::of_number(settings_.body_format));
        if (settings_.body_format == 2) record->set(L"HTMLBody", Value::of_text(L"<html><body></body></html>"));
    }
    return item_object(record);
}

// An unknown folder id still opens a window, titled "Outlook". The running number keeps captions
// apart, as in "Inbox - Microsoft Outlook [1]". The explorer joins the collection before the hook
// runs, so the hook finds it among the open windows.
ComPtr<CExplorer> CApplication::open_explorer(const std::wstring& folder_id) {
    static unsigned long counter = 0;
    const FolderRecord* folder = store_.folder(folder_id);
    std::wstring caption = (folder ? folder->name : std::wstring(L"Outlook")) + L" - Microsoft Outlook [" +
                           std::to_wstring(++counter) + L"]";
    auto explorer = make_object<CExplorer>(*this, folder_id, caption);
    explorers_->add(explorer);
    if (hooks_) hooks_->window_opened(*explorer);
    return explorer;
}

// An item has at most one inspector in the collection: showing it again brings the existing one
// forward and raises no second Open.
ComPtr<CInspector> CApplication::display(CItem& item) {
    if (CInspector* shown = inspectors_->showing(item)) {
        shown->activate();
        return ComPtr<CInspector>(shown);
    }
    static unsigned long counter = 0;
    std::wstring subject = item.record()->text(L"Subject");
    std::wstring caption = (subject.empty() ? std::wstring(L"Untitled") : subject) + L" - " +
                           item.shape().type_name() + L" [" + std::to_wstring(++counter) + L"]";
    auto inspector = make_object<CInspector>(*this, item, caption);
    inspectors_->add(inspector);
    if (hooks_) hooks_->window_opened(*inspector);
    item.fire_cancelable(0xF003);  // Open
    inspector->activate();
    return inspector;
}

void CApplication::activate(CWindow& window) {
    if (!window.is_open()) return;
    // Must be read before the order changes; afterwards the answer would be the new window itself.
    CWindow* previous = active_window();
    activation_order_.erase(std::remove(activation_order_.begin(), activation_order_.end(), &window),
                            activation_order_.end());
    // The back of the list is the latest window. Removing the old entry first keeps each window in
    // it once: with [A, B], activating A gives [B, A].
    activation_order_.push_back(&window);
    if (previous && previous != &window && previous->kind() == CWindow::Kind::Inspector)
        static_cast<CInspector*>(previous)->deactivate();
    if (window.kind() == CWindow::Kind::Explorer) static_cast<CExplorer&>(window).fire_activate();
    else static_cast<CInspector&>(window).fire_activate();
    if (hooks_) hooks_->window_activated(window);
}

// Searches from the latest activation backwards. If no open explorer was ever activated, the first
// open one stands in.
CExplorer* CApplication::active_explorer() const {
    for (auto it = activation_order_.rbegin(); it != activation_order_.rend(); ++it)
        if ((*it)->kind() == CWindow::Kind::Explorer && (*it)->is_open()) return static_cast<CExplorer*>(*it);
    return explorers_ && !explorers_->open().empty() ? explorers_->open().front().get() : nullptr;
}

CInspector* CApplication::active_inspector() const {
    for (auto it = activation_order_.rbegin(); it != activation_order_.rend(); ++it)
        if ((*it)->kind() == CWindow::Kind::Inspector && (*it)->is_open()) return static_cast<CInspector*>(*it);
    return inspectors_ && !inspectors_->open().empty() ? inspectors_->open().front().get() : nullptr;
}

// Without any activation an explorer is preferred to an inspector.
CWindow* CApplication::active_window() const {
    for (auto it = activation_order_.rbegin(); it != activation_order_.rend(); ++it)
        if ((*it)->is_open()) return *it;
    if (CExplorer* e = active_explorer()) return e;
    return active_inspector();
}

std::vector<CWindow*> CApplication::open_windows() const {
    std::vector<CWindow*> windows;
    if (explorers_)
        for (const auto& e : explorers_->open()) windows.push_back(e.get());
    if (inspectors_)
        for (const auto& i : inspectors_->open()) windows.push_back(i.get());
    return windows;
}

// The order list holds plain pointers, so a closing window has to be taken out before it is
// destroyed. Quit follows the closing of the last explorer when no inspector is open, so the
// window must already have left its collection by this call. Closing an inspector never raises it
// here.
void CApplication::window_closed(CWindow& window) {
    activation_order_.erase(std::remove(activation_order_.begin(), activation_order_.end(), &window),
                            activation_order_.end());
    if (hooks_) hooks_->window_closed(window);
    if (window.kind() == CWindow::Kind::Explorer && explorers_->open().empty() && inspectors_->open().empty()) {
        fire_quit();
        if (hooks_) hooks_->application_quit();
    }
}

// Works on copies, since closing changes the collections. Inspectors go first, so that the last
// explorer finds none open and window_closed() raises Quit. With no explorer to close, that path
// is not taken and Quit is raised here instead.
void CApplication::quit() {
    const auto inspectors = inspectors_->open();
    for (const auto& i : inspectors) i->close();
    const auto explorers = explorers_->open();
    for (const auto& e : explorers) e->close();
    if (explorers.empty()) {
        fire_quit();
        if (hooks_) hooks_->application_quit();
    }
}

bool CApplication::fire_item_send(CItem& item) {
    // One flag is passed by reference to all three interfaces, so a later handler sees, and can
    // change, what an earlier one set.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    for (auto* point : {events_11_, events_10_, events_9_}) {
        VARIANT args[2];
        VariantInit(&args[0]);
        VariantInit(&args[1]);
        V_VT(&args[0]) = VT_DISPATCH;
        V_DISPATCH(&args[0]) = item.dispatch();
        V_VT(&args[1]) = VT_BYREF | VT_BOOL;
        V_BOOLREF(&args[1]) = &cancel;
        // The variant only borrows the item's pointer; this reference holds the item while
        // handlers run.
        ComPtr<IDispatch> keep(item.dispatch());
        point->fire_raw(0xF002, args, 2);
    }
    return cancel != VARIANT_FALSE;
}

void CApplication::fire_new_mail_ex(const std::wstring& entry_ids) {
    events_11_->fire(0xFAB5, {Variant(std::wstring_view(entry_ids))});
}

void CApplication::fire_reminder(IDispatch* item) {
    for (auto* point : {events_11_, events_10_, events_9_}) point->fire(0xF004, {Variant(item)});
}

void CApplication::fire_quit() {
    for (auto* point : {events_11_, events_10_, events_9_}) point->fire(0xF007);
}

// Names are stored in upper case, so lookups ignore case. Injecting again replaces the earlier
// result, and S_OK has the same effect as no fault.
void CApplication::inject_fault(const std::wstring& type, const std::wstring& member, HRESULT hr) {
    faults_[{upper(type), upper(member)}] = hr;
}

HRESULT CApplication::injected_fault(const std::wstring& type, const std::wstring& member) const {
    if (faults_.empty()) return S_OK;
    auto it = faults_.find({upper(type), upper(member)});
    return it == faults_.end() ? S_OK : it->second;
}

// Events run in the order they were queued. Without a window they wait for
// deliver_posted_events().
void CApplication::post(std::function<void()> event) {
    posted_.push_back(std::move(event));
    if (event_window_) PostMessageW(event_window_.get(), kPostedEvent, 0, 0);
}

// Also runs events that are queued while it works. Messages already posted for them later find an
// empty queue and do nothing.
size_t CApplication::deliver_posted_events() {
    size_t n = 0;
    while (!posted_.empty()) {
        auto event = std::move(posted_.front());
        // Removed before it runs, so an event that delivers events itself cannot run twice.
        posted_.pop_front();
        event();
        ++n;
    }
    return n;
}

LRESULT CALLBACK CApplication::window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == kPostedEvent) {
        auto* app = reinterpret_cast<CApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (app && !app->posted_.empty()) {
            // A handler may release the last outside reference; this one keeps the application
            // alive until the event returns.
            ComPtr<IDispatch> keep(app->dispatch());
            auto event = std::move(app->posted_.front());
            app->posted_.pop_front();
            event();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wp, lp);
}

void CApplication::remove_live_items(CItems* items) {
    live_items_.erase(std::remove(live_items_.begin(), live_items_.end(), items), live_items_.end());
}

// Queues an event for the CItems objects of one folder. The listeners are looked up on delivery,
// so one created in between is told and one that has gone is not. A removal, 0xF003, carries no
// item.
void CApplication::post_items_event(const std::wstring& folder_id, DISPID id, const std::wstring& entry_id) {
    // The record is taken now: an item changed and then deleted still reports its change.
    std::shared_ptr<ItemRecord> record = id == 0xF003 ? nullptr : store_.item(entry_id);
    post([this, folder_id, id, record] {
        // Collected with references before anything fires, because a handler may create or release
        // CItems and so change live_items_.
        std::vector<ComPtr<CItems>> targets;
        for (CItems* items : live_items_)
            if (items->folder_id() == folder_id) targets.emplace_back(items);
        if (targets.empty()) return;
        ComPtr<CItem> item;
        if (id != 0xF003) {
            item = item_object(record);
            if (!item) return;
        }
        for (const auto& t : targets) t->fire(id, item ? item->dispatch() : nullptr);
    });
}

void CApplication::item_added(const std::wstring& folder_id, const std::wstring& entry_id) {
    post_items_event(folder_id, 0xF001, entry_id);
}
void CApplication::item_changed(const std::wstring& folder_id, const std::wstring& entry_id) {
    post_items_event(folder_id, 0xF002, entry_id);
}
void CApplication::item_removed(const std::wstring& folder_id, const std::wstring& entry_id) {
    post_items_event(folder_id, 0xF003, entry_id);
    // Outlook takes a removed item out of the explorers' selections, raising SelectionChange.
    if (!explorers_) return;
    // The deselection is queued behind the removal event, so handlers hear of the removal first.
    // The captured reference keeps the explorer alive until then.
    for (const auto& explorer : explorers_->open()) {
        const auto& selected = explorer->selection();
        if (std::find(selected.begin(), selected.end(), entry_id) != selected.end())
            post([keep = explorer, entry_id] { keep->deselect(entry_id); });
    }
}

// Takes the model apart without raising Quit. The flag is set first, so a nested call returns at
// once, and the windows are walked in copies because discarding them may change the collections.
void CApplication::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    ComPtr<IDispatch> keep(dispatch());
    for (const auto& e : std::vector<ComPtr<CExplorer>>(explorers_->open())) e->discard();
    for (const auto& i : std::vector<ComPtr<CInspector>>(inspectors_->open())) i->discard();
    explorers_->clear();
    inspectors_->clear();
    activation_order_.clear();
    // Queued events may hold references to explorers and items; dropping them here releases those
    // without running the events.
    posted_.clear();
    folder_cache_.clear();
    explorers_ = nullptr;
    inspectors_ = nullptr;
    name_space_ = nullptr;
    assistant_ = nullptr;
}

// Serves the members by name for late-bound callers. A name not listed gives
// DISP_E_MEMBERNOTFOUND, while a known one with a bad argument fails with its own message.
HRESULT CApplication::member(DispatchCall& call, Variant& result) {
    if (shut_down_) return fail(kObjectGone, L"The application has quit");
    if (call.is(L"Name")) {
        result = Variant(L"Outlook");
    } else if (call.is(L"Version")) {
        result = Variant(std::wstring_view(settings_.version));
    } else if (call.is(L"Explorers")) {
        result = object_variant(explorers_->dispatch());
    } else if (call.is(L"Inspectors")) {
        result = object_variant(inspectors_->dispatch());
    } else if (call.is(L"Assistant")) {
        // The assistant object exists either way; the setting decides whether callers can reach
        // it.
        if (!settings_.has_assistant) return fail(E_NOTIMPL, L"This Outlook has no Office Assistant");
        result = object_variant(assistant_.get());
    } else if (call.is(L"ActiveExplorer")) {
        CExplorer* e = active_explorer();
        result = object_variant(e ? e->dispatch() : nullptr);
    } else if (call.is(L"ActiveInspector")) {
        CInspector* i = active_inspector();
        result = object_variant(i ? i->dispatch() : nullptr);
    } else if (call.is(L"ActiveWindow")) {
        CWindow* w = active_window();
        result = object_variant(w ? w->dispatch() : nullptr);
    } else if (call.is(L"GetNamespace")) {
        auto type = call.text(0);
        if (!type || !equal_no_case(*type, L"MAPI")) return fail(E_INVALIDARG, L"Only the MAPI namespace exists");
        result = object_variant(name_space_->dispatch());
    } else if (call.is(L"CreateItem")) {
        auto type = call.number(0);
        // Accepts 0 to 7 without 5. Type 7 is mapped to a distribution list here, and the rest go
        // through kind_of_item_type().
        if (!type || *type < 0 || *type > 7 || *type == 5) return fail(E_INVALIDARG, L"Unknown item type");
        auto item = new_item(*type == 7 ? ItemKind::DistList : kind_of_item_type(*type));
        result = object_variant(item->dispatch());
    } else if (call.is(L"Quit")) {
        quit();
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

}  // namespace sim::outlook
