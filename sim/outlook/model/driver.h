// The test driver: what a user or the mail system does to the simulated Outlook, and the
// reads a test needs afterwards. Every action raises the events Outlook raises for it.
// Used on the host's user-interface thread, like the application itself.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/outlook/model/application.h"
#include "sim/outlook/model/command_bars.h"
#include "sim/outlook/model/explorer.h"
#include "sim/outlook/model/inspector.h"
#include "sim/outlook/model/item.h"

namespace sim::outlook {

class Driver {
public:
    explicit Driver(CApplication& app) : app_(app) {}

    // ---- Windows ----
    // A new explorer on a default folder (or a folder by entry ID), shown and activated.
    ComPtr<CExplorer> open_explorer(FolderRole role = FolderRole::Inbox);
    ComPtr<CExplorer> open_explorer_on(const std::wstring& folder_id);
    // The inspector of a filed item, opened by the user.
    ComPtr<CInspector> open_item(const std::wstring& entry_id);
    // A new mail being written (EntryID "", Subject "", Sent False).
    ComPtr<CInspector> new_mail();
    // A reply ("RE: ") or forward ("FW: ") of a filed mail, being written.
    ComPtr<CInspector> reply(const std::wstring& entry_id);
    ComPtr<CInspector> forward(const std::wstring& entry_id);
    void select(CExplorer& explorer, std::vector<std::wstring> entry_ids) { explorer.select(std::move(entry_ids)); }
    void switch_folder(CExplorer& explorer, FolderRole role);
    void close(CWindow& window) { window.close(); }

    // ---- Items ----
    // Files a new item (ItemAdd on the folder's Items); returns its entry ID.
    std::wstring add_item(const std::wstring& folder_id, ItemRecord item);
    // Changes a property of a filed item (ItemChange).
    void change_item(const std::wstring& entry_id, const std::wstring& property, Value value);
    // The user saves the item in its inspector: Write, then ItemChange (or ItemAdd).
    void save_in_inspector(CInspector& inspector) { inspector.item().save(); }
    bool remove_item(const std::wstring& entry_id) { return app_.store().remove_item(entry_id); }
    // Mail arrives: filed in the Inbox as received (ItemAdd), then NewMailEx with its
    // entry ID; several mails come as one NewMailEx with the IDs separated by ",".
    std::vector<std::wstring> deliver_mail(std::vector<ItemRecord> mails);
    // The user sends a new mail: ItemSend, then into Sent Items unless cancelled. Returns
    // the sent item.
    ComPtr<CItem> send_mail(ItemRecord mail);
    // A reminder of a filed item comes due (Reminder(Item)).
    void reminder(const std::wstring& entry_id);

    // ---- Command bars ----
    // The first control with this tag on any bar of the window, popups included.
    CCommandBarControl* find_control(CWindow& window, const std::wstring& tag);
    // The user clicks it (the window is activated first); returns CancelDefault.
    bool click(CCommandBarControl& control) { return control.click(); }
    // The user moves, docks or hides a bar: what is given changes, the rest stays. The user
    // can dock a bar only to a side (0 to 3) or float it (4); false for anything else.
    struct BarPlacement {
        std::optional<long> position, left, top, row_index;
        std::optional<bool> visible;
    };
    bool place_bar(CCommandBar& bar, const BarPlacement& placement);

    // ---- Faults ----
    void fail_member(const std::wstring& type, const std::wstring& member, HRESULT hr) {
        app_.inject_fault(type, member, hr);
    }
    void fail_item_member(const std::wstring& entry_id, const std::wstring& member, HRESULT hr);
    // The next call of that member of that item waits for the host (HostHooks::member_held).
    void hold_item_member(const std::wstring& entry_id, const std::wstring& member);
    void fail_command_bars(CWindow& window, HRESULT hr) { window.set_command_bars_fault(hr); }
    // A default folder that is gone (with its items).
    bool remove_folder(FolderRole role);

    // ---- Reading back ----
    std::vector<std::shared_ptr<ItemRecord>> items_in(FolderRole role);

private:
    ComPtr<CInspector> display_new(const ComPtr<CItem>& item);

    CApplication& app_;
};

// Runs the calling thread's message loop until `done` answers true or `timeout_ms` has
// passed; returns what `done` answered last.
bool pump_messages_until(const std::function<bool()>& done, DWORD timeout_ms);

}  // namespace sim::outlook
