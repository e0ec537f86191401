/*
 * Runs the library's session, whose whole state is host_: set means logged on, empty means logged
 * off. The members that work in both states are answered first; the rest pass one check of host_
 * and go on to logged_on_member, which uses it unchecked. Messages and folders are looked up by
 * entry ID with an optional store ID, and the objects handed out are given the same host.
 */
#include "sim/mapi/session.h"

#include "SafeTolvoO.h"
#include "sim/mapi/library_view.h"
#include "sim/mapi/message.h"
#include "sim/mapi/message_parts.h"

namespace sim::mapi {

CRDOSession::CRDOSession() : LibraryObject(DIID_RDOSession) {}

HRESULT CRDOSession::invoke(DispatchCall& call, Variant& result) {
    if (call.is(L"Logon")) {
        // The arguments of Logon are not read. The result is held in a local first, so a failed
        // Logon leaves an earlier logon as it was.
        Host host = HostStore::of_running_application();
        if (!host) return fail(kNoAccess, L"No Outlook is running in this process to log on to");
        host_ = std::move(host);
        return S_OK;
    }
    if (call.is(L"MAPIOBJECT")) {
        if (!call.is_put()) {
            result = Variant(host_ ? host_->session() : static_cast<IUnknown*>(nullptr));
            return S_OK;
        }
        const VARIANT* v = call.value();
        // VT_DISPATCH may be read through V_UNKNOWN because IDispatch derives from IUnknown and
        // both share the variant's union. A value of another type goes on as a null pointer.
        IUnknown* object = v && (V_VT(v) == VT_UNKNOWN || V_VT(v) == VT_DISPATCH) ? V_UNKNOWN(v) : nullptr;
        Host host = HostStore::of_mapi_object(object);
        if (!host) return fail(E_INVALIDARG, L"The object is not the MAPI session of an Outlook in this process");
        host_ = std::move(host);
        return S_OK;
    }
    if (call.is(L"Logoff")) {
        // Logoff succeeds on a session that is not logged on as well.
        host_.reset();
        return S_OK;
    }
    if (call.is(L"LoggedOn")) {
        result = Variant(static_cast<bool>(host_));
        return S_OK;
    }
    // While logged off, an unknown member name gets this error too and not DISP_E_MEMBERNOTFOUND.
    if (!host_) return fail(kNoAccess, L"The session is not logged on");
    return logged_on_member(call, result);
}

HRESULT CRDOSession::logged_on_member(DispatchCall& call, Variant& result) {
    sim::outlook::Store& store = host_->store();
    if (call.is(L"ProfileName")) {
        result = Variant(std::wstring_view(host_->settings().profile_name));
    } else if (call.is(L"Stores")) {
        result = object_variant(stores_object(host_).get());
    } else if (call.is(L"CurrentUser")) {
        // The user is made up from the settings on each read. The address entry keeps its own
        // copy, so this local may go out of scope.
        sim::outlook::Contact user;
        user.name = host_->settings().user_name;
        user.address = host_->settings().user_address;
        result = object_variant(address_entry_object(host_, user).get());
    } else if (call.is(L"GetDefaultFolder")) {
        auto type = call.number(0);
        if (!type) return DISP_E_TYPEMISMATCH;
        // Zero and negative numbers are kept from the cast to FolderRole and end in the same
        // not-found error as a role without a folder.
        const FolderRecord* f = *type > 0 ? store.default_folder(static_cast<sim::outlook::FolderRole>(*type)) : nullptr;
        if (!f) return fail(kNotFound, L"There is no default folder of type " + std::to_wstring(*type));
        result = object_variant(folder_object(host_, f->entry_id).get());
    } else if (call.is(L"GetMessageFromID")) {
        return message_from_id(call, result);
    } else if (call.is(L"GetFolderFromID")) {
        return folder_from_id(call, result);
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

HRESULT CRDOSession::message_from_id(DispatchCall& call, Variant& result) {
    auto entry_id = call.text(0);
    if (!entry_id) return DISP_E_PARAMNOTOPTIONAL;
    auto store_id = call.text(1);
    // An omitted store ID is passed as null, which is different from passing an empty one.
    auto record = find_message(host_->store(), *entry_id, store_id ? &*store_id : nullptr);
    if (!record) return fail(kNotFound, L"The message cannot be opened: " + *entry_id);
    // Checked after the lookup, so an unknown ID is still reported as kNotFound and the injected
    // code applies to an existing message only.
    if (HRESULT hr = injected_failure(*record, L"Open"); FAILED(hr))
        return fail(hr, L"The message cannot be opened (injected): " + *entry_id);
    result = object_variant(message_object(host_, record).get());
    return S_OK;
}

HRESULT CRDOSession::folder_from_id(DispatchCall& call, Variant& result) {
    auto entry_id = call.text(0);
    if (!entry_id) return DISP_E_PARAMNOTOPTIONAL;
    auto store_id = call.text(1);
    const FolderRecord* f = find_folder(host_->store(), *entry_id, store_id ? &*store_id : nullptr);
    if (!f) return fail(kNotFound, L"The folder cannot be opened: " + *entry_id);
    // The folder object is given the entry ID and not the pointer f, so it does not rely on the
    // record staying at that address.
    result = object_variant(folder_object(host_, f->entry_id).get());
    return S_OK;
}

}  // namespace sim::mapi
