// The COM face of the highlight-settings stand-in, "TolvoDialog.TolvoHighlightSettings2".
// Apartment-threaded: called on the thread that created it, which also runs the window.
#pragma once

#include "TolvoHighlightSettings.h"
#include "kit/com/bstr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace outside {

// ObjectRoot and Dispatch supply the COM plumbing around these members. The properties keep their
// values between calls of Show, so one object can open the window repeatedly.
class CTolvoHighlightSettings2 : public kit::com::ObjectRoot<CTolvoHighlightSettings2>,
                                 public kit::com::Dispatch<ITolvoHighlightSettings2> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoHighlightSettings2>;

    STDMETHODIMP get_Mode(long* pVal) override;
    STDMETHODIMP put_Mode(long newVal) override;
    STDMETHODIMP get_CurrentCountry(BSTR* pVal) override;
    STDMETHODIMP put_CurrentCountry(BSTR newVal) override;
    STDMETHODIMP get_Caption(BSTR* pVal) override;
    STDMETHODIMP put_Caption(BSTR newVal) override;
    STDMETHODIMP get_HighlightNumbers(VARIANT_BOOL* pVal) override;
    STDMETHODIMP put_HighlightNumbers(VARIANT_BOOL newVal) override;
    STDMETHODIMP Show() override;
    STDMETHODIMP get_Result(BSTR* pVal) override;
    STDMETHODIMP get_SelectedCountry(BSTR* pVal) override;

private:
    // Stays 0 or 1, because put_Mode refuses the rest.
    long mode_ = 0;
    std::wstring current_country_;
    std::wstring caption_ = L"Highlight settings";
    bool highlight_ = true;
    // True while the modal window is open; Show uses it to refuse a nested call.
    bool showing_ = false;
    // Empty until Show has returned once, then "Ok" or "Cancel".
    std::wstring result_;
    // Written by Show together with result_; get_SelectedCountry hands it out when that is "Ok".
    std::wstring selected_country_;
};

}  // namespace outside
