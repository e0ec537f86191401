#include "idl/tests/doubles/dlg_actions_double.h"

#include <string>

#include "idl/tests/doubles/call_line.h"
#include "idl/tests/doubles/describe_object.h"
#include "idl/tests/doubles/recorded_calls.h"

namespace test_doubles {
namespace {

using kit::com::to_view;

const wchar_t kName[] = L"DlgActions";

void record(const wchar_t* member, const std::vector<std::wstring>& arguments = {}) {
    record_call(kName, call_line(member, arguments));
}

// A contact collection by its size ("3 contacts"), so a test sees what reached the dialog.
std::wstring describe_contacts(IABContactsCollection* contacts) {
    if (!contacts) return L"null";
    long count = 0;
    if (FAILED(contacts->get_Count(&count))) return L"contacts";
    return std::to_wstring(count) + L" contacts";
}

}  // namespace

HRESULT CDlgActionsDouble::final_construct() {
    record(L"Create");
    return S_OK;
}

STDMETHODIMP CDlgActionsDouble::OpenFindTolvoUser(IABContact* ContactToMatch, IDispatch* Tolvo, BSTR* pstrTolvoName) {
    if (!pstrTolvoName) return E_POINTER;
    record(L"OpenFindTolvoUser", {describe_object(ContactToMatch), describe_object(Tolvo)});
    return kit::com::copy_to(L"", pstrTolvoName);
}

STDMETHODIMP CDlgActionsDouble::OpenConference(IABContactsCollection* Contacts, IDispatch* Tolvo) {
    record(L"OpenConference", {describe_contacts(Contacts), describe_object(Tolvo)});
    return S_OK;
}

STDMETHODIMP CDlgActionsDouble::OpenAbout(BSTR Version) {
    record(L"OpenAbout", {quoted(to_view(Version))});
    return S_OK;
}

STDMETHODIMP CDlgActionsDouble::OpenSendMessage(BSTR Handles, IDispatch* Tolvo) {
    record(L"OpenSendMessage", {quoted(to_view(Handles)), describe_object(Tolvo)});
    return S_OK;
}

STDMETHODIMP CDlgActionsDouble::OpenAddEmailToContact(IABContactsCollection* objContacts, BSTR strEmail,
                                                      IABContact** ppContact) {
    if (!ppContact) return E_POINTER;
    *ppContact = nullptr;
    record(L"OpenAddEmailToContact", {describe_contacts(objContacts), quoted(to_view(strEmail))});
    return S_OK;
}

STDMETHODIMP CDlgActionsDouble::get_TradeMarkName(BSTR* pVal) { return kit::com::copy_to(trade_mark_name_.view(), pVal); }

STDMETHODIMP CDlgActionsDouble::put_TradeMarkName(BSTR newVal) {
    record(L"put_TradeMarkName", {quoted(to_view(newVal))});
    trade_mark_name_ = kit::com::Bstr(to_view(newVal));
    return S_OK;
}

STDMETHODIMP CDlgActionsDouble::get_ShortName(BSTR* pVal) { return kit::com::copy_to(short_name_.view(), pVal); }

STDMETHODIMP CDlgActionsDouble::put_ShortName(BSTR newVal) {
    record(L"put_ShortName", {quoted(to_view(newVal))});
    short_name_ = kit::com::Bstr(to_view(newVal));
    return S_OK;
}

STDMETHODIMP CDlgActionsDouble::get_LanguageTranslator(IDispatch** pVal) { return translator_.copy_to(pVal); }

STDMETHODIMP CDlgActionsDouble::put_LanguageTranslator(IDispatch* newVal) {
    record(L"put_LanguageTranslator", {describe_object(newVal)});
    translator_ = kit::com::ComPtr<IDispatch>(newVal);
    return S_OK;
}

}  // namespace test_doubles
