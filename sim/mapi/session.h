// "SafeTolvoO.SRDOSession": the library's session on the host's store. It is logged on by
// the MAPIOBJECT put (the NameSpace's MAPIOBJECT of the Outlook in this process) or by
// Logon, which takes the running Outlook's store; Logoff ends it. Every member but those
// fails while it is not logged on.
//
// Apartment-threaded: called on the thread of the apartment that created it (the host's
// user-interface thread).
#pragma once

#include "sim/mapi/folder.h"
#include "sim/mapi/library_object.h"

namespace sim::mapi {

class CRDOSession : public kit::com::ObjectRoot<CRDOSession>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CRDOSession();

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    HRESULT logged_on_member(DispatchCall& call, Variant& result);
    HRESULT message_from_id(DispatchCall& call, Variant& result);
    HRESULT folder_from_id(DispatchCall& call, Variant& result);

    Host host_;
};

}  // namespace sim::mapi
