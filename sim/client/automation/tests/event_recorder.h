// A sink of _ITolvoEvents for tests: it records every event with what its objects said
// at the time it was fired.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "Tolvo4COM.h"
#include "kit/com/com_ptr.h"
#include "kit/com/object.h"

namespace tolvo4com::testing {

struct RecordedEvent {
    DISPID id = 0;
    long status = 0;          // the status argument (or the attach status)
    long object_id = 0;       // call, message or voicemail id
    std::wstring partner;     // call or voicemail partner, message sender
    long type = -1;           // call type
    std::wstring text;        // message body, command reply, language code
    std::wstring topic;       // the topic of a message's chat
};

class EventRecorder : public kit::com::ObjectRoot<EventRecorder>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;

    explicit EventRecorder(std::vector<RecordedEvent>* events) : events_(events) {}
    // The sink answers the event dispinterface, as the connection point asks for it.
    HRESULT query_extra(REFIID riid, void** ppv);

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    std::vector<RecordedEvent>* events_;  // owned by the test
};

// Connects a recorder to the events of tolvo; the connection ends with the returned cookie's owner.
class EventConnection {
public:
    EventConnection(ITolvo* tolvo, std::vector<RecordedEvent>* events);
    ~EventConnection();
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    bool connected() const { return cookie_ != 0; }

private:
    kit::com::ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
};

}  // namespace tolvo4com::testing
