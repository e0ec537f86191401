// CTriggerInfo ("TolvoEmailComponent.TriggerInfo"): one event that the rules are matched
// against: its type, the party it comes from (Owner) or goes to (Recipient), the e-mail's
// subject and the e-mail's or chat message's text.
//
// Threads: apartment-threaded; made by the add-in for each event on its thread.
#pragma once

#include "TolvoEmailComponent.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

class CTriggerInfo : public kit::com::ObjectRoot<CTriggerInfo>, public kit::com::Dispatch<ITriggerInfo> {
public:
    using Interfaces = kit::com::InterfaceList<ITriggerInfo>;

    STDMETHODIMP get_Type(TTriggerType* pVal) override;
    STDMETHODIMP put_Type(TTriggerType newVal) override;
    STDMETHODIMP get_Owner(IDispatch** pVal) override;
    STDMETHODIMP put_Owner(IDispatch* newVal) override;
    STDMETHODIMP get_Subject(BSTR* pVal) override;
    STDMETHODIMP put_Subject(BSTR newVal) override;
    STDMETHODIMP get_Text(BSTR* pVal) override;
    STDMETHODIMP put_Text(BSTR newVal) override;
    STDMETHODIMP get_Recipient(IDispatch** pVal) override;
    STDMETHODIMP put_Recipient(IDispatch* newVal) override;

private:
    TTriggerType type_ = Trigger_Unknown;
    kit::com::ComPtr<IDispatch> owner_;
    kit::com::ComPtr<IDispatch> recipient_;
    kit::com::Bstr subject_;
    kit::com::Bstr text_;
};
