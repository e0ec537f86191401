// A call and a voicemail of the client, by id. Their data is what the client last reported
// (the link keeps it from the client's notifications) or asks the client for.
//
// Threads: the apartment of the application object (apartment model).
#pragma once

#include <memory>

#include "Tolvo4COM.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/client/automation/client_link.h"

namespace tolvo4com {

class CTolvoCall : public kit::com::ObjectRoot<CTolvoCall>, public kit::com::Dispatch<ITolvoCall> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoCall>;

    CTolvoCall(std::shared_ptr<ClientLink> link, long id) : link_(std::move(link)), id_(id) {}

    STDMETHODIMP get_Id(long* pVal) override;
    STDMETHODIMP get_PartnerHandle(BSTR* pVal) override;
    STDMETHODIMP get_PartnerDisplayName(BSTR* pVal) override;
    STDMETHODIMP get_Type(TClientCallType* pVal) override;
    STDMETHODIMP get_Status(TClientCallStatus* pVal) override;
    STDMETHODIMP End() override;

private:
    template <class Out, class Field>
    HRESULT read(Out* out, Field field);

    std::shared_ptr<ClientLink> link_;
    long id_;
};

class CTolvoVoicemail : public kit::com::ObjectRoot<CTolvoVoicemail>, public kit::com::Dispatch<ITolvoVoicemail> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoVoicemail>;

    CTolvoVoicemail(std::shared_ptr<ClientLink> link, long id) : link_(std::move(link)), id_(id) {}

    STDMETHODIMP get_Id(long* pVal) override;
    STDMETHODIMP get_PartnerHandle(BSTR* pVal) override;
    STDMETHODIMP get_PartnerDisplayName(BSTR* pVal) override;
    STDMETHODIMP get_Status(TClientVoicemailStatus* pVal) override;
    STDMETHODIMP StopPlayback() override;

private:
    template <class Out, class Field>
    HRESULT read(Out* out, Field field);

    std::shared_ptr<ClientLink> link_;
    long id_;
};

}  // namespace tolvo4com
