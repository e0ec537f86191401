/*
 * Keeps one action's type, subject, body and recipient list behind COM properties. The property
 * puts store a value and call touched(), whereas get_Recipient hands out the live list, so
 * contacts added through it reach the action without passing through this class. Assign gathers
 * everything from the source in locals and moves it into the members only at the end.
 */
#include "emailcomponent/rules/rule_action.h"

#include "emailcomponent/class_table.h"
#include "emailcomponent/rules/com_text.h"
#include "emailcomponent/rules/rule_objects.h"
#include "kit/com/factory.h"

TEC_CLASS_FACTORY(RuleAction, kit::com::ClassFactory<CRuleAction, true>)

using kit::com::ComPtr;
using tec::rules::copy_text_out;
using tec::rules::keep_text;

HRESULT CRuleAction::final_construct() {
    tec::rules::CreateContactList(recipients_);
    return S_OK;
}

STDMETHODIMP CRuleAction::get_Type(TRuleActionType* pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = type_;
    return S_OK;
}

STDMETHODIMP CRuleAction::put_Type(TRuleActionType newVal) {
    type_ = newVal;
    touched();
    return S_OK;
}

STDMETHODIMP CRuleAction::get_Subject(BSTR* pVal) { return pVal ? copy_text_out(subject_, pVal) : E_INVALIDARG; }

STDMETHODIMP CRuleAction::put_Subject(BSTR newVal) {
    touched();
    return keep_text(newVal, subject_);
}

STDMETHODIMP CRuleAction::get_Body(BSTR* pVal) { return pVal ? copy_text_out(body_, pVal) : E_INVALIDARG; }

STDMETHODIMP CRuleAction::put_Body(BSTR newVal) {
    touched();
    return keep_text(newVal, body_);
}

STDMETHODIMP CRuleAction::get_Recipient(IDispatch** pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = nullptr;
    // final_construct succeeds even when the list could not be made, so this can be null; the
    // caller then gets S_OK with a null pointer and has to test for it.
    if (!recipients_) return S_OK;
    return recipients_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
}

HRESULT CRuleAction::Assign(IRuleAction* source) {
    if (!source) return E_POINTER;
    if (source == static_cast<IRuleAction*>(this)) return S_FALSE;
    ComPtr<IABContactsCollection> copy;
    HRESULT hr = tec::rules::CreateContactList(copy);
    if (FAILED(hr)) return hr;
    kit::com::Bstr body, subject;
    TRuleActionType type = RuleAction_Unknown;
    if (FAILED(hr = source->get_Body(body.put()))) return hr;
    source->get_Subject(subject.put());
    source->get_Type(&type);
    ComPtr<IDispatch> recipient;
    if (FAILED(hr = source->get_Recipient(recipient.put()))) return hr;
    ComPtr<IABContactsCollection> contacts = recipient.try_query<IABContactsCollection>();
    if (!contacts) return E_FAIL;
    long count = 0;
    if (FAILED(hr = contacts->get_Count(&count))) return hr;
    for (long i = 1; i <= count; ++i) {
        ComPtr<IABContact> contact;
        // A contact that cannot be read is left out of the copy instead of failing it.
        if (SUCCEEDED(contacts->get_Item(i, contact.put())) && contact) copy->Add(contact.get());
    }
    // Up to here only locals were filled, so each early return above leaves this action and its
    // change flag as they were.
    body_ = std::move(body);
    subject_ = std::move(subject);
    type_ = type;
    recipients_ = std::move(copy);
    touched();
    return S_OK;
}
