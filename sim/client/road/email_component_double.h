// A double of the e-mail component's client link, for the stand-ins' own tests: what the
// component does to reach the client (see ClientRoad.idl), nothing else.
//
// Apartment-threaded: the add-in's thread (the host's UI thread); the automation
// library's events arrive there while EnsureClientRunning pumps.
#pragma once

#include "ClientRoad.h"
#include "Tolvo4COM.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/event_sink.h"
#include "kit/com/object.h"
#include "kit/win/handle.h"

namespace tolvo::road {

class CEmailComponentDouble : public kit::com::ObjectRoot<CEmailComponentDouble>,
                              public kit::com::Dispatch<IEmailComponentDouble> {
public:
    using Interfaces = kit::com::InterfaceList<IEmailComponentDouble>;

    void final_release();

    STDMETHODIMP Connect() override;
    STDMETHODIMP EnsureClientRunning() override;
    STDMETHODIMP get_Attached(VARIANT_BOOL* value) override;
    STDMETHODIMP StartClientWithUri(BSTR uri) override;
    STDMETHODIMP WaitForHandOver(long timeout_ms) override;

private:
    void on_event(DISPID id, DISPPARAMS* params);

    kit::com::ComPtr<ITolvo> tolvo_;
    kit::com::AdvisedSink events_;
    bool attached_ = false;
    // The processes of the two starts, kept for WaitForHandOver only.
    kit::win::UniqueKernelHandle uri_start_;
    kit::win::UniqueKernelHandle plain_start_;
};

}  // namespace tolvo::road
