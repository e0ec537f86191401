/*
 * Holds the window's settings as properties, passes them to the modal dialog in Show and keeps the
 * outcome for Result and SelectedCountry. The caller sets the properties first, calls Show, then
 * reads the results; the check box state flows back into HighlightNumbers even after Cancel.
 */
#include "sim/outside/highlight/highlight_settings.h"

#include "kit/com/module.h"
#include "sim/outside/highlight/highlight_dialog.h"

namespace outside {

using kit::com::copy_to;
using kit::com::to_wstring;

STDMETHODIMP CTolvoHighlightSettings2::get_Mode(long* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = mode_;
    return S_OK;
}

STDMETHODIMP CTolvoHighlightSettings2::put_Mode(long newVal) {
    // The dialog shows its check box for 0 and hides it for 1; other values are refused and leave
    // the mode as it was.
    if (newVal != 0 && newVal != 1) return E_INVALIDARG;
    mode_ = newVal;
    return S_OK;
}

STDMETHODIMP CTolvoHighlightSettings2::get_CurrentCountry(BSTR* pVal) { return copy_to(current_country_, pVal); }

STDMETHODIMP CTolvoHighlightSettings2::put_CurrentCountry(BSTR newVal) {
    current_country_ = to_wstring(newVal);
    return S_OK;
}

STDMETHODIMP CTolvoHighlightSettings2::get_Caption(BSTR* pVal) { return copy_to(caption_, pVal); }

STDMETHODIMP CTolvoHighlightSettings2::put_Caption(BSTR newVal) {
    caption_ = to_wstring(newVal);
    return S_OK;
}

STDMETHODIMP CTolvoHighlightSettings2::get_HighlightNumbers(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = highlight_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTolvoHighlightSettings2::put_HighlightNumbers(VARIANT_BOOL newVal) {
    highlight_ = newVal != VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTolvoHighlightSettings2::Show() {
    // The modal loop dispatches messages, so a client can call in again on this same thread; a
    // second window is refused.
    if (showing_) return E_UNEXPECTED;
    showing_ = true;
    const HighlightOutcome outcome =
        show_highlight_dialog(kit::com::Module::instance(), {mode_, caption_, current_country_, highlight_});
    showing_ = false;
    result_ = outcome.result;
    selected_country_ = outcome.country;
    highlight_ = outcome.highlight;
    return S_OK;
}

STDMETHODIMP CTolvoHighlightSettings2::get_Result(BSTR* pVal) { return copy_to(result_, pVal); }

STDMETHODIMP CTolvoHighlightSettings2::get_SelectedCountry(BSTR* pVal) {
    // Before the first Show, and after Cancel, this follows the current country, including one set
    // later.
    return copy_to(result_ == L"Ok" ? selected_country_ : current_country_, pVal);
}

}  // namespace outside
