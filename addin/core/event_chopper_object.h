// cEventChopper as the public COM class of the add-in's type library: a thin shell over
// the watcher (event_chopper.h), whose StartWatch starts it on an Outlook application.
//
// Apartment-threaded: Outlook's user-interface thread.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>

#include "TolvoOLAddIn.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

class cEventChopper;

class CEventChopperObject : public kit::com::ObjectRoot<CEventChopperObject>,
                            public kit::com::Dispatch<_cEventChopper> {
public:
    using Interfaces = kit::com::InterfaceList<_cEventChopper>;

    CEventChopperObject();
    ~CEventChopperObject();

    STDMETHODIMP StartWatch(IDispatch* OutApp) override;

private:
    std::unique_ptr<cEventChopper> watcher_;
};
