/*
 * Keeps one event's properties as plain values that the setters replace and the getters hand out.
 * The objects sit in ComPtr members, while both texts pass through the shared copy_text_out and
 * keep_text helpers.
 */
#include "emailcomponent/rules/trigger_info.h"

#include "emailcomponent/class_table.h"
#include "emailcomponent/rules/com_text.h"
#include "kit/com/factory.h"

TEC_CLASS_FACTORY(TriggerInfo, kit::com::ClassFactory<CTriggerInfo, true>)

using tec::rules::copy_text_out;
using tec::rules::keep_text;

STDMETHODIMP CTriggerInfo::get_Type(TTriggerType* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = type_;
    return S_OK;
}

STDMETHODIMP CTriggerInfo::put_Type(TTriggerType newVal) {
    type_ = newVal;
    return S_OK;
}

STDMETHODIMP CTriggerInfo::get_Owner(IDispatch** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // An owner that was not set reads as S_OK with a null pointer, so a caller has to test the
    // pointer as well as the result.
    return owner_ ? owner_.copy_to(pVal) : S_OK;
}

STDMETHODIMP CTriggerInfo::put_Owner(IDispatch* newVal) {
    owner_ = kit::com::ComPtr<IDispatch>(newVal);
    return S_OK;
}

STDMETHODIMP CTriggerInfo::get_Subject(BSTR* pVal) { return pVal ? copy_text_out(subject_, pVal) : E_POINTER; }
STDMETHODIMP CTriggerInfo::put_Subject(BSTR newVal) { return keep_text(newVal, subject_); }
STDMETHODIMP CTriggerInfo::get_Text(BSTR* pVal) { return pVal ? copy_text_out(text_, pVal) : E_POINTER; }
STDMETHODIMP CTriggerInfo::put_Text(BSTR newVal) { return keep_text(newVal, text_); }

STDMETHODIMP CTriggerInfo::get_Recipient(IDispatch** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    // As with the owner, S_OK alone does not mean that there is a recipient.
    return recipient_ ? recipient_.copy_to(pVal) : S_OK;
}

STDMETHODIMP CTriggerInfo::put_Recipient(IDispatch* newVal) {
    recipient_ = kit::com::ComPtr<IDispatch>(newVal);
    return S_OK;
}
