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

RunningApplication::RunningApplication(CApplication& app) {
    factory_ = ComPtr<IClassFactory>(make_object<ApplicationFactory>(app).get());
    status_ = RegisterActiveObject(app.dispatch(), CLSID_Application, ACTIVEOBJECT_STRONG, &active_cookie_);
    if (FAILED(status_)) return;
    status_ = CoRegisterClassObject(CLSID_Application, factory_.get(), CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                    REGCLS_MULTIPLEUSE, &class_cookie_);
}

RunningApplication::~RunningApplication() {
    if (class_cookie_) CoRevokeClassObject(class_cookie_);
    if (active_cookie_) RevokeActiveObject(active_cookie_, nullptr);
}

}  // namespace sim::outlook
