// CRuleAction ("TolvoEmailComponent.RuleAction"): one action of a rule: what to send
// (Type: a chat message, an SMS or an e-mail), its subject and body, and the contacts to
// send it to (Recipient, an ABContactsCollection made with the action and never replaced;
// callers add and remove contacts in it). The add-in carries the action out.
//
// Threads: apartment-threaded; used on the main object's thread or through marshalling.
#pragma once

#include "TolvoEmailComponent.h"
#include "emailcomponent/rules/change_flag.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

class CRuleAction : public kit::com::ObjectRoot<CRuleAction>,
                    public kit::com::Dispatch<IRuleAction>,
                    public tec::rules::Tracked {
public:
    using Interfaces = kit::com::InterfaceList<IRuleAction>;

    // Makes the recipient collection; when it cannot be made the action has none.
    HRESULT final_construct();

    STDMETHODIMP get_Type(TRuleActionType* pVal) override;
    STDMETHODIMP put_Type(TRuleActionType newVal) override;
    STDMETHODIMP get_Subject(BSTR* pVal) override;
    STDMETHODIMP put_Subject(BSTR newVal) override;
    STDMETHODIMP get_Body(BSTR* pVal) override;
    STDMETHODIMP put_Body(BSTR newVal) override;
    STDMETHODIMP get_Recipient(IDispatch** pVal) override;

    // Takes type, subject, body and a new recipient collection holding the source's
    // contacts (the same objects). E_POINTER for none, S_FALSE for this object itself.
    HRESULT Assign(IRuleAction* source);

    IABContactsCollection* recipients() const { return recipients_.get(); }

private:
    TRuleActionType type_ = RuleAction_Unknown;
    kit::com::Bstr subject_;
    kit::com::Bstr body_;
    kit::com::ComPtr<IABContactsCollection> recipients_;
};
