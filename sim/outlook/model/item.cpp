/*
 * Puts one Automation object in front of a store record of any item kind. A call goes first to the
 * members special to the kind, then to those common to all items, and last to the record's plain
 * properties by name. Saving, sending and closing fire events whose sinks can cancel them. The
 * record is shared with the part objects made here, so edits through a part show up in the item at
 * once. An item without an entry ID has not been saved yet, and several paths branch on that.
 */
#include "sim/outlook/model/item.h"

#include <algorithm>

#include "OutlookSim.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/folder.h"
#include "sim/outlook/model/inspector.h"
#include "sim/outlook/model/item_parts.h"
#include "sim/outlook/model/value_variant.h"

namespace sim::outlook {
namespace {

// Both pointers refer to global ID constants, so a Shape can be copied and returned freely.
struct Shape {
    const IID* iid;
    const CLSID* coclass;
};

Shape shape_of(ItemKind kind) {
    switch (kind) {
        case ItemKind::Mail: return {&DIID__MailItem, &CLSID_MailItem};
        case ItemKind::Contact: return {&DIID__ContactItem, &CLSID_ContactItem};
        case ItemKind::DistList: return {&DIID__DistListItem, &CLSID_DistListItem};
        case ItemKind::Appointment: return {&DIID__AppointmentItem, &CLSID_AppointmentItem};
        case ItemKind::MeetingRequest: return {&DIID__MeetingItem, &CLSID_MeetingItem};
        case ItemKind::Journal: return {&DIID__JournalItem, &CLSID_JournalItem};
        case ItemKind::Task: return {&DIID__TaskItem, &CLSID_TaskItem};
        case ItemKind::Post: return {&DIID__PostItem, &CLSID_PostItem};
    }
    return {&DIID__MailItem, &CLSID_MailItem};
}

// "a@x; B <b@y>" as recipients of one type.
std::vector<Recipient> parse_addresses(const std::wstring& text, long type) {
    std::vector<Recipient> out;
    size_t start = 0;
    // The bound includes the end of the text because a trailing semicolon puts start there. For
    // "a;" the second pass begins at 2, takes an empty part, finds no further semicolon and leaves
    // through the break.
    while (start <= text.size()) {
        size_t end = text.find(L';', start);
        std::wstring part = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        while (!part.empty() && part.front() == L' ') part.erase(0, 1);
        while (!part.empty() && part.back() == L' ') part.pop_back();
        if (!part.empty()) {
            Recipient r;
            r.name = part;
            r.address = part;
            r.type = type;
            out.push_back(r);
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

// The base class is initialised before record_, so the parameter can still be read there before it
// is moved. A caller that gives a start must give an end as well, since Duration reads both.
CItem::CItem(CApplication& app, std::shared_ptr<ItemRecord> record, std::optional<OleDate> start,
             std::optional<OleDate> end)
    : ModelEventSource(&app, *shape_of(record->kind).iid, shape_of(record->kind).coclass),
      record_(std::move(record)),
      start_(start),
      end_(end) {
    events_9_ = add_connection_point(DIID_ItemEvents);
    events_10_ = add_connection_point(DIID_ItemEvents_10);
}

void CItem::final_release() {
    // Objects are forgotten by their record. An occurrence is not the object registered for that
    // record, so its release must leave the entry alone.
    if (!is_occurrence()) app().forget_item(record_.get());
}

// A member set to fail answers first, before a hold or the store is looked at. The removal test
// comes last, so an item deleted while the member was held is reported as gone.
HRESULT CItem::check(const std::wstring& member) {
    auto it = record_->failing_members.find(member);
    if (it != record_->failing_members.end()) return static_cast<HRESULT>(it->second);
    if (auto held = record_->held_members.find(member); held != record_->held_members.end()) {
        // Erased before the hook runs, so a hold works once and a nested call to the same member
        // does not stop again.
        record_->held_members.erase(held);
        if (HostHooks* hooks = app().hooks()) hooks->member_held(record_->entry_id, member);
    }
    // An unsaved item has no entry ID to look up and is not treated as gone.
    if (!record_->entry_id.empty() && !app().store().item(record_->entry_id)) return kObjectGone;
    return S_OK;
}

ComPtr<IDispatch> CItem::parent() {
    auto f = app().folder_object(record_->folder_id);
    return f ? ComPtr<IDispatch>(f->dispatch()) : nullptr;
}

bool CItem::fire_cancelable(DISPID id) {
    // A sink may release the caller's last reference while the events are still being fired.
    ComPtr<IDispatch> keep(dispatch());
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // Both points share one cancel variable, so the second set of sinks sees what the first left
    // and can change it. The argument points at this local, so it is valid only during the call.
    for (auto* point : {events_10_, events_9_}) {
        VARIANT arg;
        VariantInit(&arg);
        V_VT(&arg) = VT_BYREF | VT_BOOL;
        V_BOOLREF(&arg) = &cancel;
        point->fire_raw(id, &arg, 1);
    }
    return cancel != VARIANT_FALSE;
}

// A cancelled Write ends the save without an error, so a caller of Save still gets S_OK.
void CItem::save() {
    if (fire_cancelable(0xF002)) return;  // Write
    app().store().save(record_);
}

void CItem::send() {
    ComPtr<IDispatch> keep(dispatch());
    // A cancelled send leaves the record and its window as they were.
    if (app().fire_item_send(*this)) return;
    record_->set(L"Sent", Value::of_flag(true));
    record_->set(L"SentOn", Value::of_date(app().store().now()));
    Store& store = app().store();
    // An unsaved item gets stored straight in Sent Items, while a saved one is moved there. This
    // goes to the store directly, so no Write event fires. Without such a folder the item stays
    // where it is but is marked as sent.
    if (FolderRecord* sent = store.default_folder(FolderRole::SentItems)) {
        if (record_->entry_id.empty()) store.save(record_, sent->entry_id);
        else store.move_item(record_->entry_id, sent->entry_id);
    }
    if (CInspector* shown = app().inspectors().showing(*this)) shown->close();
}

// The new mail is neither saved nor shown here. With the prefix "RE: " the subject "Plan" becomes
// "RE: Plan". Both bodies are built from the original's plain text Body.
ComPtr<CItem> CItem::make_reply(const wchar_t* prefix, bool to_sender) {
    auto reply = app().new_item(ItemKind::Mail);
    ItemRecord& r = *reply->record();
    r.set(L"Subject", Value::of_text(prefix + record_->text(L"Subject")));
    r.set(L"HTMLBody", Value::of_text(L"<html><body><p></p><HR><p>" + record_->text(L"Body") + L"</p></body></html>"));
    r.set(L"Body", Value::of_text(L"\r\n\r\n-----Original Message-----\r\n" + record_->text(L"Body")));
    if (to_sender && !record_->sender.address.empty()) {
        Recipient to;
        // Copies just the Contact part of the recipient, so the fields Recipient adds keep their
        // defaults.
        static_cast<Contact&>(to) = record_->sender;
        r.recipients.push_back(to);
    }
    return reply;
}

HRESULT CItem::member(DispatchCall& call, Variant& result) {
    const std::wstring& name = call.member().name;
    bool handled = true;
    // Asked first so that a kind can answer a name itself, such as Duration of an occurrence,
    // before the plain property branch reads it from the record.
    HRESULT hr = kind_member(call, result, handled);
    if (handled) return hr;
    if (call.is(L"EntryID")) {
        result = Variant(std::wstring_view(record_->entry_id));
    } else if (call.is(L"Saved")) {
        result = Variant(!record_->entry_id.empty());
    } else if (call.is(L"UserProperties")) {
        // Each request makes a new part, which keeps a reference to this item and shares its
        // record.
        result = object_variant(make_object<CItemPart>(app(), ComPtr<IDispatch>(dispatch()), record_, PartKind::UserProperties)->dispatch());
    } else if (call.is(L"Attachments")) {
        result = object_variant(make_object<CItemPart>(app(), ComPtr<IDispatch>(dispatch()), record_, PartKind::Attachments)->dispatch());
    } else if (call.is(L"Recipients")) {
        result = object_variant(make_object<CItemPart>(app(), ComPtr<IDispatch>(dispatch()), record_, PartKind::Recipients)->dispatch());
    } else if (call.is(L"GetInspector")) {
        // An item already on show keeps its one window. Opening a window this way does not set
        // displayed_; Display does.
        CInspector* shown = app().inspectors().showing(*this);
        auto inspector = shown ? ComPtr<CInspector>(shown) : app().display(*this);
        result = object_variant(inspector->dispatch());
    } else if (call.is(L"Display")) {
        displayed_ = true;
        app().display(*this);
    } else if (call.is(L"Save")) {
        save();
    } else if (call.is(L"Delete")) {
        // Closed while the record is still stored, so sinks of the Close events can still use the
        // item. A cancelled close does not stop the deletion.
        if (CInspector* shown = app().inspectors().showing(*this)) shown->close();
        if (!record_->entry_id.empty()) app().store().remove_item(record_->entry_id);
    } else if (call.is(L"Close")) {
        // Only an argument of 0 saves first. A missing argument counts as 1 and closes without
        // saving.
        if (call.number(0).value_or(1) == 0) save();
        if (CInspector* shown = app().inspectors().showing(*this)) shown->close();
    } else if (call.member().parameters == 0 && call.member().result_type != VT_DISPATCH) {
        // A plain property of the item.
        if (call.is_put()) {
            // Converted before the record is touched, so a value of the wrong type changes
            // nothing.
            auto v = from_variant(*call.value(), call.member().put_type);
            if (!v) return DISP_E_TYPEMISMATCH;
            record_->set(name, *v);
            if (record_->kind == ItemKind::Mail && (call.is(L"To") || call.is(L"CC") || call.is(L"BCC"))) {
                // Replaces the recipients of this type and keeps the rest. Setting To to "c@z"
                // when a@x has type 1 and b@y type 2 leaves b@y, then c@z.
                const long type = call.is(L"To") ? 1 : call.is(L"CC") ? 2 : 3;
                auto& rs = record_->recipients;
                rs.erase(std::remove_if(rs.begin(), rs.end(), [type](const Recipient& r) { return r.type == type; }), rs.end());
                for (auto& r : parse_addresses(v->text, type)) rs.push_back(r);
            }
        } else {
            // An occurrence answers with its own times, since the record holds those of the
            // series.
            Value v = (start_ && call.is(L"Start")) ? Value::of_date(*start_)
                      : (end_ && call.is(L"End"))   ? Value::of_date(*end_)
                                                    : record_->get(name);
            // A mail with no stored To text lists its type 1 recipients by name, such as "Ann;
            // Bob".
            if (record_->kind == ItemKind::Mail && call.is(L"To") && v.text.empty()) {
                std::wstring to;
                for (const auto& r : record_->recipients)
                    if (r.type == 1) to += (to.empty() ? L"" : L"; ") + r.name;
                v = Value::of_text(to);
            }
            result = to_variant(v);
            if (call.member().result_type != VT_BSTR && call.member().result_type != VT_VARIANT)
                VariantChangeType(result.ptr(), result.ptr(), 0, call.member().result_type);
        }
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

// Each return inside a kind's block counts as handled, failures included, so an error from here is
// not replaced by the general lookup in member().
HRESULT CItem::kind_member(DispatchCall& call, Variant& result, bool& handled) {
    handled = true;
    const ItemKind kind = record_->kind;
    if (kind == ItemKind::Mail) {
        if (call.is(L"Send")) {
            send();
            return S_OK;
        }
        if (call.is(L"Reply") || call.is(L"ReplyAll")) {
            result = object_variant(make_reply(L"RE: ", true)->dispatch());
            return S_OK;
        }
        if (call.is(L"Forward")) {
            result = object_variant(make_reply(L"FW: ", false)->dispatch());
            return S_OK;
        }
    }
    if (kind == ItemKind::DistList) {
        if (call.is(L"MemberCount")) {
            result = Variant(static_cast<long>(record_->members.size()));
            return S_OK;
        }
        if (call.is(L"GetMember")) {
            auto n = call.number(0);
            // Members are numbered from 1. Testing for less than 1 before the cast keeps a
            // negative number from wrapping to a huge index.
            if (!n || *n < 1 || static_cast<size_t>(*n) > record_->members.size())
                return fail(DISP_E_BADINDEX, L"No member at that index");
            result = object_variant(make_object<CItemPart>(app(), ComPtr<IDispatch>(dispatch()), record_,
                                                           PartKind::ListMember, static_cast<size_t>(*n - 1))
                                        ->dispatch());
            return S_OK;
        }
    }
    if (kind == ItemKind::Appointment) {
        if (call.is(L"IsRecurring")) {
            result = Variant(record_->recurrence.has_value());
            return S_OK;
        }
        if (call.is(L"GetRecurrencePattern")) {
            if (!record_->recurrence) return fail(E_FAIL, L"The appointment does not recur");
            result = object_variant(
                make_object<CItemPart>(app(), ComPtr<IDispatch>(dispatch()), record_, PartKind::RecurrencePattern)->dispatch());
            return S_OK;
        }
        if (call.is(L"Duration") && start_) {
            // Dates count in days, so the factor 1440 gives minutes, and 0.5 rounds to the
            // nearest. Half an hour may come out as 29.9999 and still gives 30. An appointment
            // that is not an occurrence reads Duration from its record instead.
            result = Variant(static_cast<long>((*end_ - *start_) * 1440.0 + 0.5));
            return S_OK;
        }
    }
    if (kind == ItemKind::MeetingRequest && call.is(L"GetAssociatedAppointment")) {
        // Each call makes another appointment. It gets copies of the request's properties except
        // MessageClass, which must stay that of an appointment, and is stored only when the first
        // argument is true.
        auto appointment = app().new_item(ItemKind::Appointment);
        for (const auto& [key, value] : record_->properties)
            if (!equal_no_case(key, L"MessageClass")) appointment->record()->set(key, value);
        appointment->record()->recipients = record_->recipients;
        if (call.flag(0).value_or(false)) appointment->save();
        result = object_variant(appointment->dispatch());
        return S_OK;
    }
    if (kind == ItemKind::Journal) {
        if (call.is(L"Links")) {
            result = object_variant(make_object<CItemPart>(app(), ComPtr<IDispatch>(dispatch()), record_, PartKind::Links)->dispatch());
            return S_OK;
        }
        if (call.is(L"StartTimer") || call.is(L"StopTimer")) {
            // Just a flag for timer_started(); no time is measured here.
            timer_started_ = call.is(L"StartTimer");
            return S_OK;
        }
    }
    handled = false;
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace sim::outlook
