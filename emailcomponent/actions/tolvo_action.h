// CTolvoAction ("TolvoEmailComponent.TolvoAction"): one action the add-in can offer (its
// identity, kind of target, picture, caption, tooltip, and in lists its position in the
// action table and the phone number it stands for), its caption and enabled state for a
// contact or a collection, and its execution through the main object. It keeps a holder of
// the main object, never the main object itself.
//
// Threads: apartment-threaded; used on the thread that made it or through marshalling.
#pragma once

#include "TolvoEmailComponent.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

class CTolvoAction : public kit::com::ObjectRoot<CTolvoAction>, public kit::com::Dispatch<ITolvoAction> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoAction>;

    STDMETHODIMP get_ActionType(TActionType* pVal) override;
    STDMETHODIMP put_ActionType(TActionType newVal) override;
    STDMETHODIMP get_ID(TActionID* pVal) override;
    STDMETHODIMP put_ID(TActionID newVal) override;
    STDMETHODIMP get_Caption(BSTR* pVal) override;
    STDMETHODIMP put_Caption(BSTR newVal) override;
    STDMETHODIMP get_GraphicID(TGraphicID* pVal) override;
    STDMETHODIMP put_GraphicID(TGraphicID newVal) override;
    STDMETHODIMP get_Tooltip(BSTR* pVal) override;
    STDMETHODIMP put_Tooltip(BSTR newVal) override;
    STDMETHODIMP get_Order(long* pVal) override;
    STDMETHODIMP put_Order(long newVal) override;
    STDMETHODIMP get_PhoneIndex(long* pVal) override;
    STDMETHODIMP put_PhoneIndex(long newVal) override;
    STDMETHODIMP get_TEC(IDispatch** pVal) override;
    STDMETHODIMP put_TEC(IDispatch* newVal) override;
    STDMETHODIMP ExecuteTolvoAction(VARIANT InputParameter, VARIANT ExtraData) override;
    STDMETHODIMP CaptionForContact(IDispatch* pABContact, BSTR* pstrCaption) override;
    STDMETHODIMP IsEnabledForContact(IDispatch* pABContact, VARIANT_BOOL* pvtfEnabled) override;
    STDMETHODIMP IsEnabledForCollection(IDispatch* pColl, VARIANT_BOOL* pvtfEnabled) override;
    STDMETHODIMP Init(IDispatch* pTEC, TActionID nID, TActionType nType, TGraphicID nGID, BSTR strCaption,
                      BSTR strToolTip) override;
    STDMETHODIMP Assign(ITolvoAction* pVal) override;

private:
    HRESULT phone_caption(IABContact* contact, BSTR* out);
    HRESULT outlook_contact_caption(IABContact* contact, BSTR* out);
    HRESULT contact_caption(IABContact* contact, BSTR* out);
    HRESULT enabled_for_contact(IDispatch* contact, bool& enabled);

    TActionType type_ = ActionType_Unknown;
    TActionID id_ = Action_Unknown;
    kit::com::Bstr caption_;
    TGraphicID graphic_ = Graph_Unknown;
    kit::com::Bstr tooltip_;
    long order_ = -1;
    long phone_index_ = -1;
    kit::com::ComPtr<IDispatch> tec_holder_;
};
