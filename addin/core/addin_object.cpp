/*
 * Passes Outlook's connection calls to the functions of connection.h, each wrapped in a lambda and
 * run by host_entry under the name of the function it stands for. Raw interface pointers are
 * wrapped in LateObject on the way, inside the guarded lambda. OnAddInsUpdate and CreateCTP have
 * nothing to pass on and answer S_OK themselves.
 */
#include "addin/core/addin_object.h"

#include "addin/core/connection.h"
#include "addin/core/host_entry.h"
#include "shared/runtime/late_object.h"

// Termination takes the same guarded route as the calls from Outlook, although it has no result to
// return.
void CTolvoForOutlook::final_release() {
    addin::host_entry(L"AddinInstance_Terminate", [] { addin::AddinInstance_Terminate(); });
}

STDMETHODIMP CTolvoForOutlook::OnConnection(IDispatch* Application, ext_ConnectMode, IDispatch*, SAFEARRAY**) {
    return addin::host_entry(L"AddinInstance_OnConnection",
                             [&] { addin::AddinInstance_OnConnection(shared::LateObject(Application)); });
}

STDMETHODIMP CTolvoForOutlook::OnDisconnection(ext_DisconnectMode, SAFEARRAY**) {
    return addin::host_entry(L"AddinInstance_OnDisconnection", [] { addin::AddinInstance_OnDisconnection(); });
}

STDMETHODIMP CTolvoForOutlook::OnAddInsUpdate(SAFEARRAY**) { return S_OK; }

STDMETHODIMP CTolvoForOutlook::OnStartupComplete(SAFEARRAY**) {
    return addin::host_entry(L"AddinInstance_OnStartupComplete", [] { addin::AddinInstance_OnStartupComplete(); });
}

STDMETHODIMP CTolvoForOutlook::OnBeginShutdown(SAFEARRAY**) {
    return addin::host_entry(L"AddinInstance_OnBeginShutdown", [] { addin::AddinInstance_OnBeginShutdown(); });
}

STDMETHODIMP CTolvoForOutlook::CTPFactoryAvailable(ICTPFactory* CTPFactoryInst) {
    return addin::host_entry(L"CTPFactoryAvailable", [&] {
        addin::CTPFactoryAvailable(shared::LateObject(static_cast<IDispatch*>(CTPFactoryInst)));
    });
}

STDMETHODIMP CTolvoForOutlook::CreateCTP(BSTR, BSTR, VARIANT, _CustomTaskPane** CTPInst) {
    // The caller sees S_OK, so the out pointer is cleared to show that no pane was made.
    if (CTPInst) *CTPInst = nullptr;
    return S_OK;
}
