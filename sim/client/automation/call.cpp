/*
 * Answers property reads of a call or a voicemail from the link's record for its id, and turns
 * actions into command lines. The objects hold no data beyond the link and the id, so two objects
 * with one id see the same state. A read can block for a round trip when the link has no record
 * cached.
 */
#include "sim/client/automation/call.h"

#include "sim/client/automation/out_values.h"

namespace tolvo4com {

// Each getter passes a lambda that picks one field. The record is copied into a local first, so a
// later change of the link's cache cannot affect the value being stored.
template <class Out, class Field>
HRESULT CTolvoCall::read(Out* out, Field field) {
    if (!out) return E_POINTER;
    CallData call;
    HRESULT hr = link_->call_data(id_, call);
    if (FAILED(hr)) return hr;
    return Store(field(call), out);
}

// Needs no client, so it works after the link is lost, unlike the other getters.
STDMETHODIMP CTolvoCall::get_Id(long* pVal) { return Store(id_, pVal); }
STDMETHODIMP CTolvoCall::get_PartnerHandle(BSTR* pVal) {
    return read(pVal, [](const CallData& c) { return c.partner_handle; });
}
STDMETHODIMP CTolvoCall::get_PartnerDisplayName(BSTR* pVal) {
    return read(pVal, [](const CallData& c) { return c.partner_display_name; });
}
STDMETHODIMP CTolvoCall::get_Type(TClientCallType* pVal) {
    return read(pVal, [](const CallData& c) { return static_cast<long>(c.type); });
}
STDMETHODIMP CTolvoCall::get_Status(TClientCallStatus* pVal) {
    return read(pVal, [](const CallData& c) { return static_cast<long>(c.status); });
}

// For id 12 this sends "SET CALL 12 STATUS FINISHED" and waits for OK. The cached status is not
// changed here; it follows from the client's notification.
STDMETHODIMP CTolvoCall::End() {
    Reply reply;
    return link_->request_expecting(L"SET CALL " + std::to_wstring(id_) + L" STATUS FINISHED", L"OK", reply);
}

// Works as CTolvoCall::read does, but over the voicemail records; a failed lookup returns before
// anything is stored.
template <class Out, class Field>
HRESULT CTolvoVoicemail::read(Out* out, Field field) {
    if (!out) return E_POINTER;
    VoicemailData voicemail;
    HRESULT hr = link_->voicemail_data(id_, voicemail);
    if (FAILED(hr)) return hr;
    return Store(field(voicemail), out);
}

STDMETHODIMP CTolvoVoicemail::get_Id(long* pVal) { return Store(id_, pVal); }
STDMETHODIMP CTolvoVoicemail::get_PartnerHandle(BSTR* pVal) {
    return read(pVal, [](const VoicemailData& v) { return v.partner_handle; });
}
STDMETHODIMP CTolvoVoicemail::get_PartnerDisplayName(BSTR* pVal) {
    return read(pVal, [](const VoicemailData& v) { return v.partner_display_name; });
}
STDMETHODIMP CTolvoVoicemail::get_Status(TClientVoicemailStatus* pVal) {
    return read(pVal, [](const VoicemailData& v) { return static_cast<long>(v.status); });
}

STDMETHODIMP CTolvoVoicemail::StopPlayback() {
    Reply reply;
    return link_->request_expecting(L"SET VOICEMAIL " + std::to_wstring(id_) + L" STOPPLAYBACK", L"OK", reply);
}

}  // namespace tolvo4com
