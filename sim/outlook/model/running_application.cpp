#include "sim/outlook/model/running_application.h"

#include <oleauto.h>

#include "OutlookSim.h"
#include "kit/com/object.h"
#include "sim/outlook/model/application.h"

namespace sim::outlook {
namespace {

// Hands out the one application; called on the thread that registered it.
class ApplicationFactory : public kit::com::ObjectRoot<ApplicationFactory>, public IClassFactory {
public:
    using Interfaces = kit::com::InterfaceList<IClassFactory>;
    explicit ApplicationFactory(CApplication& app) : app_(app.dispatch()) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return app_->QueryInterface(riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    ComPtr<IDispatch> app_;
};

}  // namespace

namespace {

// Wine's RPC service stops when it has been idle and is started again on the next call; a
// registration that meets it while it stops fails with RPC_S_SERVER_UNAVAILABLE, after COM
// has already waited for the new one. Such a registration is made again, a few times.
template <typename Registration>
HRESULT register_with_rpc_service(Registration registration) {
    constexpr int kAttempts = 3;
    HRESULT status = registration();
    for (int attempt = 1; attempt < kAttempts && status == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE); ++attempt)
        status = registration();
    return status;
}

}  // namespace

RunningApplication::RunningApplication(CApplication& app) {
    factory_ = ComPtr<IClassFactory>(make_object<ApplicationFactory>(app).get());
    status_ = register_with_rpc_service([&] {
        return RegisterActiveObject(app.dispatch(), CLSID_Application, ACTIVEOBJECT_STRONG, &active_cookie_);
    });
    if (FAILED(status_)) return;
    status_ = register_with_rpc_service([&] {
        return CoRegisterClassObject(CLSID_Application, factory_.get(), CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                     REGCLS_MULTIPLEUSE, &class_cookie_);
    });
}

RunningApplication::~RunningApplication() {
    if (class_cookie_) CoRevokeClassObject(class_cookie_);
    if (active_cookie_) RevokeActiveObject(active_cookie_, nullptr);
}

}  // namespace sim::outlook
