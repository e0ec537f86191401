// TolvoUserCollection: users in order, indexed from 1; made by class (empty) or handed out
// by the application object (friends, search results, chat members).
//
// Threads: the creating apartment (apartment model).
#pragma once

#include <vector>

#include "Tolvo4COM.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace tolvo4com {

class CTolvoUserCollection : public kit::com::ObjectRoot<CTolvoUserCollection>,
                             public kit::com::Dispatch<ITolvoUserCollection> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoUserCollection>;

    CTolvoUserCollection() = default;
    explicit CTolvoUserCollection(std::vector<kit::com::ComPtr<ITolvoUser>> users) : users_(std::move(users)) {}

    STDMETHODIMP get_Count(long* pVal) override;
    STDMETHODIMP get_Item(long Index, ITolvoUser** pVal) override;
    STDMETHODIMP Add(ITolvoUser* pItem) override;
    STDMETHODIMP Remove(long Index) override;
    STDMETHODIMP RemoveAll() override;
    STDMETHODIMP get__NewEnum(IUnknown** ppEnum) override;

private:
    std::vector<kit::com::ComPtr<ITolvoUser>> users_;
};

}  // namespace tolvo4com
