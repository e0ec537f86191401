// "SafeTolvoO.SAddressLists": the address lists behind the contact folders of the running
// Outlook's open stores. Item counts from 0 (Item(0) .. Item(Count - 1)); each list has a
// Name and an ID, the container ID whose right-most 48 (or 92) characters are the entry ID
// of its folder. It fails when no Outlook runs in the process.
//
// Apartment-threaded: called on the host's user-interface thread.
#pragma once

#include "sim/mapi/folder.h"
#include "sim/mapi/library_object.h"

namespace sim::mapi {

class CAddressLists : public kit::com::ObjectRoot<CAddressLists>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CAddressLists();

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    Host host_;
};

// "SafeTolvoO.SMAPIUtils": HrGetOneProp(object, tag) reads a property by tag of any
// library object that has Fields (messages, address entries, attachments).
class CMAPIUtils : public kit::com::ObjectRoot<CMAPIUtils>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CMAPIUtils();

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;
};

}  // namespace sim::mapi
