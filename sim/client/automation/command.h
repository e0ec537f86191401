// A text command of the caller's (CreateCommand) and its reply once the client answered.
//
// Threads: the apartment of the application object (apartment model).
#pragma once

#include <memory>

#include "Tolvo4COM.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/client/automation/command_state.h"

namespace tolvo4com {

// Answered only by the library's own command objects: how SendCommand finds the state.
extern const IID IID_CommandObject;

class CTolvoCommand : public kit::com::ObjectRoot<CTolvoCommand>, public kit::com::Dispatch<ITolvoCommand> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoCommand>;

    explicit CTolvoCommand(std::shared_ptr<CommandState> state) : state_(std::move(state)) {}

    HRESULT query_extra(REFIID riid, void** ppv);
    // The state of a command made by this library; null for any other object.
    static std::shared_ptr<CommandState> state_of(ITolvoCommand* command);

    STDMETHODIMP get_Number(long* pVal) override;
    STDMETHODIMP get_Text(BSTR* pVal) override;
    STDMETHODIMP get_ExpectedReply(BSTR* pVal) override;
    STDMETHODIMP get_Blocking(VARIANT_BOOL* pVal) override;
    STDMETHODIMP get_Timeout(long* pVal) override;
    STDMETHODIMP get_Reply(BSTR* pVal) override;

private:
    std::shared_ptr<CommandState> state_;
};

}  // namespace tolvo4com
