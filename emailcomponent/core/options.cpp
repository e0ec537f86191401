/*
 * Serves a host's settings from the registry key that put_ToolbarHostName opens; until that call
 * succeeds the stored values cannot be read or written. The host name, the product title and the
 * client object live in memory only. The property methods made by the macros of the class pass
 * through a few typed helpers, each handling one named value. Writing raises a counter shared by
 * the whole process, by which other code notices that options changed. Signatures also need the
 * user's handle, which is asked of the client and remembered as LastUserHandle.
 */
#include "emailcomponent/core/options.h"

#include "emailcomponent/class_table.h"
#include "emailcomponent/core/dialogs.h"
#include "emailcomponent/core/option_values.h"
#include "emailcomponent/core/registry_text.h"
#include "emailcomponent/phone/pnr_wrapper.h"
#include "kit/com/bstr.h"
#include "kit/com/factory.h"
#include "kit/com/guard.h"
#include "kit/win/registry.h"

TEC_CLASS_FACTORY(Options, kit::com::ClassFactory<COptions, true>)

using kit::com::Bstr;
using kit::com::guarded;
using kit::com::to_wstring;

namespace {

constexpr wchar_t kToolbarsKey[] = L"Software\\Tolvo\\Toolbars\\";

// A text that was never set reads as a null BSTR with S_OK, not as an error.
HRESULT copy_or_null(const std::wstring& text, bool has_text, BSTR* out) {
    *out = nullptr;
    if (!has_text) return S_OK;
    return kit::com::copy_to(text, out);
}

}  // namespace

// For the host "Outlook" this is "Software\Tolvo\Toolbars\Outlook"; before a host is set it ends
// at the backslash.
std::wstring COptions::key_path() const { return kToolbarsKey + host_name_; }

// ---------------------------------------------------------------------------------------
// Values in memory

STDMETHODIMP COptions::get_ToolbarHostName(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return copy_or_null(host_name_, has_host_name_, pVal); });
}

namespace {

// Changed by every write of an option in this process.
LONG options_revision = 0;
// Interlocked because one counter serves every COptions object of the process, whichever thread
// each is used on.
void options_written() { InterlockedIncrement(&options_revision); }

}  // namespace

// Exchanging 0 for 0 changes nothing and serves as an atomic read. The counter can wrap, so
// compare two readings for equality, not for order.
long COptions::revision() { return InterlockedCompareExchange(&options_revision, 0, 0); }

STDMETHODIMP COptions::put_ToolbarHostName(BSTR newVal) {
    // SysStringLen gives 0 for null too, so a missing name cannot open the parent key that all
    // hosts share.
    if (SysStringLen(newVal) == 0) return E_UNEXPECTED;
    return guarded([&] {
        const std::wstring name = to_wstring(newVal);
        kit::win::UniqueHKey key;
        LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, (kToolbarsKey + name).c_str(), 0, nullptr,
                                         REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, key.put(), nullptr);
        if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
        // Key and name change only after the new key has opened; a failed open leaves the former
        // host in use.
        key_ = std::move(key);
        options_written();
        host_name_ = name;
        has_host_name_ = true;
        return S_OK;
    });
}

STDMETHODIMP COptions::get_TradeMarkName(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return copy_or_null(trade_mark_name_, has_trade_mark_name_, pVal); });
}

STDMETHODIMP COptions::put_TradeMarkName(BSTR newVal) {
    return guarded([&] {
        trade_mark_name_ = to_wstring(newVal);
        // Null clears the title, so the getter gives null again.
        has_trade_mark_name_ = newVal != nullptr;
        return S_OK;
    });
}

STDMETHODIMP COptions::get_Tolvo(IDispatch** pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = tolvo_.get();
    // With no client the caller gets a null pointer and S_FALSE, which is a success code;
    // otherwise it gets a counted reference that it must release.
    if (!*pVal) return S_FALSE;
    (*pVal)->AddRef();
    return S_OK;
}

STDMETHODIMP COptions::put_Tolvo(IDispatch* newVal) {
    if (!newVal) {
        tolvo_ = nullptr;
        return S_FALSE;
    }
    kit::com::ComPtr<ITolvo> tolvo;
    // An object without ITolvo is refused and the client set earlier stays.
    if (FAILED(newVal->QueryInterface(IID_ITolvo, tolvo.put_void())) || !tolvo) return E_NOINTERFACE;
    tolvo_ = tolvo;
    return S_OK;
}

STDMETHODIMP COptions::get_RegHive(long* pVal) {
    // The predefined root keys are 32-bit values sign-extended to pointer size, so the cast to
    // long loses nothing in a 64-bit process.
    if (!pVal) return E_INVALIDARG;
    *pVal = static_cast<long>(reinterpret_cast<LONG_PTR>(HKEY_CURRENT_USER));
    return S_OK;
}

STDMETHODIMP COptions::get_RegKey(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] { return kit::com::copy_to(key_path(), pVal); });
}

// ---------------------------------------------------------------------------------------
// Stored values

HRESULT COptions::get_flag(const wchar_t* name, VARIANT_BOOL* value) {
    if (!value) return S_FALSE;
    *value = VARIANT_FALSE;
    // No host yet and no stored value both give false with S_FALSE, so only the result tells "not
    // stored" from "off".
    if (!key_) return S_FALSE;
    auto stored = kit::win::get_dword(key_.get(), name);
    if (!stored) return S_FALSE;
    *value = *stored ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT COptions::put_flag(const wchar_t* name, VARIANT_BOOL value) {
    if (!key_) return E_FAIL;
    options_written();
    // Only VARIANT_TRUE, which is -1, is stored as 1; every other value is stored as 0.
    return kit::win::set_dword(key_.get(), name, value == VARIANT_TRUE ? 1 : 0) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT COptions::get_number(const wchar_t* name, long* value) {
    if (!value) return S_FALSE;
    *value = 0;
    if (!key_) return S_FALSE;
    auto stored = kit::win::get_dword(key_.get(), name);
    if (!stored) return S_FALSE;
    *value = static_cast<long>(*stored);
    return S_OK;
}

HRESULT COptions::put_number(const wchar_t* name, long value) {
    if (!key_) return E_FAIL;
    options_written();
    // The bits are kept: -1 is stored as 0xFFFFFFFF, and get_number turns it back into -1.
    return kit::win::set_dword(key_.get(), name, static_cast<DWORD>(value)) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT COptions::get_text(const wchar_t* name, BSTR* value) {
    if (!value) return S_FALSE;
    *value = nullptr;
    if (!key_) return S_FALSE;
    return guarded([&] {
        auto stored = kit::win::get_string(key_.get(), name);
        if (!stored) return S_FALSE;
        // A value that exists but is empty gives a null BSTR with S_OK; a missing one gives
        // S_FALSE.
        if (stored->empty()) return S_OK;
        return kit::com::copy_to(*stored, value);
    });
}

HRESULT COptions::put_text(const wchar_t* name, BSTR value) {
    if (!key_) return E_FAIL;
    options_written();
    return guarded([&] {
        return kit::win::set_string(key_.get(), name, to_wstring(value)) == ERROR_SUCCESS ? S_OK : E_FAIL;
    });
}

// The settings dialog writes this value as decimal text; an older store wrote a
// REG_DWORD, which reads as its number.
STDMETHODIMP COptions::get_DefaultPrefix(long* pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = 0;
    return guarded([&] {
        std::wstring text;
        HRESULT hr = key_ ? tec::RegReadString(key_.get(), L"DefaultPrefix", text) : E_FAIL;
        // RegReadString gives this code for a value that is not text, and only then is the number
        // tried. Unlike get_number, a missing value or key ends in E_FAIL.
        if (hr == HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) {
            if (auto number = kit::win::get_dword(key_.get(), L"DefaultPrefix")) {
                *pVal = static_cast<long>(*number);
                return S_OK;
            }
        }
        if (FAILED(hr)) return E_FAIL;
        // Stored but empty gives 0 with S_FALSE. Other text is read in base ten, so "0049" gives
        // 49.
        if (hr == S_FALSE || text.empty()) return S_FALSE;
        *pVal = tec::ParseDecimal(text);
        return S_OK;
    });
}

STDMETHODIMP COptions::put_DefaultPrefix(long newVal) {
    if (!key_) return E_FAIL;
    options_written();
    return guarded([&] {
        return kit::win::set_string(key_.get(), L"DefaultPrefix", std::to_wstring(newVal)) == ERROR_SUCCESS ? S_OK
                                                                                                             : E_FAIL;
    });
}

// Asks the client first and stores its answer, then falls back on the stored handle. Finding none
// is not an error: handle is then empty and the result S_OK.
HRESULT COptions::user_handle(std::wstring& handle) {
    handle.clear();
    if (tolvo_) {
        Bstr answer;
        if (SUCCEEDED(tolvo_->get_CurrentUserHandle(answer.put()))) {
            HRESULT stored = put_text(L"LastUserHandle", answer.get());
            // Without an open key put_text fails, so a handle from the client then fails the whole
            // call; with an empty answer there is nothing to lose and the failure is passed over.
            if (FAILED(stored) && answer.length() > 0) return stored;
            handle = answer.str();
        }
    }
    if (handle.empty() && key_) handle = kit::win::get_string(key_.get(), L"LastUserHandle").value_or(L"");
    return S_OK;
}

HRESULT COptions::get_signature(const wchar_t* name, BSTR* value) {
    if (!value) return E_INVALIDARG;
    *value = nullptr;
    return guarded([&] {
        if (!key_) return E_FAIL;
        std::wstring text;
        HRESULT hr = tec::RegReadString(key_.get(), name, text);
        if (FAILED(hr)) return hr;
        std::wstring handle;
        hr = user_handle(handle);
        if (FAILED(hr)) return hr;
        // An empty signature is an error here, but it is tested only after user_handle has run, so
        // LastUserHandle is brought up to date either way.
        if (text.empty()) return E_FAIL;
        // With the handle "anna", a stored "tolvo:%h?chat" is returned as "tolvo:anna?chat".
        return kit::com::copy_to(tec::FillSignature(text, handle), value);
    });
}

STDMETHODIMP COptions::DisplayOptions(IDispatch* pLangTrans) {
    return guarded([&] {
        std::wstring handle;
        HRESULT hr = user_handle(handle);
        if (FAILED(hr)) return hr;
        kit::com::ComPtr<IDlgOptions2> dialog;
        if (FAILED(tec::CreateSettingsDialog(dialog))) return E_FAIL;
        kit::com::ComPtr<IDispatch> engine;
        // The dialog needs a phone number engine of its own; without one it is not shown.
        if (FAILED(tec::CreatePNRObject(engine)) || !engine) return E_FAIL;
        Bstr trade_mark(trade_mark_name_);
        Bstr host(host_name_);
        Bstr user(handle);
        // hr is kept and returned only after the revision has been raised, since a dialog that
        // fails may already have written some values.
        hr = dialog->DisplayOptions(trade_mark.get(), host.get(), user.get(), engine.get(), pLangTrans);
        // The dialog writes the options itself.
        options_written();
        return hr;
    });
}
