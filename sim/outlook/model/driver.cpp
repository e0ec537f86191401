/*
 * Plays the user and the mail system by turning entry IDs and folder roles into store records,
 * then acting through the application's own items, windows and store. The driver keeps no state
 * beyond its reference to the application, so results are read back from there. Lookups that find
 * nothing mostly end in null, false, an empty list or no action. The message pump at the end lets
 * a test wait while window messages on its thread are still handled.
 */
#include "sim/outlook/model/driver.h"

namespace sim::outlook {

ComPtr<CExplorer> Driver::open_explorer(FolderRole role) {
    const FolderRecord* folder = app_.store().default_folder(role);
    // Without such a default folder the explorer is still opened, with an empty folder ID.
    return open_explorer_on(folder ? folder->entry_id : std::wstring());
}

ComPtr<CExplorer> Driver::open_explorer_on(const std::wstring& folder_id) {
    auto explorer = app_.open_explorer(folder_id);
    explorer->activate();
    return explorer;
}

ComPtr<CInspector> Driver::open_item(const std::wstring& entry_id) {
    auto item = app_.item_object(app_.store().item(entry_id));
    return item ? app_.display(*item) : nullptr;
}

ComPtr<CInspector> Driver::display_new(const ComPtr<CItem>& item) { return item ? app_.display(*item) : nullptr; }

ComPtr<CInspector> Driver::new_mail() { return display_new(app_.new_item(ItemKind::Mail)); }

ComPtr<CInspector> Driver::reply(const std::wstring& entry_id) {
    auto original = app_.item_object(app_.store().item(entry_id));
    return original ? display_new(original->make_reply(L"RE: ", true)) : nullptr;
}

ComPtr<CInspector> Driver::forward(const std::wstring& entry_id) {
    auto original = app_.item_object(app_.store().item(entry_id));
    return original ? display_new(original->make_reply(L"FW: ", false)) : nullptr;
}

void Driver::switch_folder(CExplorer& explorer, FolderRole role) {
    if (const FolderRecord* folder = app_.store().default_folder(role)) explorer.switch_folder(folder->entry_id);
}

std::wstring Driver::add_item(const std::wstring& folder_id, ItemRecord item) {
    auto record = std::make_shared<ItemRecord>(std::move(item));
    // An ID supplied by the caller is discarded; the one returned is what the record carries after
    // save, which works on this same shared record.
    record->entry_id.clear();
    app_.store().save(record, folder_id);
    return record->entry_id;
}

void Driver::change_item(const std::wstring& entry_id, const std::wstring& property, Value value) {
    auto record = app_.store().item(entry_id);
    if (!record) return;
    record->set(property, std::move(value));
    record->set(L"LastModificationTime", Value::of_date(app_.store().now()));
    // Comes last, so that whatever it sets off finds both the new value and the new modification
    // time.
    app_.store().touch(entry_id);
}

std::vector<std::wstring> Driver::deliver_mail(std::vector<ItemRecord> mails) {
    std::vector<std::wstring> ids;
    const FolderRecord* inbox = app_.store().default_folder(FolderRole::Inbox);
    // Without an Inbox nothing is filed and no event is posted.
    if (!inbox) return ids;
    for (auto& mail : mails) {
        // These four values override whatever the caller put in the mail.
        mail.kind = ItemKind::Mail;
        mail.set(L"Sent", Value::of_flag(true));
        mail.set(L"ReceivedTime", Value::of_date(app_.store().now()));
        mail.set(L"UnRead", Value::of_flag(true));
        ids.push_back(add_item(inbox->entry_id, std::move(mail)));
    }
    std::wstring joined;
    for (const auto& id : ids) joined += (joined.empty() ? L"" : L",") + id;
    // Posted after all the mails are filed. The closure holds a reference to the application and
    // its own copy of the IDs (two mails give "A,B"), so neither depends on this call still
    // running.
    app_.post([app = ComPtr<CApplication>(&app_), joined] { app->fire_new_mail_ex(joined); });
    return ids;
}

ComPtr<CItem> Driver::send_mail(ItemRecord mail) {
    auto item = app_.new_item(ItemKind::Mail);
    auto record = item->record();
    // The assignment below replaces the whole record, kind included, so the kind is set on the
    // source first. Writing into the existing record keeps the item attached to it.
    mail.kind = ItemKind::Mail;
    *record = std::move(mail);
    item->send();
    return item;
}

void Driver::reminder(const std::wstring& entry_id) {
    auto item = app_.item_object(app_.store().item(entry_id));
    // An unknown ID still fires the reminder, with a null item.
    app_.fire_reminder(item ? item->dispatch() : nullptr);
}

CCommandBarControl* Driver::find_control(CWindow& window, const std::wstring& tag) {
    // The tag must match exactly. The pointer returned carries no reference of its own, so a
    // caller keeping it must take one.
    return window.command_bars().find_control([&](const CCommandBarControl& c) { return c.state().tag == tag; });
}

bool Driver::place_bar(CCommandBar& bar, const BarPlacement& placement) {
    BarState& s = bar.state();
    if (bar.deleted() || s.position == kBarPopup) return false;
    // All checks come before the first write, so a refused placement leaves the bar as it was:
    // position 4 with row index -2 changes nothing.
    if (placement.position && (*placement.position < 0 || *placement.position > 4)) return false;
    if (placement.row_index && *placement.row_index < -1) return false;
    s.position = placement.position.value_or(s.position);
    s.left = placement.left.value_or(s.left);
    s.top = placement.top.value_or(s.top);
    s.row_index = placement.row_index.value_or(s.row_index);
    s.visible = placement.visible.value_or(s.visible);
    // Told once after all the fields are set, even when the placement gave none.
    bar.root().changed();
    return true;
}

void Driver::fail_item_member(const std::wstring& entry_id, const std::wstring& member, HRESULT hr) {
    // Kept on the item's record by member name; a second call for the same member replaces the
    // first result.
    if (auto record = app_.store().item(entry_id)) record->failing_members[member] = static_cast<std::int32_t>(hr);
}

void Driver::hold_item_member(const std::wstring& entry_id, const std::wstring& member) {
    if (auto record = app_.store().item(entry_id)) record->held_members.insert(member);
}

bool Driver::remove_folder(FolderRole role) {
    const FolderRecord* folder = app_.store().default_folder(role);
    return folder && app_.store().remove_folder(folder->entry_id);
}

std::vector<std::shared_ptr<ItemRecord>> Driver::items_in(FolderRole role) {
    const FolderRecord* folder = app_.store().default_folder(role);
    return folder ? app_.store().items_in(folder->entry_id) : std::vector<std::shared_ptr<ItemRecord>>{};
}

bool pump_messages_until(const std::function<bool()>& done, DWORD timeout_ms) {
    const DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const DWORD elapsed = GetTickCount() - start;
        // The condition is asked once more at the deadline, as it may have come true since the
        // loop's test.
        if (elapsed >= timeout_ms) return done();
        // Sleeps until a message arrives or the remaining time is up, so a condition changed
        // without a message may be noticed only at the deadline.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout_ms - elapsed, QS_ALLINPUT);
        MSG msg;
        // The queue is emptied before the next wait, because that wait does not wake for messages
        // already seen and left there.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

}  // namespace sim::outlook
