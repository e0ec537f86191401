/*
 * Keeps one phone number's texts and flags and compares numbers by their cleaned form. A
 * comparison first runs Clean, which asks the main object, reached through the TEC holder, to
 * clean the text for the contact behind the Parent holder. The result replaces the text and is
 * remembered until a new number to call is set. Both holders must therefore be set before two
 * different numbers can be compared.
 */
#include "emailcomponent/phone/phone_number.h"

#include "emailcomponent/class_table.h"
#include "kit/com/guard.h"
#include "emailcomponent/core/holder.h"
#include "emailcomponent/phone/number_cleaning.h"
#include "kit/com/bstr.h"
#include "kit/com/factory.h"

TEC_CLASS_FACTORY(PhoneNumber, kit::com::ClassFactory<CPhoneNumber, true>)

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::guarded;

namespace {

// has_text keeps a text that was never set, or was set to a null BSTR, apart from an empty one:
// the first reads back as a null BSTR with S_OK.
HRESULT get_text(const std::wstring& text, bool has_text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!has_text) return S_OK;
    return guarded([&] { return kit::com::copy_to(text, out); });
}

HRESULT put_text(BSTR value, std::wstring& text, bool& has_text) {
    return guarded([&] {
        text = kit::com::to_wstring(value);
        has_text = value != nullptr;
        return S_OK;
    });
}

HRESULT get_holder(const ComPtr<IDispatch>& holder, IDispatch** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return holder ? holder.copy_to(out) : S_OK;
}

}  // namespace

STDMETHODIMP CPhoneNumber::get_NumberToCall(BSTR* pVal) { return get_text(number_to_call_, has_number_to_call_, pVal); }

STDMETHODIMP CPhoneNumber::put_NumberToCall(BSTR newVal) {
    // Both flags fall before the new text is stored; otherwise the next Clean would return S_FALSE
    // and the old verdict would stand for the new text.
    cleaned_ = false;
    uncleanable_ = false;
    HRESULT hr = put_text(newVal, number_to_call_, has_number_to_call_);
    changed();
    return hr;
}

STDMETHODIMP CPhoneNumber::get_NumberToDisplay(BSTR* pVal) {
    return get_text(number_to_display_, has_number_to_display_, pVal);
}
STDMETHODIMP CPhoneNumber::put_NumberToDisplay(BSTR newVal) {
    return put_text(newVal, number_to_display_, has_number_to_display_);
}
STDMETHODIMP CPhoneNumber::get_Name(BSTR* pVal) { return get_text(name_, has_name_, pVal); }
STDMETHODIMP CPhoneNumber::put_Name(BSTR newVal) { return put_text(newVal, name_, has_name_); }

STDMETHODIMP CPhoneNumber::get_IsMobile(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = is_mobile_;
    return S_OK;
}
STDMETHODIMP CPhoneNumber::put_IsMobile(VARIANT_BOOL newVal) {
    // Stored as given, not normalised: a caller's 1 reads back as 1, not as VARIANT_TRUE (-1).
    is_mobile_ = newVal;
    return S_OK;
}
STDMETHODIMP CPhoneNumber::get_IsFax(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = is_fax_;
    return S_OK;
}
STDMETHODIMP CPhoneNumber::put_IsFax(VARIANT_BOOL newVal) {
    is_fax_ = newVal;
    return S_OK;
}

STDMETHODIMP CPhoneNumber::get_TEC(IDispatch** pVal) { return get_holder(tec_, pVal); }
STDMETHODIMP CPhoneNumber::put_TEC(IDispatch* newVal) {
    HRESULT hr = tec::check_holder(newVal, tec_);
    changed();
    return hr;
}
STDMETHODIMP CPhoneNumber::get_Parent(IDispatch** pVal) { return get_holder(parent_, pVal); }
STDMETHODIMP CPhoneNumber::put_Parent(IDispatch* newVal) {
    HRESULT hr = tec::check_holder(newVal, parent_);
    changed();
    return hr;
}

STDMETHODIMP CPhoneNumber::Clean() {
    // S_FALSE also covers a number already found uncleanable, so the engine is not asked again for
    // the same text.
    if (cleaned_) return S_FALSE;
    if (!tec_ || !parent_) return E_FAIL;
    return guarded([&] {
        ComPtr<ITEC> tec = tec::held_tec(tec_.get());
        ComPtr<IABContact> contact;
        parent_->QueryInterface(IID_IABContact, contact.put_void());
        if (!tec || !contact) return E_FAIL;
        Bstr number(number_to_call_);
        Bstr cleaned;
        HRESULT hr = tec->CleanUpNumber(number.get(), contact.get(), cleaned.put());
        if (FAILED(hr)) return hr;
        // Set only once the main object has answered. After a failure, such as E_FAIL for an
        // unavailable engine, the number stays uncleaned and the next call tries again.
        cleaned_ = true;
        // S_FALSE passes the FAILED test above, so the refusal has to be caught here.
        uncleanable_ = hr != S_OK || cleaned.length() == 0;
        if (!uncleanable_) {
            number_to_call_ = cleaned.str();
            has_number_to_call_ = true;
        }
        changed();
        return S_OK;
    });
}

STDMETHODIMP CPhoneNumber::IsEqualNumberToCall(BSTR strNumberToCall_Cleaned, VARIANT_BOOL* pvtfEqual) {
    if (!pvtfEqual) return E_INVALIDARG;
    *pvtfEqual = VARIANT_FALSE;
    HRESULT hr = Clean();
    if (FAILED(hr)) return hr;
    return guarded([&] {
        if (!tec::SameCleanedNumber(cleaned_form(), kit::com::to_wstring(strNumberToCall_Cleaned))) return S_FALSE;
        *pvtfEqual = VARIANT_TRUE;
        return S_OK;
    });
}

STDMETHODIMP CPhoneNumber::IsEqual(IPhoneNumber* pVal, VARIANT_BOOL* pvtfEqual) {
    if (!pVal || !pvtfEqual) return E_INVALIDARG;
    *pvtfEqual = VARIANT_FALSE;
    // COM identity holds only between IUnknown pointers got from QueryInterface. An object thus
    // equals itself even without holders or when it cannot be cleaned.
    ComPtr<IUnknown> own, other;
    static_cast<IPhoneNumber*>(this)->QueryInterface(IID_IUnknown, own.put_void());
    pVal->QueryInterface(IID_IUnknown, other.put_void());
    if (own == other) {
        *pvtfEqual = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT hr = Clean();
    if (FAILED(hr)) return hr;
    return guarded([&] {
        const std::wstring mine = cleaned_form();
        if (mine.empty()) return S_FALSE;
        Bstr text(mine);
        // The other number cleans itself with its own holders, so each side uses the countries of
        // its own contact.
        return pVal->IsEqualNumberToCall(text.get(), pvtfEqual);
    });
}
