#include "idl/tests/doubles/dlg_actions_double.h"

#include <string>

#include "idl/tests/doubles/answers.h"
#include "idl/tests/doubles/call_line.h"
#include "idl/tests/doubles/describe_object.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "kit/com/late_call.h"

namespace test_doubles {
namespace {

using kit::com::to_view;

const wchar_t kName[] = L"DlgActions";

void record(const wchar_t* member, const std::vector<std::wstring>& arguments = {}) {
    record_call(kName, call_line(member, arguments));
}

// The contacts are read late-bound, as any automation object: a test may hand fakes.

// A contact collection by its size ("3 contacts"), so a test sees what reached the dialog.
std::wstring describe_contacts(IABContactsCollection* contacts) {
    if (!contacts) return L"null";
    kit::com::Variant count;
    if (FAILED(kit::com::late_get(contacts, L"Count", count)) || count.vt() != VT_I4) return L"contacts";
    return std::to_wstring(V_I4(&count.get())) + L" contacts";
}

// A contact by its full name ("contact \"Alice Smith\"").
std::wstring describe_contact(IABContact* contact) {
    if (!contact) return L"null";
    kit::com::Variant name;
    if (FAILED(kit::com::late_get(contact, L"FullName", name)) || name.vt() != VT_BSTR) return L"object";
    return L"contact " + quoted(to_view(V_BSTR(&name.get())));
}

}  // namespace

HRESULT CDlgActionsDouble::final_construct() {
    record(L"Create");
    return S_OK;
}

// The user's choice is the test's answer "OpenFindTolvoUser" (a Tolvo name, "tolvo:..."):
// written into the contact's TolvoName, as the match-user window does, and handed out.
// Without an answer nothing is chosen: the empty text.
STDMETHODIMP CDlgActionsDouble::OpenFindTolvoUser(IABContact* ContactToMatch, IDispatch* Tolvo, BSTR* pstrTolvoName) {
    if (!pstrTolvoName) return E_POINTER;
    *pstrTolvoName = nullptr;
    record(L"OpenFindTolvoUser", {describe_contact(ContactToMatch), describe_object(Tolvo)});
    const HRESULT result = answer_result(kName, L"OpenFindTolvoUser");
    if (FAILED(result)) return result;
    const std::wstring chosen = answer_text(kName, L"OpenFindTolvoUser").value_or(L"");
    if (!chosen.empty() && ContactToMatch) {
        const HRESULT hr = kit::com::late_put(ContactToMatch, L"TolvoName", kit::com::Variant(chosen));
        if (FAILED(hr)) return hr;
    }
    const HRESULT hr = kit::com::copy_to(chosen, pstrTolvoName);
    return FAILED(hr) ? hr : result;
}

STDMETHODIMP CDlgActionsDouble::OpenConference(IABContactsCollection* Contacts, IDispatch* Tolvo) {
    record(L"OpenConference", {describe_contacts(Contacts), describe_object(Tolvo)});
    return answer_result(kName, L"OpenConference");
}

STDMETHODIMP CDlgActionsDouble::OpenAbout(BSTR Version) {
    record(L"OpenAbout", {quoted(to_view(Version))});
    return answer_result(kName, L"OpenAbout");
}

STDMETHODIMP CDlgActionsDouble::OpenSendMessage(BSTR Handles, IDispatch* Tolvo) {
    record(L"OpenSendMessage", {quoted(to_view(Handles)), describe_object(Tolvo)});
    return answer_result(kName, L"OpenSendMessage");
}

// The user's choice is the test's answer "OpenAddEmailToContact": the position (from 1) of a
// contact of the collection, which gets the e-mail address (AddEmail, as the add-e-mail
// window does) and is handed out. Without an answer (or 0) nothing is chosen.
STDMETHODIMP CDlgActionsDouble::OpenAddEmailToContact(IABContactsCollection* objContacts, BSTR strEmail,
                                                      IABContact** ppContact) {
    if (!ppContact) return E_POINTER;
    *ppContact = nullptr;
    record(L"OpenAddEmailToContact", {describe_contacts(objContacts), quoted(to_view(strEmail))});
    const HRESULT result = answer_result(kName, L"OpenAddEmailToContact");
    if (FAILED(result)) return result;
    const DWORD position = answer_number(kName, L"OpenAddEmailToContact").value_or(0);
    if (!position || !objContacts) return result;
    kit::com::Variant item;
    HRESULT hr = kit::com::late_get(objContacts, L"Item", item, {kit::com::Variant(static_cast<long>(position))});
    if (FAILED(hr)) return hr;
    kit::com::ComPtr<IDispatch> chosen = kit::com::object_of(item);
    if (!chosen) return E_UNEXPECTED;
    kit::com::Variant ignored;
    hr = kit::com::late_call(chosen.get(), L"AddEmail", ignored, {kit::com::Variant(to_view(strEmail))});
    if (FAILED(hr)) return hr;
    hr = chosen->QueryInterface(IID_IABContact, reinterpret_cast<void**>(ppContact));
    return FAILED(hr) ? hr : result;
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
