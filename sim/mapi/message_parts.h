// The parts of a library message: recipients, attachments, and the address entries of
// senders, recipients, list members and the current user. Called on the UI thread only.
#pragma once

#include <memory>
#include <string>

#include "sim/mapi/folder.h"
#include "sim/mapi/library_object.h"
#include "sim/outlook/model/store.h"

namespace sim::mapi {

// An address entry holds a copy of the entry it stands for; a list member that is itself
// a list keeps that list's entry ID, and its Members read the list as it is now.
class CRDOAddressEntry : public kit::com::ObjectRoot<CRDOAddressEntry>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CRDOAddressEntry(Host host, sim::outlook::Contact entry, std::wstring list_entry_id);

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    Host host_;
    sim::outlook::Contact entry_;
    std::wstring list_entry_id_;
};

class CRDORecipient : public kit::com::ObjectRoot<CRDORecipient>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CRDORecipient(Host host, sim::outlook::Recipient recipient);

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    Host host_;
    sim::outlook::Recipient recipient_;
};

// An attachment by its position in the message; it fails once the message has fewer.
class CRDOAttachment : public kit::com::ObjectRoot<CRDOAttachment>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CRDOAttachment(std::shared_ptr<sim::outlook::ItemRecord> record, size_t index);

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    HRESULT save_as_file(const std::wstring& path, const std::string& content);

    std::shared_ptr<sim::outlook::ItemRecord> record_;
    size_t index_;
};

ComPtr<IDispatch> address_entry_object(const Host& host, const sim::outlook::Contact& entry);
ComPtr<IDispatch> list_member_object(const Host& host, const sim::outlook::ListMember& member);
ComPtr<IDispatch> recipients_object(const Host& host, const std::shared_ptr<sim::outlook::ItemRecord>& record);
ComPtr<IDispatch> attachments_object(const std::shared_ptr<sim::outlook::ItemRecord>& record);

}  // namespace sim::mapi
