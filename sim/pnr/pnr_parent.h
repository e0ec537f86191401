// "TolvoPNR.PNRParent": the engine's COM object. It gives the path of the library face,
// is initialised once and then hands out the language object.
//
// Any thread may call it (registered "Both"); the initialised flag is atomic.
#pragma once

#include <atomic>

#include "TolvoPNR.h"
#include "kit/com/dispatch.h"
#include "kit/com/error_info.h"
#include "kit/com/object.h"

class CPNRParent : public kit::com::ObjectRoot<CPNRParent>,
                   public kit::com::Dispatch<IPNRParent>,
                   public kit::com::SupportErrorInfo<IPNRParent> {
public:
    using Interfaces = kit::com::InterfaceList<IPNRParent, ISupportErrorInfo>;

    // IPNRParent
    STDMETHODIMP GetPNREnginePath(BSTR* pstrPath) override;
    STDMETHODIMP Initialize(BSTR strConfiguration) override;
    STDMETHODIMP GetLanguage(BSTR strLanguageCode, IPNRLanguage** ppLanguage) override;

private:
    std::atomic<bool> initialized_{false};
};
