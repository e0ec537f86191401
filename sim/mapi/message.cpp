/*
 * Answers late-bound calls on one store record, with the record's kind choosing the dispinterface
 * the object presents. A call passes the injected failure and the check that the item still
 * exists, then tries the members common to all kinds, those of the record's kind, and finally the
 * record's properties by name. Related objects are made anew for each call, from the same host and
 * record.
 */
#include "sim/mapi/message.h"

#include "SafeTolvoO.h"
#include "sim/mapi/collection.h"
#include "sim/mapi/library_view.h"
#include "sim/mapi/message_parts.h"
#include "sim/mapi/property_tags.h"

namespace sim::mapi {
namespace {

using sim::outlook::ItemKind;

REFIID shape_of(ItemKind kind) {
    switch (kind) {
        case ItemKind::Mail: return DIID_RDOMail;
        case ItemKind::Contact: return DIID_RDOContactItem;
        case ItemKind::DistList: return DIID_RDODistListItem;
        default: return DIID_RDOMessage;
    }
}

}  // namespace

HRESULT injected_failure(const sim::outlook::ItemRecord& record, const std::wstring& member) {
    // Reading Subject, for example, looks up "RDO.Subject".
    auto it = record.failing_members.find(L"RDO." + member);
    return it == record.failing_members.end() ? S_OK : static_cast<HRESULT>(it->second);
}

ComPtr<IDispatch> message_object(const Host& host, const std::shared_ptr<sim::outlook::ItemRecord>& record) {
    auto m = make_library_object<CRDOMessage>(host, record);
    return m ? ComPtr<IDispatch>(m->dispatch()) : nullptr;
}

CRDOMessage::CRDOMessage(Host host, std::shared_ptr<sim::outlook::ItemRecord> record)
    : LibraryObject(shape_of(record->kind)), host_(std::move(host)), record_(std::move(record)) {}

HRESULT CRDOMessage::invoke(DispatchCall& call, Variant& result) {
    const std::wstring& name = call.member().name;
    // Tested before the item's existence, so an injected code is reported even for a deleted
    // message. A stored success code has no effect here.
    if (HRESULT hr = injected_failure(*record_, name); FAILED(hr))
        return fail(hr, shape().type_name() + L"." + name + L" failed (injected)");
    // record_ keeps the record in memory after the store has dropped it, so only asking the store
    // by entry ID shows that the message is gone.
    if (!host_->store().item(record_->entry_id)) return fail(kNotFound, L"The message is gone: " + record_->entry_id);
    sim::outlook::Store& store = host_->store();
    if (call.is(L"StoreID")) {
        result = Variant(std::wstring_view(store_id_of(store, *record_)));
    } else if (call.is(L"Store")) {
        result = object_variant(store_object(host_, store_id_of(store, *record_)).get());
    } else if (call.is(L"Parent")) {
        result = object_variant(folder_object(host_, record_->folder_id).get());
    } else if (call.is(L"Attachments")) {
        result = object_variant(attachments_object(record_).get());
    } else if (call.is(L"Fields")) {
        auto tag = call.number(0);
        if (!tag) return DISP_E_TYPEMISMATCH;
        // The cast keeps the bit pattern of a tag passed as a negative number: -2147483647 becomes
        // 0x80000001.
        result = value_variant(item_tag_value(*record_, static_cast<std::uint32_t>(*tag)));
    } else {
        HRESULT hr = kind_member(call, result);
        // Member-not-found means the kind does not know the name and the search goes on; success
        // or any other failure is the final answer.
        if (hr != DISP_E_MEMBERNOTFOUND) return hr;
        return plain_property(call, result);
    }
    return S_OK;
}

HRESULT CRDOMessage::kind_member(DispatchCall& call, Variant& result) {
    sim::outlook::ItemRecord& r = *record_;
    if (r.kind == ItemKind::Mail) {
        if (call.is(L"Sender")) {
            // A sender with neither name nor address reads as a null object, and the call still
            // succeeds. Either one alone is enough for an address entry.
            const bool none = r.sender.name.empty() && r.sender.address.empty();
            result = object_variant(none ? nullptr : address_entry_object(host_, r.sender).get());
            return S_OK;
        }
        if (call.is(L"Recipients")) {
            result = object_variant(recipients_object(host_, record_).get());
            return S_OK;
        }
    }
    if (r.kind == ItemKind::Contact && call.is(L"City")) {
        result = Variant(std::wstring_view(contact_city(r)));
        return S_OK;
    }
    if (r.kind == ItemKind::DistList) {
        if (call.is(L"MemberCount")) {
            result = Variant(static_cast<long>(r.members.size()));
            return S_OK;
        }
        if (call.is(L"GetMember")) {
            auto n = call.number(0);
            // Members count from 1: in a list of three, 1 to 3 become positions 0 to 2. A missing
            // or non-numeric argument is reported as a bad index too.
            if (!n || *n < 1 || static_cast<size_t>(*n) > r.members.size())
                return fail(DISP_E_BADINDEX, L"The list has no member at that index");
            result = object_variant(list_member_object(host_, r.members[static_cast<size_t>(*n - 1)]).get());
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT CRDOMessage::plain_property(DispatchCall& call, Variant& result) {
    const kit::com::MemberInfo& m = call.member();
    // Only parameterless reads of non-object members get past this point; everything else must
    // have been answered earlier.
    if (call.is_put() || m.parameters != 0 || m.result_type == VT_DISPATCH) return DISP_E_MEMBERNOTFOUND;
    // A stored value comes first; get is asked only when the record stores nothing under the name.
    const sim::outlook::Value* stored = record_->stored(m.name);
    result = stored ? value_variant(*stored) : value_variant(record_->get(m.name));
    // An unset text property reads as an empty string, not as VT_EMPTY.
    if (m.result_type == VT_BSTR && result.vt() == VT_EMPTY) result = Variant(L"");
    // The type library's type decides what the caller receives, so an unset number reads as 0 and
    // an unset flag as False. Members declared VARIANT keep the type of the stored value.
    if (m.result_type != VT_VARIANT && result.vt() != m.result_type) {
        HRESULT hr = VariantChangeType(result.ptr(), result.ptr(), 0, m.result_type);
        if (FAILED(hr)) return fail(hr, L"The property " + m.name + L" does not read as its type");
    }
    return S_OK;
}

}  // namespace sim::mapi
