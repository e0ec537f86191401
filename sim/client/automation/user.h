// TolvoUser: one user of the client by handle. Users handed out by the application object
// read the client through its link; a user made by class carries only its handle.
//
// Threads: the apartment of the application object whose link it uses (apartment model).
#pragma once

#include <memory>
#include <string>

#include "Tolvo4COM.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/client/automation/client_link.h"
#include "sim/client/automation/out_values.h"

namespace tolvo4com {

// Reads one field of the user `handle` through link into out.
template <class Out, class Field>
HRESULT ReadUserField(const std::shared_ptr<ClientLink>& link, const std::wstring& handle, Field field, Out* out) {
    if (!out) return E_POINTER;
    if (!link) return TOLVO4COM_E_NOT_ATTACHED;
    UserData user;
    HRESULT hr = link->user_data(handle, user);
    if (FAILED(hr)) return hr;
    return Store(field(user), out);
}

class CTolvoUser : public kit::com::ObjectRoot<CTolvoUser>, public kit::com::Dispatch<ITolvoUser> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoUser>;

    CTolvoUser() = default;
    CTolvoUser(std::shared_ptr<ClientLink> link, std::wstring handle)
        : link_(std::move(link)), handle_(std::move(handle)) {}

    STDMETHODIMP get_Handle(BSTR* pVal) override;
    STDMETHODIMP put_Handle(BSTR newVal) override;
    STDMETHODIMP get_FullName(BSTR* pVal) override;
    STDMETHODIMP get_DisplayName(BSTR* pVal) override;
    STDMETHODIMP get_Birthday(DATE* pVal) override;
    STDMETHODIMP get_Sex(TClientUserSex* pVal) override;
    STDMETHODIMP get_Country(BSTR* pVal) override;
    STDMETHODIMP get_City(BSTR* pVal) override;
    STDMETHODIMP get_Homepage(BSTR* pVal) override;
    STDMETHODIMP get_HomePhone(BSTR* pVal) override;
    STDMETHODIMP get_OfficePhone(BSTR* pVal) override;
    STDMETHODIMP get_MobilePhone(BSTR* pVal) override;
    STDMETHODIMP get_IsPhoneNumber(VARIANT_BOOL* pVal) override;
    STDMETHODIMP get_Relationship(TClientRelationship* pVal) override;
    STDMETHODIMP put_Relationship(TClientRelationship newVal) override;
    STDMETHODIMP get_IsBlocked(VARIANT_BOOL* pVal) override;
    STDMETHODIMP get_OnlineStatus(TClientOnlineStatus* pVal) override;
    STDMETHODIMP get_IsCallForwardActive(VARIANT_BOOL* pVal) override;
    STDMETHODIMP get_CanLeaveVoicemail(VARIANT_BOOL* pVal) override;

private:
    template <class Out, class Field>
    HRESULT read(Out* out, Field field) {
        return ReadUserField(link_, handle_, field, out);
    }

    std::shared_ptr<ClientLink> link_;
    std::wstring handle_;
};

}  // namespace tolvo4com
