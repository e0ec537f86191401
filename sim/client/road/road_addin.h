// The add-in of the host-to-client road (ClientRoad.idl): loaded by the simulated Outlook,
// once start-up is complete it creates the e-mail component double by ProgID, connects it,
// has it start the client with a call URI and then start or attach, from the host's
// message loop, and writes what came of it into the host's journal: "road connected <hr>",
// "road uri-started <hr>", then "road attached <host pid>" or "road not-attached <hr>".
//
// Apartment-threaded: the host calls it on its UI thread.
#pragma once

#include <windows.h>

#include "ClientRoad.h"
#include "OfficeAddin.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace tolvo::road {

class CClientRoadAddin : public kit::com::ObjectRoot<CClientRoadAddin>,
                         public kit::com::Dispatch<IDTExtensibility2, 2> {
public:
    using Interfaces = kit::com::InterfaceList<IDTExtensibility2>;

    void final_release();

    STDMETHODIMP OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode, IDispatch* AddInInst,
                              SAFEARRAY** custom) override;
    STDMETHODIMP OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY** custom) override;
    STDMETHODIMP OnAddInsUpdate(SAFEARRAY** custom) override;
    STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override;
    STDMETHODIMP OnBeginShutdown(SAFEARRAY** custom) override;

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void run();
    void release_all();

    HWND window_ = nullptr;
    kit::com::ComPtr<IEmailComponentDouble> component_;
};

}  // namespace tolvo::road
