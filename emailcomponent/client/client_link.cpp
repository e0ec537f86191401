#include "emailcomponent/client/client_link.h"

#include "kit/com/bstr.h"
#include "kit/com/variant.h"

namespace tec {

ClientLink::~ClientLink() { Release(); }

HRESULT ClientLink::CreateClient() {
    client_ = nullptr;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(L"Tolvo4COM.Tolvo", &clsid);
    if (FAILED(hr)) return hr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ITolvo, client_.put_void());
    if (FAILED(hr)) return hr;
    return client_ ? S_OK : E_UNEXPECTED;
}

HRESULT ClientLink::SubscribeAndAttach() {
    if (!client_) return E_UNEXPECTED;
    if (!events_.connected()) {
        HRESULT hr = events_.advise(client_.get(), DIID__ITolvoEvents,
                                    [this](DISPID id, DISPPARAMS* params) { on_event(id, params); });
        if (FAILED(hr)) return hr;
    }
    client_->put_Timeout(3000);
    return client_->Attach(5, VARIANT_FALSE);
}

void ClientLink::Unsubscribe() { events_.reset(); }

HRESULT ClientLink::CurrentUserHandle(std::wstring& handle) const {
    if (!client_) return E_UNEXPECTED;
    kit::com::Bstr text;
    HRESULT hr = client_->get_CurrentUserHandle(text.put());
    if (SUCCEEDED(hr)) handle = text.str();
    return hr;
}

HRESULT ClientLink::ClientLanguage(bool use_cached, std::wstring& language) {
    if (use_cached && !language_.empty()) {
        language = language_;
        return S_OK;
    }
    std::wstring answer;
    if (client_ && attached_) {
        kit::com::ComPtr<ITolvoSettings> settings;
        kit::com::Bstr code;
        if (SUCCEEDED(client_->get_Settings(settings.put())) && settings &&
            SUCCEEDED(settings->get_Language(code.put())))
            answer = code.str();
    }
    HRESULT hr = S_OK;
    if (answer.empty()) {
        answer = L"en";
        hr = S_FALSE;
    }
    if (!use_cached || answer != language_) {
        language_ = answer;
        if (owner_) owner_->LanguageChanged(answer);
    }
    language = answer;
    return hr;
}

void ClientLink::Release() {
    Unsubscribe();
    client_ = nullptr;
    owner_ = nullptr;
    attached_ = false;
    language_.clear();
}

void ClientLink::on_event(DISPID id, DISPPARAMS* params) {
    // The arguments arrive last first; both events handled here have one.
    if (!params || params->cArgs < 1) return;
    const VARIANT& first = params->rgvarg[params->cArgs - 1];
    if (id == 4) {
        if (auto status = kit::com::Variant::to_long(first)) on_attachment_status(*status);
    } else if (id == 43) {
        if (auto language = kit::com::Variant::to_string(first)) on_language_changed(*language);
    }
}

void ClientLink::on_attachment_status(long status) {
    const bool attached = status == casAttached;
    if (attached && client_) client_->put_Timeout(2000);
    attached_ = attached;
    if (attached) {
        std::wstring language;
        ClientLanguage(false, language);
    }
    if (owner_) owner_->AttachmentChanged(attached);
}

void ClientLink::on_language_changed(const std::wstring& language) {
    if (language == language_) return;
    language_ = language;
    if (owner_) owner_->LanguageChanged(language);
}

}  // namespace tec
