// How the library reaches the store of the simulated Outlook it runs in.
//
// The library is in-process with the object model (the host program, or a test that made
// an Application). The session is handed the NameSpace's MAPIOBJECT, the host's store
// session; objects created without one (log-on, address lists) find the running
// "Outlook.Application" in the running object table and take its session's MAPIOBJECT.
// Either way the library reads the very store the object model works on, so entry IDs,
// store IDs and every change are the same on both sides.
//
// Called on the host's user-interface thread.
#pragma once

#include <windows.h>

#include <memory>

#include "kit/com/com_ptr.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/store.h"

namespace sim::mapi {

class HostStore {
public:
    // The host behind a MAPIOBJECT; null when the object is not the in-process store
    // session of a simulated Outlook.
    static std::shared_ptr<const HostStore> of_mapi_object(IUnknown* mapi_object);
    // The host of the running "Outlook.Application"; null when none is running.
    static std::shared_ptr<const HostStore> of_running_application();

    sim::outlook::Store& store() const noexcept { return app_->store(); }
    const sim::outlook::HostSettings& settings() const noexcept { return app_->settings(); }
    // The store session object, as the session's MAPIOBJECT reads it back.
    IUnknown* session() const noexcept { return session_.get(); }

private:
    HostStore(kit::com::ComPtr<IUnknown> session, sim::outlook::CApplication& app) : session_(std::move(session)), app_(&app) {}

    kit::com::ComPtr<IUnknown> session_;  // keeps the session, and through it the application, alive
    sim::outlook::CApplication* app_;
};

}  // namespace sim::mapi
