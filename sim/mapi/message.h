// A message of the library over a store record: a mail ("RDOMail"), a contact
// ("RDOContactItem"), a distribution list ("RDODistListItem") or any other item
// ("RDOMessage"). It reads the record when called, so changes made through the object
// model show at once.
//
// Faults: a record's failing member "RDO.<member>" makes that library member fail with
// the given code, without touching the object model's member of the same name.
// Called on the UI thread only.
#pragma once

#include <memory>

#include "sim/mapi/folder.h"
#include "sim/mapi/library_object.h"
#include "sim/outlook/model/store.h"

namespace sim::mapi {

class CRDOMessage : public kit::com::ObjectRoot<CRDOMessage>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CRDOMessage(Host host, std::shared_ptr<sim::outlook::ItemRecord> record);

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    HRESULT kind_member(DispatchCall& call, Variant& result);
    HRESULT plain_property(DispatchCall& call, Variant& result);

    Host host_;
    std::shared_ptr<sim::outlook::ItemRecord> record_;
};

ComPtr<IDispatch> message_object(const Host& host, const std::shared_ptr<sim::outlook::ItemRecord>& record);

// The failure a record asks for on a library member, or S_OK.
HRESULT injected_failure(const sim::outlook::ItemRecord& record, const std::wstring& member);

}  // namespace sim::mapi
