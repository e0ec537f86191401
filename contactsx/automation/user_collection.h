// The automation collection of contacts (IUserCollection): an ordered list of IUser. A host
// creates an empty, writable one with "TCX.UserCollection"; every collection a control
// hands out is read-only (its changing members give E_NOTIMPL). Item counts from 1,
// Remove from 0.
//
// Threads: the apartment that made the object.
#pragma once

#include <vector>

#include "TolvoContactsX.h"
#include "contactsx/model/model_objects.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace COM {

class CUserCollection : public kit::com::ObjectRoot<CUserCollection>, public kit::com::Dispatch<IUserCollection> {
public:
    using Interfaces = kit::com::InterfaceList<IUserCollection>;

    // A read-only collection of a User wrapper for every non-empty entry; a wrapper that
    // cannot be made fails the whole collection.
    static HRESULT Create(const std::vector<TCX::Obj::UserRef>& users, kit::com::ComPtr<IUserCollection>& out);

    STDMETHODIMP get_Item(long index, IUser** item) override;
    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override;
    STDMETHODIMP get_Count(long* count) override;
    STDMETHODIMP Add(IUser* item) override;
    STDMETHODIMP Remove(long index) override;
    STDMETHODIMP RemoveAll() override;
    STDMETHODIMP Assign(IUserCollection* other) override;

private:
    bool read_only_ = false;
    std::vector<kit::com::ComPtr<IUser>> items_;
};

}  // namespace COM
