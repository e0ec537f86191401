// TolvoForOutlook, the Office COM add-in class that Outlook loads: a thin shell that
// stands every connection call behind the add-in's entry guard and hands it to the
// connection logic (connection.h). It also takes Office's custom task-pane factory.
//
// Apartment-threaded: Outlook calls it on its user-interface thread.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "OfficeAddin.h"
#include "TolvoOLAddIn.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

class CTolvoForOutlook : public kit::com::ObjectRoot<CTolvoForOutlook>,
                         public kit::com::Dispatch<_TolvoForOutlook>,
                         public kit::com::Dispatch<IDTExtensibility2, 2>,
                         public kit::com::Dispatch<ICustomTaskPaneConsumer, 2>,
                         public kit::com::Dispatch<ICTPFactory, 2> {
public:
    using Interfaces = kit::com::InterfaceList<_TolvoForOutlook, IDTExtensibility2, ICustomTaskPaneConsumer, ICTPFactory>;

    // The termination of the add-in object.
    void final_release();

    STDMETHODIMP OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode, IDispatch* AddInInst,
                              SAFEARRAY** custom) override;
    STDMETHODIMP OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY** custom) override;
    STDMETHODIMP OnAddInsUpdate(SAFEARRAY** custom) override;
    STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override;
    STDMETHODIMP OnBeginShutdown(SAFEARRAY** custom) override;

    STDMETHODIMP CTPFactoryAvailable(ICTPFactory* CTPFactoryInst) override;

    // Makes no pane (the add-in makes its panes through the host's factory).
    STDMETHODIMP CreateCTP(BSTR CTPAxID, BSTR CTPTitle, VARIANT CTPParentWindow, _CustomTaskPane** CTPInst) override;
};
