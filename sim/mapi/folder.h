// Stores, folders and folder items of the library over the host's store.
// Called on the UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sim/mapi/host_store.h"
#include "sim/mapi/library_object.h"

namespace sim::mapi {

using Host = std::shared_ptr<const HostStore>;

class CRDOStore : public kit::com::ObjectRoot<CRDOStore>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CRDOStore(Host host, std::wstring store_id);

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    Host host_;
    std::wstring store_id_;
};

class CRDOFolder : public kit::com::ObjectRoot<CRDOFolder>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CRDOFolder(Host host, std::wstring entry_id);

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    Host host_;
    std::wstring entry_id_;
};

// A folder's items; Item counts from 0, in the order of the last Sort (filing order before).
class CRDOItems : public kit::com::ObjectRoot<CRDOItems>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CRDOItems(Host host, std::wstring folder_id);

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override;

private:
    Host host_;
    std::wstring folder_id_;
    std::optional<std::wstring> sort_property_;
    bool descending_ = false;
};

ComPtr<IDispatch> store_object(const Host& host, const std::wstring& store_id);
ComPtr<IDispatch> folder_object(const Host& host, const std::wstring& entry_id);
// The session's Stores: the open stores, Item from 1.
ComPtr<IDispatch> stores_object(const Host& host);

}  // namespace sim::mapi
