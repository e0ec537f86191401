// A translator whose every text fails (as one holding no table does), for the report that
// must not translate itself without end.
#pragma once

#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/com/object.h"

namespace dlgsettings_testing {

class FailingTranslator : public kit::com::ObjectRoot<FailingTranslator>, public ITolvoLangTranslator {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoLangTranslator>;

    // Counts calls of Translate alone, so a test can check how often a failing report came back
    // for a text; TranslateAlt and TranslateEx fail without being counted.
    int translations = 0;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    // With a type info count of zero and no names known, late-bound calls fail too: a caller
    // reaches Translate only through ITolvoLangTranslator itself.
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    // The out string is left untouched on failure, so a caller must go by the HRESULT and not read
    // it.
    STDMETHODIMP Translate(BSTR, BSTR*) override {
        ++translations;
        return E_FAIL;
    }
    STDMETHODIMP TranslateAlt(BSTR, BSTR, BSTR*) override { return E_FAIL; }
    STDMETHODIMP TranslateEx(VARIANT, VARIANT*) override { return E_FAIL; }
    STDMETHODIMP Load(BSTR, BSTR) override { return E_FAIL; }
    // The state queries succeed even though the texts fail; get_IsLoaded answers false to match.
    STDMETHODIMP get_Table(BSTR* value) override { return kit::com::copy_to(std::wstring(), value); }
    STDMETHODIMP get_LanguageID(BSTR* value) override { return kit::com::copy_to(std::wstring(L"xx"), value); }
    STDMETHODIMP get_IsLoaded(VARIANT_BOOL* value) override {
        *value = VARIANT_FALSE;
        return S_OK;
    }
};

}  // namespace dlgsettings_testing
