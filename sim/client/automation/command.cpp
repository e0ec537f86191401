/*
 * Exposes a shared CommandState through read-only COM properties and lets the library get from a
 * caller's interface pointer back to that state. Because the state is shared with the link, a
 * reply stored there shows up in the properties without any copying.
 */
#include "sim/client/automation/command.h"

#include "kit/com/com_ptr.h"
#include "sim/client/automation/out_values.h"

namespace tolvo4com {

// {ed4ff152-a4f6-4f72-8c61-78c8a7dfc774}
const IID IID_CommandObject = {0xed4ff152, 0xa4f6, 0x4f72, {0x8c, 0x61, 0x78, 0xc8, 0xa7, 0xdf, 0xc7, 0x74}};

HRESULT CTolvoCommand::query_extra(REFIID riid, void** ppv) {
    if (!IsEqualIID(riid, IID_CommandObject)) return E_NOINTERFACE;
    return kit::com::hand_out(static_cast<ITolvoCommand*>(this), ppv);
}

// The cast below is valid only because IID_CommandObject is answered by this class alone; a
// foreign ITolvoCommand fails the query and gives null. The returned shared_ptr keeps the state
// alive after the queried reference is released.
std::shared_ptr<CommandState> CTolvoCommand::state_of(ITolvoCommand* command) {
    if (!command) return nullptr;
    kit::com::ComPtr<ITolvoCommand> own;
    if (FAILED(command->QueryInterface(IID_CommandObject, own.put_void())) || !own) return nullptr;
    return static_cast<CTolvoCommand*>(own.get())->state_;
}

STDMETHODIMP CTolvoCommand::get_Number(long* pVal) { return Store(state_->number, pVal); }
STDMETHODIMP CTolvoCommand::get_Text(BSTR* pVal) { return Store(state_->text, pVal); }
STDMETHODIMP CTolvoCommand::get_ExpectedReply(BSTR* pVal) { return Store(state_->expected_reply, pVal); }
STDMETHODIMP CTolvoCommand::get_Blocking(VARIANT_BOOL* pVal) { return Store(state_->blocking, pVal); }
STDMETHODIMP CTolvoCommand::get_Timeout(long* pVal) { return Store(state_->timeout, pVal); }
STDMETHODIMP CTolvoCommand::get_Reply(BSTR* pVal) { return Store(state_->reply, pVal); }

}  // namespace tolvo4com
