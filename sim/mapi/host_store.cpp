#include "sim/mapi/host_store.h"

#include <oleauto.h>

#include "OutlookSim.h"
#include "kit/com/late_call.h"
#include "sim/outlook/model/store_host.h"

namespace sim::mapi {

using kit::com::ComPtr;

std::shared_ptr<const HostStore> HostStore::of_mapi_object(IUnknown* mapi_object) {
    if (!mapi_object) return nullptr;
    // A proxy or an object that marshals itself lives elsewhere: only the session object of
    // this process's own object model will do.
    ComPtr<IMarshal> marshal;
    if (SUCCEEDED(mapi_object->QueryInterface(IID_IMarshal, marshal.put_void()))) return nullptr;
    // The store session is opaque: an object model object (the application itself) is not it.
    ComPtr<IDispatch> dispatch;
    if (SUCCEEDED(mapi_object->QueryInterface(IID_IDispatch, dispatch.put_void()))) return nullptr;
    ComPtr<sim::outlook::ISimStoreHost> host;
    if (FAILED(mapi_object->QueryInterface(__uuidof(sim::outlook::ISimStoreHost), host.put_void())) || !host)
        return nullptr;
    ComPtr<IUnknown> identity;
    host->QueryInterface(IID_IUnknown, identity.put_void());
    return std::shared_ptr<const HostStore>(new HostStore(std::move(identity), host->application()));
}

std::shared_ptr<const HostStore> HostStore::of_running_application() {
    ComPtr<IUnknown> running;
    if (FAILED(GetActiveObject(CLSID_Application, nullptr, running.put())) || !running) return nullptr;
    auto app = running.try_query<IDispatch>();
    ComPtr<IDispatch> name_space;
    if (!app || FAILED(kit::com::late_get_object(app.get(), L"Session", name_space))) return nullptr;
    kit::com::Variant mapi_object;
    // Outlook 2000 has no MAPIOBJECT: the library logs on to the application's store itself.
    if (FAILED(kit::com::late_get(name_space.get(), L"MAPIOBJECT", mapi_object))) {
        ComPtr<sim::outlook::ISimStoreHost> host = running.try_query<sim::outlook::ISimStoreHost>();
        return of_mapi_object(host.get());
    }
    if (mapi_object.vt() != VT_UNKNOWN && mapi_object.vt() != VT_DISPATCH) return nullptr;
    return of_mapi_object(V_UNKNOWN(&mapi_object.get()));
}

}  // namespace sim::mapi
