/*
 * Receives the library's events in tests and writes each one down as plain values. EventConnection
 * looks up the connection point, creates a recorder and advises it; from then on every fired event
 * reaches Invoke, which queries the event's objects and appends one entry to the test's vector.
 * The objects are read during the call, so an entry keeps what they said then, even if they change
 * later. The recorder only borrows the vector, which therefore has to outlive it.
 */
#include "sim/client/automation/tests/event_recorder.h"

#include "kit/com/bstr.h"

namespace tolvo4com::testing {

namespace {

// DISPPARAMS hold the arguments last to first.
const VARIANT& Argument(const DISPPARAMS* params, UINT index) { return params->rgvarg[params->cArgs - 1 - index]; }

template <class I>
kit::com::ComPtr<I> ObjectArgument(const DISPPARAMS* params, UINT index) {
    const VARIANT& v = Argument(params, index);
    if (V_VT(&v) != VT_DISPATCH || !V_DISPATCH(&v)) return nullptr;
    return kit::com::ComPtr<IDispatch>(V_DISPATCH(&v)).try_query<I>();
}

long LongArgument(const DISPPARAMS* params, UINT index) {
    const VARIANT& v = Argument(params, index);
    // -1000 marks an argument that is not VT_I4, so a wrongly typed status stands out from real
    // ones and from the -1 used for unknown.
    return V_VT(&v) == VT_I4 ? V_I4(&v) : -1000;
}

}  // namespace

HRESULT EventRecorder::query_extra(REFIID riid, void** ppv) {
    // A dispinterface is called through the IDispatch vtable, so the same pointer can answer for
    // the event IID.
    if (!IsEqualIID(riid, DIID__ITolvoEvents)) return E_NOINTERFACE;
    return kit::com::hand_out(static_cast<IDispatch*>(this), ppv);
}

STDMETHODIMP EventRecorder::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}
STDMETHODIMP EventRecorder::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP EventRecorder::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

STDMETHODIMP EventRecorder::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    RecordedEvent event;
    event.id = id;
    kit::com::Bstr text;
    switch (id) {
    case 2:
        if (auto command = ObjectArgument<ITolvoCommand>(params, 0)) {
            command->get_Number(&event.object_id);
            command->get_Reply(text.put());
            event.text = text.str();
        }
        break;
    case 4:
    case 5:
        event.status = LongArgument(params, 0);
        break;
    case 8:
        // The object comes first and the status second. With two arguments, index 1 is rgvarg[2 -
        // 1 - 1], the first slot.
        event.status = LongArgument(params, 1);
        if (auto call = ObjectArgument<ITolvoCall>(params, 0)) {
            TClientCallType type = cctUnknown;
            call->get_Id(&event.object_id);
            call->get_Type(&type);
            event.type = type;
            call->get_PartnerHandle(text.put());
            event.partner = text.str();
        }
        break;
    case 11:
        event.status = LongArgument(params, 1);
        if (auto message = ObjectArgument<ITolvoMessage>(params, 0)) {
            message->get_Id(&event.object_id);
            message->get_FromHandle(text.put());
            // text is used again for the body and the topic, so each value is copied out before
            // the next getter fills it.
            event.partner = text.str();
            message->get_Body(text.put());
            event.text = text.str();
            kit::com::ComPtr<ITolvoChat> chat;
            if (SUCCEEDED(message->get_Chat(chat.put())) && chat) {
                chat->get_Topic(text.put());
                event.topic = text.str();
            }
        }
        break;
    case 15:
        event.status = LongArgument(params, 1);
        if (auto voicemail = ObjectArgument<ITolvoVoicemail>(params, 0)) {
            voicemail->get_Id(&event.object_id);
            voicemail->get_PartnerHandle(text.put());
            event.partner = text.str();
        }
        break;
    case 43: {
        const VARIANT& v = Argument(params, 0);
        if (V_VT(&v) == VT_BSTR) event.text = kit::com::to_wstring(V_BSTR(&v));
        break;
    }
    default:
        break;
    }
    // Events without a case above are recorded too, with their id and default values.
    events_->push_back(std::move(event));
    return S_OK;
}

EventConnection::EventConnection(ITolvo* tolvo, std::vector<RecordedEvent>* events) {
    kit::com::ComPtr<IConnectionPointContainer> container =
        kit::com::ComPtr<ITolvo>(tolvo).try_query<IConnectionPointContainer>();
    if (!container || FAILED(container->FindConnectionPoint(DIID__ITolvoEvents, point_.put()))) return;
    kit::com::ComPtr<IDispatch> sink;
    if (FAILED(kit::com::ComObject<EventRecorder>::create(IID_IDispatch, sink.put_void(), events))) return;
    // Zero stands for no connection, so the destructor skips Unadvise. After a successful Advise
    // the connection point holds its own reference, and the local sink may go.
    if (FAILED(point_->Advise(sink.get(), &cookie_))) cookie_ = 0;
}

EventConnection::~EventConnection() {
    if (cookie_) point_->Unadvise(cookie_);
}

}  // namespace tolvo4com::testing
