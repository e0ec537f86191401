// CTEC: the client path, the error log and the component check; translation; the factory
// members.
#include "emailcomponent/addressbook/contact_lists.h"
#include "emailcomponent/core/dialogs.h"
#include "emailcomponent/core/registry_text.h"
#include "emailcomponent/core/tec.h"
#include "emailcomponent/core/translation_text.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::guarded;
using kit::com::to_wstring;

namespace {

// The outside button control's registered type library, version 1.2.
constexpr wchar_t kButtonControlTypeLib[] = L"TypeLib\\{A19332D7-D707-4A30-9F38-796D120AF5B3}\\1.2\\0\\win32";

// Tries out a class by really creating one instance, which is released on return. The result is a
// failure when the ProgID is not registered, when creation fails or when the object lacks the
// interface iid, so a registered but broken class does not pass.
template <class I>
HRESULT can_create(const wchar_t* prog_id, REFIID iid) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(prog_id, &clsid);
    if (FAILED(hr)) return hr;
    ComPtr<I> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object.put_void());
    if (FAILED(hr)) return hr;
    // A success code without an object still counts as a failure.
    return object ? S_OK : E_FAIL;
}

// A directory passes too, and a path whose attributes cannot be read for whatever reason counts as
// absent.
bool file_exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Client path, log, component check

STDMETHODIMP CTEC::get_TolvoPath(BSTR* pstrPath) {
    if (!pstrPath) return E_INVALIDARG;
    *pstrPath = nullptr;
    return guarded([&] {
        std::wstring path;
        HRESULT hr = tec::GetClientPath(path);
        // The path is copied out even when the lookup failed, so the caller gets both the text and
        // the lookup's own result. Only a failed copy replaces that result.
        HRESULT copied = kit::com::copy_to(path, pstrPath);
        return FAILED(copied) ? copied : hr;
    });
}

// Writes the message to the log, prefixed with the toolbar host name when the options supply one:
// host "Host" and message "disk full" give "Host: disk full". Without options or a host name the
// message is logged alone; an empty message is refused and nothing is logged.
STDMETHODIMP CTEC::ReportError(BSTR msg) {
    return guarded([&] {
        const std::wstring message = to_wstring(msg);
        if (message.empty()) return E_INVALIDARG;
        std::wstring host;
        if (options_) {
            Bstr text;
            if (SUCCEEDED(options_->get_ToolbarHostName(text.put()))) host = text.str();
        }
        WriteLog(host.empty() ? message : host + L": " + message);
        return S_OK;
    });
}

STDMETHODIMP CTEC::get_IsComponentsMissing(VARIANT_BOOL* pvtfMissing) {
    if (!pvtfMissing) return E_INVALIDARG;
    *pvtfMissing = VARIANT_TRUE;
    // The answer was preset to VARIANT_TRUE, so leaving early reports components as missing; only
    // a full pass through the checks clears it. A missing component is a normal answer and returns
    // S_FALSE, not an error.
    return guarded([&] {
        std::wstring name;
        if (FAILED(first_missing_component(name))) {
            WriteLog(L"NoComponent: " + name);
            return S_FALSE;
        }
        *pvtfMissing = VARIANT_FALSE;
        return S_OK;
    });
}

// Stops at the first check that fails. Each label is stored in name before its check runs, so on
// failure name tells which one failed; after success it merely holds the last label and means
// nothing. A new check must set its label first.
HRESULT CTEC::first_missing_component(std::wstring& name) {
    name = L"Tolvo4COM or access denied via proxy";
    if (!client_.client()) return E_FAIL;
    name = L"Language Translator";
    if (!translator_) return E_FAIL;
    name = L"PNR";
    if (!pnr_.IsAvailable()) return E_FAIL;
    name = L"Action Dialogs";
    ComPtr<IDlgActions> actions;
    // The temporary IDispatch pointer lives until the call returns, which keeps the raw pointer
    // passed here valid. The translator is known to be non-null from the check above.
    if (FAILED(tec::CreateActionsDialog(options_.get(), ComPtr<IDispatch>(translator_.get()).get(), actions)))
        return E_FAIL;
    // Releases the trial dialog before the remaining checks run.
    actions = nullptr;
    name = L"NEW TCL ActiveX";
    if (FAILED(can_create<IUnknown>(L"TCX.TCListCtrl.1", IID_IUnknown))) return E_FAIL;
    name = L"BtnPlus";
    std::wstring library;
    // This control is not created: its type library must be registered and the registered file
    // must exist. Any result other than S_OK fails, including S_FALSE.
    if (tec::RegOpenReadString(HKEY_CLASSES_ROOT, kButtonControlTypeLib, nullptr, library) != S_OK ||
        library.empty() || !file_exists(library))
        return E_FAIL;
    name = L"T4OLDlgSettings.DlgOptionsEMail";
    if (FAILED(can_create<IDlgOptions2>(L"T4OLDlgSettings.DlgOptionsEMail", IID_IDlgOptions2))) return E_FAIL;
    name = L"TolvoDialog.TolvoHighlightSettings2";
    if (FAILED(can_create<IDispatch>(L"TolvoDialog.TolvoHighlightSettings2", IID_IDispatch))) return E_FAIL;
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Translation

HRESULT CTEC::create_translator() {
    // Repeated calls keep the present translator, including one set through
    // put_LanguageTranslator. The member is assigned only after creation has fully succeeded.
    if (translator_) return S_OK;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(L"TolvoLanguageTranslation.CSVTableTranslator", &clsid);
    if (FAILED(hr)) return hr;
    ComPtr<ITolvoLangTranslator> translator;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ITolvoLangTranslator, translator.put_void());
    if (FAILED(hr)) return hr;
    if (!translator) return E_FAIL;
    translator_ = translator;
    return S_OK;
}

HRESULT CTEC::load_translator_language(const std::wstring& language) {
    // An empty language never reaches Load, so the table already loaded stays in use.
    if (!translator_ || language.empty()) return E_ABORT;
    Bstr code(language);
    Bstr builtin(L"");
    HRESULT hr = translator_->Load(code.get(), builtin.get());
    // Other success codes from Load are flattened to S_OK.
    return FAILED(hr) ? hr : S_OK;
}

// Returns the translator's own result while text receives either the translation or a marker text,
// so callers that only display text can ignore the result.
HRESULT CTEC::LookupTranslation(const std::wstring& key, const std::wstring& fallback, std::wstring& text) {
    if (key.empty()) {
        text = tec::InvalidIdText();
        return E_FAIL;
    }
    if (!translator_) {
        text = tec::NoTranslatorText(key);
        return E_FAIL;
    }
    Bstr id(key);
    Bstr found;
    HRESULT hr = translator_->Translate(id.get(), found.put());
    if (hr == S_OK) {
        text = found.str();
    } else if (hr == S_FALSE) {
        // S_FALSE means the table has no such key; the caller's fallback goes into the replacement
        // text.
        text = tec::MissingKeyText(key, fallback);
    } else if (FAILED(hr)) {
        // Whatever text the translator returned along with the failure is passed on into the
        // marker.
        text = tec::FailedLookupText(found.str(), key);
    }
    return hr;
}

std::wstring CTEC::Translate(const std::wstring& key, const std::wstring& fallback) {
    std::wstring text;
    LookupTranslation(key, fallback, text);
    return text;
}

STDMETHODIMP CTEC::get_Translation(BSTR ID, BSTR Default, BSTR* pstrText) {
    // SysStringLen gives 0 for a null BSTR, so null and empty IDs are both refused here.
    if (!pstrText || SysStringLen(ID) == 0) return E_INVALIDARG;
    *pstrText = nullptr;
    if (!translator_) return E_UNEXPECTED;
    return guarded([&] {
        // This ID has a fixed text and skips the table; case is ignored, so "lngSendInvitation"
        // also gives "Share Tolvo". A translator must still be present, as checked above.
        if (VarBstrCmp(ID, Bstr(L"LNGSENDINVITATION").get(), LOCALE_USER_DEFAULT, NORM_IGNORECASE) ==
            static_cast<HRESULT>(VARCMP_EQ))
            return kit::com::copy_to(L"Share Tolvo", pstrText);
        return kit::com::copy_to(Translate(to_wstring(ID), to_wstring(Default)), pstrText);
    });
}

HRESULT CTEC::client_language(std::wstring& language) { return client_.GetClientLanguage(language, true); }

STDMETHODIMP CTEC::get_TolvoLanguage(BSTR* pstrLanguage) {
    if (!pstrLanguage) return E_INVALIDARG;
    *pstrLanguage = nullptr;
    return guarded([&] {
        std::wstring language;
        // The result is ignored on purpose of the return value: if no language was obtained, the
        // caller receives an empty string with success.
        client_language(language);
        HRESULT hr = kit::com::copy_to(language, pstrLanguage);
        return FAILED(hr) ? hr : S_OK;
    });
}

STDMETHODIMP CTEC::TranslationReload() {
    return guarded([&] {
        std::wstring language;
        // A failure here shows up through the empty language, which load_translator_language
        // answers with E_ABORT.
        client_language(language);
        return load_translator_language(language);
    });
}

STDMETHODIMP CTEC::get_LanguageTranslator(IDispatch** ppTranslator) {
    if (!ppTranslator) return E_INVALIDARG;
    *ppTranslator = translator_.get();
    // The caller owns this reference. Without a translator the answer is null with S_OK, so
    // callers must test the pointer.
    if (*ppTranslator) (*ppTranslator)->AddRef();
    return S_OK;
}

STDMETHODIMP CTEC::put_LanguageTranslator(IDispatch* pTranslator) {
    ComPtr<ITolvoLangTranslator> translator;
    // Null is refused, so the translator can be replaced but not cleared here, and a refused
    // object leaves the current one in place.
    if (!pTranslator || FAILED(pTranslator->QueryInterface(IID_ITolvoLangTranslator, translator.put_void())) ||
        !translator)
        return E_NOINTERFACE;
    translator_ = translator;
    // The client link must be given the same translator, or it would go on using the previous one.
    client_.SetTranslator(translator.get());
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Factory members

STDMETHODIMP CTEC::CreateContact(IABContact** contact) {
    if (!contact) return E_INVALIDARG;
    *contact = nullptr;
    ComPtr<IABContact> made;
    HRESULT hr = tec::addressbook::make_contact(made);
    if (FAILED(hr)) return hr;
    // The contact is given the holder object rather than a pointer to this object. Its result is
    // not checked, so a contact is returned even if the binding failed.
    made->put_TEC(self_holder_.get());
    *contact = made.detach();
    return S_OK;
}

STDMETHODIMP CTEC::CreateABContact(IABContact** ppContact) {
    return guarded([&] { return CreateContact(ppContact); });
}

STDMETHODIMP CTEC::CreateABContactsCollection(IABContactsCollection** ppContacts) {
    if (!ppContacts) return E_INVALIDARG;
    *ppContacts = nullptr;
    return guarded([&] {
        ComPtr<IABContactsCollection> made;
        HRESULT hr = tec::addressbook::make_contacts(made);
        if (FAILED(hr)) return hr;
        made->put_TEC(self_holder_.get());
        *ppContacts = made.detach();
        return S_OK;
    });
}

// Makes a new action object on every call, bound to the holder and marked Action_Default; it is
// not taken from action_table_.
STDMETHODIMP CTEC::get_DefaultAction(ITolvoAction** ppAction) {
    if (!ppAction) return E_INVALIDARG;
    *ppAction = nullptr;
    return guarded([&] {
        ComPtr<ITolvoAction> made;
        HRESULT hr = CoCreateInstance(CLSID_TolvoAction, nullptr, CLSCTX_ALL, IID_ITolvoAction, made.put_void());
        if (FAILED(hr)) return hr;
        if (!made) return E_FAIL;
        made->put_TEC(self_holder_.get());
        made->put_ID(Action_Default);
        *ppAction = made.detach();
        return S_OK;
    });
}

// Hands out an engine obtained from CreatePNRObject, not the wrapper pnr_ that this object uses
// itself.
STDMETHODIMP CTEC::get_PNR(IDispatch** ppPNR) {
    if (!ppPNR) return E_INVALIDARG;
    *ppPNR = nullptr;
    return guarded([&] {
        ComPtr<IDispatch> engine;
        HRESULT hr = tec::CreatePNRObject(engine);
        if (FAILED(hr)) return hr;
        if (!engine) return E_UNEXPECTED;
        *ppPNR = engine.detach();
        return S_OK;
    });
}
