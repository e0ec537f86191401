/*
 * Keeps an ordered list of contact wrappers that a host can read by index, enumerate, and change
 * unless read_only_ is set. Create fills the list for a control and sets that flag; the changing
 * methods test it before they look at their arguments. Failures are reported as HRESULTs, so the
 * steps that build or grow a list run inside guarded.
 */
#include "contactsx/automation/user_collection.h"

#include "contactsx/automation/user.h"
#include "kit/com/enumerator.h"
#include "kit/com/guard.h"
#include "kit/com/variant.h"

namespace COM {

HRESULT CUserCollection::Create(const std::vector<TCX::Obj::UserRef>& users, kit::com::ComPtr<IUserCollection>& out) {
    return kit::com::guarded([&]() -> HRESULT {
        kit::com::ComObject<CUserCollection>* object = nullptr;
        HRESULT hr = kit::com::ComObject<CUserCollection>::create_instance(&object);
        if (FAILED(hr)) return hr;
        kit::com::ComPtr<IUserCollection> made;
        hr = object->QueryInterface(IID_IUserCollection, made.put_void());
        // Drops the reference from create_instance and leaves `made` as the sole owner; if
        // QueryInterface failed, this frees the object. `object` stays usable below because `made`
        // holds it.
        object->Release();
        if (FAILED(hr)) return hr;
        if (!made) return E_ABORT;
        object->read_only_ = true;
        object->items_.reserve(users.size());
        for (const auto& user : users) {
            if (!user) continue;
            kit::com::ComPtr<IUser> item;
            hr = CUser::Create(user, item);
            if (FAILED(hr)) return hr;  // `made` releases the collection
            object->items_.push_back(item);
        }
        out = made;
        return S_OK;
    });
}

STDMETHODIMP CUserCollection::get_Item(long index, IUser** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Index 0 would pass the size test, so the first comparison is what keeps index - 1 from
    // wrapping round. With two items, 1 and 2 are accepted.
    if (index < 1 || static_cast<size_t>(index) > items_.size()) return E_INVALIDARG;
    return items_[static_cast<size_t>(index) - 1].copy_to(item);
}

STDMETHODIMP CUserCollection::get__NewEnum(IUnknown** enumerator) {
    if (!enumerator) return E_POINTER;
    if (*enumerator) return E_INVALIDARG;
    return kit::com::guarded([&] {
        std::vector<kit::com::Variant> elements;
        elements.reserve(items_.size());
        // The enumerator gets a list of its own, so later changes to the collection do not alter a
        // running enumeration.
        for (const auto& item : items_) elements.emplace_back(static_cast<IDispatch*>(item.get()));
        return kit::com::new_variant_enum(std::move(elements), enumerator);
    });
}

STDMETHODIMP CUserCollection::get_Count(long* count) {
    if (!count) return E_INVALIDARG;
    *count = static_cast<long>(items_.size());
    return S_OK;
}

STDMETHODIMP CUserCollection::Add(IUser* item) {
    if (read_only_) return E_NOTIMPL;
    if (!item) return E_INVALIDARG;
    return kit::com::guarded([&] {
        items_.emplace_back(item);
        return S_OK;
    });
}

STDMETHODIMP CUserCollection::Remove(long index) {
    if (read_only_) return E_NOTIMPL;
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return E_INVALIDARG;
    items_.erase(items_.begin() + index);
    return S_OK;
}

STDMETHODIMP CUserCollection::RemoveAll() {
    if (read_only_) return E_NOTIMPL;
    if (items_.empty()) return S_FALSE;
    items_.clear();
    return S_OK;
}

STDMETHODIMP CUserCollection::Assign(IUserCollection* other) {
    if (read_only_) return E_NOTIMPL;
    if (!other) return E_INVALIDARG;
    return kit::com::guarded([&]() -> HRESULT {
        long count = 0;
        HRESULT hr = other->get_Count(&count);
        if (FAILED(hr)) return hr;
        // Has to come before the cast below, which would turn -1 into a huge size.
        if (count < 0) return E_ABORT;
        // Read first: the other collection may be this one.
        std::vector<kit::com::ComPtr<IUser>> copied;
        copied.reserve(static_cast<size_t>(count));
        for (long i = 1; i <= count; ++i) {
            kit::com::ComPtr<IUser> item;
            // A skipped item leaves no gap: if item 2 of 3 fails, items 1 and 3 become 1 and 2.
            if (FAILED(other->get_Item(i, item.put())) || !item) continue;
            copied.push_back(item);
        }
        // Nothing before this line changes items_, so an early return or an exception keeps the
        // old contents.
        items_ = std::move(copied);
        return S_OK;
    });
}

}  // namespace COM
