// The simulated Outlook's Application: the root of the object model, the owner of the
// store, and the C++ side that the host program, the extended-MAPI stand-in and the
// tests use to look and to make things happen (see driver.h for the test actions).
//
// Called on the host's user-interface thread (its single-threaded apartment) only.
// Item events of folders (ItemAdd, ItemChange, ItemRemove) and NewMailEx are posted to
// that thread's message queue and delivered by its message loop, as Outlook does; every
// other event is raised synchronously inside the call that causes it.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/com/connection_points.h"
#include "kit/com/object.h"
#include "sim/outlook/model/model_object.h"
#include "sim/outlook/model/store.h"

namespace sim::outlook {

class CCommandBar;
class CCommandBarControl;
class CExplorer;
class CExplorers;
class CFolder;
class CInspector;
class CInspectors;
class CItem;
class CItems;
class CNameSpace;
class CWindow;

struct HostSettings {
    // "major.minor.build.revision"; the major number is the Outlook version (9 to 12).
    std::wstring version = L"11.0.0.8312";
    bool has_assistant = true;
    std::wstring profile_name = L"Outlook";
    std::wstring user_name = L"Test User";
    std::wstring user_address = L"test.user@example.com";
    // What new mail inspectors are: 1 plain, 2 HTML, 3 rich text, 4 Word.
    long editor_type = 2;
    long body_format = 2;
    long window_state = 2;  // 0 maximised, 1 minimised, 2 normal
    // How the user's locale writes short dates, for the dates in Find and Restrict filters.
    DateOrder date_order = DateOrder::MonthDayYear;
    // Whether Explorers.Count still counts an explorer inside its own Close event.
    bool count_closing_explorer = false;
};

// What the host program is told, to draw windows and bars. Called on the UI thread.
class HostHooks {
public:
    virtual void window_opened(CWindow&) {}
    virtual void window_closed(CWindow&) {}
    virtual void window_activated(CWindow&) {}
    virtual void command_bars_changed(CWindow&) {}
    // An explorer's folder or selection changed, by the user, an add-in or the model itself
    // (a selected item was removed); told before the explorer's events are raised.
    virtual void explorer_changed(CExplorer&) {}
    // The last explorer closed and Quit was raised: the host shuts its add-ins down.
    virtual void application_quit() {}
    // A held member of an item was called (Driver::hold_item_member): the call returns
    // when this does.
    virtual void member_held(const std::wstring& /*entry_id*/, const std::wstring& /*member*/) {}

protected:
    ~HostHooks() = default;
};

// Answers for the calls that would be modal in Outlook, and what they were asked.
struct ModalAnswers {
    std::optional<std::wstring> pick_folder;  // entry ID, or Cancel when empty
    int pick_folder_calls = 0;
    // Picks a control of a popup bar (or nothing: dismissed) for ShowPopup, given the
    // screen point the caller asked for (each coordinate absent when it was omitted).
    std::function<CCommandBarControl*(CCommandBar&, std::optional<long> x, std::optional<long> y)> popup;
    int popup_calls = 0;
    struct Alert {
        std::wstring title, text;
    };
    std::vector<Alert> alerts;  // Assistant.DoAlert calls
};

class CApplication : public kit::com::ObjectRoot<CApplication>,
                     public ModelEventSource,
                     public StoreObserver {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, IConnectionPointContainer>;

    CApplication();
    ~CApplication();
    HRESULT final_construct();
    void final_release();
    // Besides the dispatch interfaces, the store host interface (store_host.h), for a
    // library of this process that logs on by itself, as the extended-MAPI library does for
    // an Outlook 2000, which has no MAPIOBJECT: it gets a store session object.
    HRESULT query_extra(REFIID riid, void** ppv);

    // A new application with an empty store (load a fixture into store()).
    static ComPtr<CApplication> create(const HostSettings& settings = {});

    HostSettings& settings() noexcept { return settings_; }
    Store& store() noexcept { return store_; }
    ModalAnswers& answers() noexcept { return answers_; }
    void set_hooks(HostHooks* hooks) noexcept { hooks_ = hooks; }
    HostHooks* hooks() const noexcept { return hooks_; }
    long major_version() const;

    // ---- Objects with one identity each ----
    ComPtr<IDispatch> session();
    CNameSpace& name_space() { return *name_space_; }
    CExplorers& explorers() { return *explorers_; }
    CInspectors& inspectors() { return *inspectors_; }
    // The folder object of an entry ID; null when the folder is gone.
    ComPtr<CFolder> folder_object(const std::wstring& entry_id);
    ComPtr<CItem> item_object(const std::shared_ptr<ItemRecord>& record);
    // A new, unsaved item of a kind, with the settings' editor and format for a mail.
    ComPtr<CItem> new_item(ItemKind kind);

    // ---- Windows ----
    // A new explorer on a folder: NewExplorer is raised before this returns.
    ComPtr<CExplorer> open_explorer(const std::wstring& folder_id);
    // The inspector showing an item, opened when there is none (NewInspector), then activated.
    ComPtr<CInspector> display(CItem& item);
    void activate(CWindow& window);
    CExplorer* active_explorer() const;
    CInspector* active_inspector() const;
    CWindow* active_window() const;
    // The open explorers, then the open inspectors.
    std::vector<CWindow*> open_windows() const;
    // Told by a window when it has closed.
    void window_closed(CWindow& window);
    // Closes every inspector (item Close, then Inspector.Close), then every explorer.
    void quit();

    // ---- Application events ----
    // ItemSend(Item, Cancel), raised on all three application event interfaces; true when
    // a sink cancelled.
    bool fire_item_send(CItem& item);
    void fire_new_mail_ex(const std::wstring& entry_ids);
    void fire_reminder(IDispatch* item);
    void fire_quit();

    // ---- Faults ----
    // Every call of `member` on objects whose type name is `type` ("NameSpace", "Items",
    // "MailItem", ...) fails with hr until cleared.
    void inject_fault(const std::wstring& type, const std::wstring& member, HRESULT hr);
    void clear_faults() { faults_.clear(); }
    HRESULT injected_fault(const std::wstring& type, const std::wstring& member) const;

    // ---- Posted events ----
    void post(std::function<void()> event);
    // Delivers what is queued now (also what those events post); returns how many ran.
    size_t deliver_posted_events();
    size_t pending_events() const noexcept { return posted_.size(); }

    // ---- Registries the objects keep themselves in ----
    void add_live_items(CItems* items) { live_items_.push_back(items); }
    void remove_live_items(CItems* items);
    void forget_item(const ItemRecord* record) { item_cache_.erase(record); }

    // Releases windows, caches and collections (breaking their references back to the
    // application); the object answers with errors afterwards.
    void shutdown();

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;

private:
    void item_added(const std::wstring& folder_id, const std::wstring& entry_id) override;
    void item_changed(const std::wstring& folder_id, const std::wstring& entry_id) override;
    void item_removed(const std::wstring& folder_id, const std::wstring& entry_id) override;
    void post_items_event(const std::wstring& folder_id, DISPID id, const std::wstring& entry_id);
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);

    HostSettings settings_;
    Store store_;
    ModalAnswers answers_;
    HostHooks* hooks_ = nullptr;
    ComPtr<CNameSpace> name_space_;
    ComPtr<CExplorers> explorers_;
    ComPtr<CInspectors> inspectors_;
    ComPtr<IDispatch> assistant_;
    std::map<std::wstring, ComPtr<CFolder>> folder_cache_;
    std::map<const ItemRecord*, CItem*> item_cache_;  // not owned: items remove themselves
    std::vector<CItems*> live_items_;                   // not owned: collections remove themselves
    std::map<std::pair<std::wstring, std::wstring>, HRESULT> faults_;
    std::deque<std::function<void()>> posted_;
    std::unique_ptr<std::remove_pointer_t<HWND>, BOOL(WINAPI*)(HWND)> event_window_{nullptr, DestroyWindow};
    std::vector<CWindow*> activation_order_;  // most recent last; not owned
    kit::com::ConnectionPoint* events_11_;
    kit::com::ConnectionPoint* events_10_;
    kit::com::ConnectionPoint* events_9_;
    bool shut_down_ = false;
};

}  // namespace sim::outlook
