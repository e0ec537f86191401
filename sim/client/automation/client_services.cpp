/*
 * Carries out the helper objects' methods, mostly by turning each call into one text request to
 * the client. The caller's text is checked first, the request goes through the shared link and
 * waits there for the reply, and the link's HRESULT is returned as it is. The converter alone
 * needs no client.
 */
#include "sim/client/automation/client_services.h"

#include "sim/client/automation/converter_texts.h"
#include "sim/client/automation/out_values.h"
#include "sim/client/automation/request_rules.h"

namespace tolvo4com {

// The namespace must be spelled out: inside the class the plain name would find this method
// instead of the free function.
STDMETHODIMP CTolvoConverter::OnlineStatusText(TClientOnlineStatus Status, BSTR* pText) {
    return Store(tolvo4com::OnlineStatusText(Status), pText);
}

STDMETHODIMP CTolvoConverter::RelationshipText(TClientRelationship Relationship, BSTR* pText) {
    return Store(tolvo4com::RelationshipText(Relationship), pText);
}

STDMETHODIMP CTolvoSettings::get_Language(BSTR* pVal) {
    // The pointer is checked before the client is asked, and the result is nulled so that a failed
    // request leaves no stale string behind.
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    std::wstring value;
    HRESULT hr = link_->get_property(L"UI_LANGUAGE", value);
    return FAILED(hr) ? hr : Store(value, pVal);
}

STDMETHODIMP CTolvoClientWindow::Focus() {
    Reply reply;
    return link_->request_expecting(L"SET WINDOWSTATE NORMAL", L"OK", reply);
}

HRESULT CTolvoClientWindow::key(const wchar_t* action, BSTR key) {
    const std::wstring name = kit::com::to_wstring(key);
    if (!IsHandleWord(name)) return E_INVALIDARG;
    Reply reply;
    return link_->request_expecting(std::wstring(L"KEY ") + action + L" " + name, L"OK", reply);
}

STDMETHODIMP CTolvoClientWindow::PressKey(BSTR Key) { return key(L"PRESS", Key); }
STDMETHODIMP CTolvoClientWindow::ReleaseKey(BSTR Key) { return key(L"RELEASE", Key); }

STDMETHODIMP CTolvoClientWindow::OpenProfile(BSTR Handle) {
    const std::wstring handle = kit::com::to_wstring(Handle);
    if (!IsHandleWord(handle)) return E_INVALIDARG;
    Reply reply;
    return link_->request_expecting(L"OPEN USERINFO " + handle, L"OK", reply);
}

STDMETHODIMP CTolvoDialog::OpenAddContactSearch(BSTR Text) {
    const std::wstring text = kit::com::to_wstring(Text);
    if (!IsLineText(text)) return E_INVALIDARG;
    Reply reply;
    // An empty text uses the shorter command, so no trailing blank is sent.
    return link_->request_expecting(text.empty() ? L"OPEN ADDAFRIEND" : L"OPEN ADDAFRIEND " + text, L"OK", reply);
}

}  // namespace tolvo4com
