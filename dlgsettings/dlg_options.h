// DlgOptionsEMail ("T4OLDlgSettings.DlgOptionsEMail"): the settings dialog's entry. A host
// creates it and calls DisplayOptions, which shows the modal settings window for the host
// and returns once the user has closed it; every member answers S_OK, failures go to the
// library's error report.
//
// Apartment-threaded: called on the thread that created it, which keeps pumping messages
// while the window is open (so a second DisplayOptions can arrive through that loop).
#pragma once

#include "dlgs-emailsettings-lib.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace dlgsettings {

class CDlgOptionsEMail : public kit::com::ObjectRoot<CDlgOptionsEMail>,
                         public kit::com::Dispatch<IDlgOptions2, 2>,
                         public kit::com::Dispatch<IDlgOptions, 2> {
public:
    using Interfaces = kit::com::InterfaceList<IDlgOptions2, IDlgOptions>;

    HRESULT final_construct();
    HRESULT query_extra(REFIID riid, void** ppv);

    // IDlgOptions2
    STDMETHODIMP DisplayOptions(BSTR strTradeMarkName, BSTR strShortName, BSTR strTolvoHandle, IDispatch* pPNR,
                                IDispatch* pLangTrans) override;
    // IDlgOptions
    STDMETHODIMP DisplayOptions(BSTR strTradeMarkName, BSTR strShortName, BSTR strTolvoHandle,
                                IDispatch* pPNR) override;
    STDMETHODIMP PutLanguageID(BSTR strLanguageID) override;
};

}  // namespace dlgsettings
