/*
 * Serves stores, folders and items as late-bound objects that hold only the host and an ID, never
 * a record. Each call looks its record up again, so a store closed or a folder removed after the
 * object was made yields kNotFound instead of stale data. Objects reached from one another (store
 * to root folder, folder to items or store) are made anew on each request.
 */
#include "sim/mapi/folder.h"

#include "SafeTolvoO.h"
#include "sim/mapi/collection.h"
#include "sim/mapi/library_view.h"
#include "sim/mapi/message.h"

namespace sim::mapi {

ComPtr<IDispatch> store_object(const Host& host, const std::wstring& store_id) {
    auto s = make_library_object<CRDOStore>(host, store_id);
    return s ? ComPtr<IDispatch>(s->dispatch()) : nullptr;
}

// The ID is not checked here: an object for an unknown folder is still made, and its first call
// fails.
ComPtr<IDispatch> folder_object(const Host& host, const std::wstring& entry_id) {
    auto f = make_library_object<CRDOFolder>(host, entry_id);
    return f ? ComPtr<IDispatch>(f->dispatch()) : nullptr;
}

ComPtr<IDispatch> stores_object(const Host& host) {
    CollectionSource source;
    // The lambdas hold their own copy of the host because the collection lives on after this
    // function returns.
    source.count = [host] { return open_stores(host->store()).size(); };
    source.element = [host](size_t i) { return store_object(host, open_stores(host->store())[i]->store_id); };
    source.extra = [host](DispatchCall& call, Variant& result) -> HRESULT {
        // This code makes CCollection go on to its ordinary members, such as Count and Item.
        if (!call.is(L"DefaultStore")) return DISP_E_MEMBERNOTFOUND;
        const StoreRecord* s = host->store().default_store();
        // With no default store, or a closed one, the call still succeeds and the result is made
        // from a null object.
        result = object_variant(s && s->open ? store_object(host, s->store_id).get() : nullptr);
        return S_OK;
    };
    return make_collection(DIID_RDOStores, std::move(source));
}

CRDOStore::CRDOStore(Host host, std::wstring store_id)
    : LibraryObject(DIID_RDOStore), host_(std::move(host)), store_id_(std::move(store_id)) {}

HRESULT CRDOStore::invoke(DispatchCall& call, Variant& result) {
    const StoreRecord* s = host_->store().store(store_id_);
    // Tested before the member name, so on a closed store even an unknown member reports
    // kNotFound.
    if (!s || !s->open) return fail(kNotFound, L"The store is not open: " + store_id_);
    if (call.is(L"EntryID")) result = Variant(std::wstring_view(s->store_id));
    else if (call.is(L"Name")) result = Variant(std::wstring_view(s->name));
    else if (call.is(L"RootFolder")) result = object_variant(folder_object(host_, s->root_id).get());
    else if (call.is(L"Default")) result = Variant(s->is_default);
    else return DISP_E_MEMBERNOTFOUND;
    return S_OK;
}

CRDOFolder::CRDOFolder(Host host, std::wstring entry_id)
    : LibraryObject(DIID_RDOFolder), host_(std::move(host)), entry_id_(std::move(entry_id)) {}

HRESULT CRDOFolder::invoke(DispatchCall& call, Variant& result) {
    const FolderRecord* f = host_->store().folder(entry_id_);
    if (!f) return fail(kNotFound, L"The folder is gone: " + entry_id_);
    if (call.is(L"EntryID")) {
        result = Variant(std::wstring_view(f->entry_id));
    } else if (call.is(L"StoreID")) {
        result = Variant(std::wstring_view(f->store_id));
    } else if (call.is(L"Name")) {
        result = Variant(std::wstring_view(f->name));
    } else if (call.is(L"Items")) {
        // A new object each time, with no sort order yet: a caller that sorts must keep this
        // object, since asking the folder for Items again gives an unsorted one.
        auto items = make_library_object<CRDOItems>(host_, entry_id_);
        result = object_variant(items ? items->dispatch() : nullptr);
    } else if (call.is(L"DefaultItemType")) {
        result = Variant(f->default_item_type);
    } else if (call.is(L"Store")) {
        result = object_variant(store_object(host_, f->store_id).get());
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

CRDOItems::CRDOItems(Host host, std::wstring folder_id)
    : LibraryObject(DIID_RDOItems), host_(std::move(host)), folder_id_(std::move(folder_id)) {}

HRESULT CRDOItems::invoke(DispatchCall& call, Variant& result) {
    // Later lines use the folder's record without a test of their own and rely on this one.
    if (!host_->store().folder(folder_id_)) return fail(kNotFound, L"The folder is gone: " + folder_id_);
    if (call.is(L"Sort")) {
        auto property = call.text(0);
        // A refused Sort leaves the earlier order in force.
        if (!property || property->empty()) return fail(E_INVALIDARG, L"Sort needs a property name");
        // Only remembered here; the order is applied whenever the items are next read.
        sort_property_ = *property;
        descending_ = call.flag(1).value_or(false);
        return S_OK;
    }
    if (call.is(L"Count")) {
        // The table's row count: no row is read for it.
        result = Variant(static_cast<long>(host_->store().folder(folder_id_)->item_ids.size()));
        return S_OK;
    }
    // Read and ordered again on every call that gets this far, so positions can shift between two
    // calls when the folder changes, and walking by index repeats this work for each item. The
    // enumerator does it once.
    auto items = folder_items(host_->store(), folder_id_, sort_property_, descending_);
    if (call.is(L"_NewEnum")) {
        // The items in their order now; each message object is made when the walk reaches it.
        auto records = std::make_shared<const std::vector<std::shared_ptr<sim::outlook::ItemRecord>>>(std::move(items));
        // The enumerator may outlive this object, so its lambda holds the host and the shared list
        // rather than this. Items added or removed during the walk do not shift its positions.
        Host host = host_;
        return lazy_enum(records->size(), [host, records](size_t i) { return message_object(host, (*records)[i]); },
                         result);
    }
    bool handled = false;
    HRESULT hr = collection_member(call, result, items.size(),
                                   [&](size_t i) { return message_object(host_, items[i]); }, handled);
    // An unknown member is noticed only here, after the items have been read.
    if (!handled) return DISP_E_MEMBERNOTFOUND;
    return hr == DISP_E_BADINDEX ? fail(DISP_E_BADINDEX, L"There is no item at that index") : hr;
}

}  // namespace sim::mapi
