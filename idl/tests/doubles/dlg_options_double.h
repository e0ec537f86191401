// Stands in for the settings dialog class "T4OLDlgSettings.DlgOptionsEMail" until the
// settings dialog deliverable exists: answers IDlgOptions2, shows nothing and writes
// down every call (recorded_calls.h, double name "DlgOptionsEMail"); DisplayOptions returns
// what the test set (answers.h, "DisplayOptions.result"), else S_OK.
// Apartment-threaded: called on the thread that created it.
#pragma once

#include "dlgs-emailsettings-lib.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace test_doubles {

class CDlgOptionsEMailDouble : public kit::com::ObjectRoot<CDlgOptionsEMailDouble>,
                               public kit::com::Dispatch<IDlgOptions2> {
public:
    using Interfaces = kit::com::InterfaceList<IDlgOptions2>;

    HRESULT final_construct();

    STDMETHODIMP DisplayOptions(BSTR strTradeMarkName, BSTR strShortName, BSTR strTolvoHandle, IDispatch* pPNR,
                                IDispatch* pLangTrans) override;
};

}  // namespace test_doubles
