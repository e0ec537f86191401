/*
 * Answers late-bound calls for two library objects: one lists address lists from the running
 * application's store, the other reads a property by tag through another object's Fields. Both
 * match the member name first and turn failures into an error code with a text.
 */
#include "sim/mapi/address_lists.h"

#include "SafeTolvoO.h"
#include "kit/com/late_call.h"
#include "sim/mapi/library_view.h"

namespace sim::mapi {
namespace {

// Answers from the AddressListInfo it was made with, without going back to the store.
class CAddressList : public kit::com::ObjectRoot<CAddressList>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    explicit CAddressList(AddressListInfo info) : LibraryObject(DIID_AddressList), info_(std::move(info)) {}

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override {
        if (call.is(L"Name")) result = Variant(std::wstring_view(info_.name));
        else if (call.is(L"ID")) result = Variant(std::wstring_view(info_.container_id));
        else return DISP_E_MEMBERNOTFOUND;
        return S_OK;
    }

private:
    AddressListInfo info_;
};

}  // namespace

CAddressLists::CAddressLists() : LibraryObject(DIID_AddressLists) {}

HRESULT CAddressLists::invoke(DispatchCall& call, Variant& result) {
    // The host is kept after the first success; a failed lookup is tried again on the next call.
    if (!host_) host_ = HostStore::of_running_application();
    if (!host_) return fail(kNoAccess, L"No Outlook is running in this process");
    // Built anew on each call, so an index refers to the lists as they are now, not as at an
    // earlier Count.
    const auto lists = address_lists(host_->store());
    bool handled = false;
    HRESULT hr = collection_member(call, result, lists.size(), [&](size_t i) -> ComPtr<IDispatch> {
        auto list = make_library_object<CAddressList>(lists[i]);
        return list ? ComPtr<IDispatch>(list->dispatch()) : nullptr;
    }, handled);
    // When handled is false the name was not a collection member, and hr says nothing.
    if (!handled) return DISP_E_MEMBERNOTFOUND;
    return hr == DISP_E_BADINDEX ? fail(kNotFound, L"There is no address list at that index") : hr;
}

CMAPIUtils::CMAPIUtils() : LibraryObject(DIID_MAPIUtils) {}

HRESULT CMAPIUtils::invoke(DispatchCall& call, Variant& result) {
    if (!call.is(L"HrGetOneProp")) return DISP_E_MEMBERNOTFOUND;
    ComPtr<IDispatch> object = call.object(0);
    auto tag = call.number(1);
    if (!object || !tag) return fail(E_INVALIDARG, L"HrGetOneProp needs an object and a property tag");
    kit::com::LateCallError error;
    // The tag goes as the argument of Fields, and the value lands directly in result.
    HRESULT hr = kit::com::late_get(object.get(), L"Fields", result, {Variant(*tag)}, &error);
    return FAILED(hr) ? fail(hr, L"The property cannot be read: " + error.description) : S_OK;
}

}  // namespace sim::mapi
