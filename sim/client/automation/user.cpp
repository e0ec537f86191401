/*
 * Presents one user as COM properties, identified by a handle that is checked when it is set. The
 * getters for the user's details share one path: each gives read a small function that picks its
 * field from a UserData, and the value goes out through pVal. Setting the relationship is the one
 * operation here that builds a request of its own, and it makes the link forget the user so that
 * old values are not served. The handle has to be set first, as that request names the user by it.
 */
#include "sim/client/automation/user.h"

#include "sim/client/automation/request_rules.h"

namespace tolvo4com {

STDMETHODIMP CTolvoUser::get_Handle(BSTR* pVal) { return Store(handle_, pVal); }

STDMETHODIMP CTolvoUser::put_Handle(BSTR newVal) {
    const std::wstring handle = kit::com::to_wstring(newVal);
    // The handle later goes unquoted into a request line, so separators and line breaks must be
    // kept out here. A refused value leaves the previous handle in place.
    if (!IsHandleWord(handle)) return E_INVALIDARG;
    handle_ = handle;
    return S_OK;
}

STDMETHODIMP CTolvoUser::get_FullName(BSTR* pVal) {
    return read(pVal, [](const UserData& u) { return u.full_name; });
}
STDMETHODIMP CTolvoUser::get_DisplayName(BSTR* pVal) {
    return read(pVal, [](const UserData& u) { return u.display_name; });
}
STDMETHODIMP CTolvoUser::get_Birthday(DATE* pVal) {
    // An OLE date; a record without a birthday yields 0.0.
    return read(pVal, [](const UserData& u) { return u.birthday; });
}
STDMETHODIMP CTolvoUser::get_Sex(TClientUserSex* pVal) {
    // The number is already the library's own, such as 1 for FEMALE, so only its type changes.
    return read(pVal, [](const UserData& u) { return static_cast<long>(u.sex); });
}
STDMETHODIMP CTolvoUser::get_Country(BSTR* pVal) {
    return read(pVal, [](const UserData& u) { return u.country; });
}
STDMETHODIMP CTolvoUser::get_City(BSTR* pVal) {
    return read(pVal, [](const UserData& u) { return u.city; });
}
STDMETHODIMP CTolvoUser::get_Homepage(BSTR* pVal) {
    return read(pVal, [](const UserData& u) { return u.homepage; });
}
STDMETHODIMP CTolvoUser::get_HomePhone(BSTR* pVal) {
    return read(pVal, [](const UserData& u) { return u.home_phone; });
}
STDMETHODIMP CTolvoUser::get_OfficePhone(BSTR* pVal) {
    return read(pVal, [](const UserData& u) { return u.office_phone; });
}
STDMETHODIMP CTolvoUser::get_MobilePhone(BSTR* pVal) {
    return read(pVal, [](const UserData& u) { return u.mobile_phone; });
}
STDMETHODIMP CTolvoUser::get_IsPhoneNumber(VARIANT_BOOL* pVal) {
    return read(pVal, [](const UserData& u) { return u.is_phone_number; });
}
STDMETHODIMP CTolvoUser::get_Relationship(TClientRelationship* pVal) {
    return read(pVal, [](const UserData& u) { return static_cast<long>(u.relationship); });
}

STDMETHODIMP CTolvoUser::put_Relationship(TClientRelationship newVal) {
    // Requesting contact is the only change a caller can make. Other values are refused before the
    // link is looked at, so they give E_INVALIDARG even when not attached.
    if (newVal != crelRequested) return E_INVALIDARG;
    if (!link_) return TOLVO4COM_E_NOT_ATTACHED;
    Reply reply;
    // 2 is the BUDDYSTATUS of a requested contact. A reply other than OK shows up in hr, and the
    // cached record is then kept.
    const HRESULT hr = link_->request_expecting(L"SET USER " + handle_ + L" BUDDYSTATUS 2", L"OK", reply);
    // The client tells of the change later; until then the cached record would be stale.
    if (SUCCEEDED(hr)) link_->forget_user(handle_);
    return hr;
}

STDMETHODIMP CTolvoUser::get_IsBlocked(VARIANT_BOOL* pVal) {
    return read(pVal, [](const UserData& u) { return u.blocked; });
}
STDMETHODIMP CTolvoUser::get_OnlineStatus(TClientOnlineStatus* pVal) {
    return read(pVal, [](const UserData& u) { return static_cast<long>(u.online_status); });
}
STDMETHODIMP CTolvoUser::get_IsCallForwardActive(VARIANT_BOOL* pVal) {
    return read(pVal, [](const UserData& u) { return u.call_forward_active; });
}
STDMETHODIMP CTolvoUser::get_CanLeaveVoicemail(VARIANT_BOOL* pVal) {
    return read(pVal, [](const UserData& u) { return u.can_leave_voicemail; });
}

}  // namespace tolvo4com
