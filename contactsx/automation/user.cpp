/*
 * Answers a host's reads and writes of a contact's properties from the shared model object,
 * keeping no copy of the values. The string getters and GetPropertyX go through Field, while
 * SetPropertyX hands the write to SetModelProperty. Both paths can meet a null user_, because
 * Create allows one on request.
 */
#include "contactsx/automation/user.h"

#include "contactsx/model/user_fields.h"

namespace COM {

HRESULT CUser::Create(const TCX::Obj::UserRef& user, kit::com::ComPtr<IUser>& out, bool allow_empty) {
    if (!user && !allow_empty) return E_INVALIDARG;
    return CreateWrapper<CUser, IUser>(user, out);
}

STDMETHODIMP CUser::get_IsValid(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    // S_FALSE is a success code, so a caller has to read the value or compare with S_OK; SUCCEEDED
    // does not tell the two answers apart.
    const bool valid = user_ && !user_->GetOrEmpty(TCX::Words::HANDLE).empty();
    *value = valid ? VARIANT_TRUE : VARIANT_FALSE;
    return valid ? S_OK : S_FALSE;
}

HRESULT CUser::Field(BSTR* value, const std::wstring& name) {
    // FieldValue gives "$USERNAME" its rule and any other name the property itself.
    return BstrResult(value, user_.get(),
                      [&](const TCX::Obj::CUser& user) -> const std::wstring& { return TCX::FieldValue(user, name); });
}

STDMETHODIMP CUser::get_Handle(BSTR* value) { return Field(value, TCX::Words::HANDLE); }
STDMETHODIMP CUser::get_FullName(BSTR* value) { return Field(value, TCX::Words::FULLNAME); }
STDMETHODIMP CUser::get_DisplayName(BSTR* value) { return Field(value, TCX::Words::DISPLAYNAME); }
STDMETHODIMP CUser::get_OnlineStatus(BSTR* value) { return Field(value, TCX::Words::ONLINESTATUS); }

STDMETHODIMP CUser::GetPropertyX(BSTR name, BSTR* value) {
    // Converting the name can allocate, so it happens inside guarded.
    return kit::com::guarded([&] { return Field(value, kit::com::to_wstring(name)); });
}

STDMETHODIMP CUser::SetPropertyX(BSTR name, BSTR value) { return SetModelProperty(user_.get(), name, value); }

}  // namespace COM
