/*
 * Controls the way into the engine: GetLanguage hands out a language object only after Initialize
 * has succeeded, and only for a code that IsEngineLanguage accepts. The path can be asked for at
 * any time.
 */
#include "sim/pnr/pnr_parent.h"

#include "kit/com/bstr.h"
#include "kit/com/module.h"
#include "sim/pnr/engine.h"
#include "sim/pnr/pnr_language.h"

namespace {

HRESULT fail(HRESULT hr, const wchar_t* text) {
    return kit::com::report_error(hr, IID_IPNRParent, L"TolvoPNR.PNRParent", text);
}

}  // namespace

// The library face is this same DLL.
STDMETHODIMP CPNRParent::GetPNREnginePath(BSTR* pstrPath) {
    return kit::com::copy_to(kit::com::Module::file_path(), pstrPath);
}

STDMETHODIMP CPNRParent::Initialize(BSTR strConfiguration) {
    // SysStringLen gives 0 for a null BSTR too, so null and empty text both pass. A refused text
    // leaves the flag as it was, and a repeated successful call changes nothing.
    if (SysStringLen(strConfiguration)) return fail(E_INVALIDARG, L"The engine takes no configuration text");
    initialized_ = true;
    return S_OK;
}

STDMETHODIMP CPNRParent::GetLanguage(BSTR strLanguageCode, IPNRLanguage** ppLanguage) {
    if (!ppLanguage) return E_POINTER;
    *ppLanguage = nullptr;
    if (!initialized_) return fail(E_UNEXPECTED, L"Initialize the engine first");
    if (!TolvoPNR::IsEngineLanguage(kit::com::to_view(strLanguageCode)))
        return fail(E_INVALIDARG, L"The engine has English (\"EN\") only");
    return kit::com::ComObject<CPNRLanguage>::create(IID_IPNRLanguage, reinterpret_cast<void**>(ppLanguage));
}
