// The automation object of a contact (IUser), over a CUser of the model, read live. It is
// registered but has no class object; only the controls make it.
//
// Threads: the apartment of the control that made the object.
#pragma once

#include "TolvoContactsX.h"
#include "contactsx/automation/model_wrapper.h"

namespace COM {

class CUser : public kit::com::ObjectRoot<CUser>, public kit::com::Dispatch<IUser> {
public:
    using Interfaces = kit::com::InterfaceList<IUser>;

    // No user and allow_empty clear: E_INVALIDARG. With allow_empty a wrapper without a
    // user is made (IsValid false, E_FAIL from the string getters).
    static HRESULT Create(const TCX::Obj::UserRef& user, kit::com::ComPtr<IUser>& out, bool allow_empty = false);
    void Bind(const TCX::Obj::UserRef& user) { user_ = user; }
    TCX::Obj::CUser* model() const noexcept { return user_.get(); }

    STDMETHODIMP get_IsValid(VARIANT_BOOL* value) override;
    STDMETHODIMP get_Handle(BSTR* value) override;
    STDMETHODIMP get_FullName(BSTR* value) override;
    STDMETHODIMP get_DisplayName(BSTR* value) override;
    STDMETHODIMP get_OnlineStatus(BSTR* value) override;
    STDMETHODIMP GetPropertyX(BSTR name, BSTR* value) override;
    STDMETHODIMP SetPropertyX(BSTR name, BSTR value) override;

private:
    HRESULT Field(BSTR* value, const std::wstring& name);

    TCX::Obj::UserRef user_;
};

}  // namespace COM
