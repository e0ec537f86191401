// A translator of the test's own texts: a key in the table gives its text, any other key
// comes back as itself (S_FALSE), as the real translator answers a key it lacks.
#pragma once

#include <map>
#include <string>

#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/com/object.h"

namespace TCX::testing {

// Answers through the interface's own methods only: the IDispatch part reports no type information
// and knows no names, so late-bound calls fail.
class TableTranslator : public kit::com::ObjectRoot<TableTranslator>, public ITolvoLangTranslator {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoLangTranslator>;

    // Filled by the test. Keys are compared exactly, case included, and the map is read on every
    // call, so later changes take effect at once.
    std::map<std::wstring, std::wstring> texts;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    // S_FALSE is a success code, so a caller that checks only SUCCEEDED shows the key itself when
    // the table lacks it. With "Hello" mapped to "Hallo", "Hello" gives "Hallo", while "hello"
    // comes back unchanged with S_FALSE.
    STDMETHODIMP Translate(BSTR key, BSTR* text) override {
        if (!key || !text) return E_INVALIDARG;
        const auto found = texts.find(kit::com::to_wstring(key));
        if (found == texts.end()) {
            kit::com::copy_to(kit::com::to_wstring(key), text);
            return S_FALSE;
        }
        return kit::com::copy_to(found->second, text);
    }
    // The second argument is ignored, so a missing key comes back as itself here too.
    STDMETHODIMP TranslateAlt(BSTR key, BSTR, BSTR* text) override { return Translate(key, text); }
    STDMETHODIMP TranslateEx(VARIANT, VARIANT*) override { return E_NOTIMPL; }
    // Accepts any arguments and leaves texts as it is.
    STDMETHODIMP Load(BSTR, BSTR) override { return S_OK; }
    STDMETHODIMP get_Table(BSTR* value) override { return kit::com::copy_to(std::wstring(), value); }
    STDMETHODIMP get_LanguageID(BSTR* value) override { return kit::com::copy_to(std::wstring(L"en"), value); }
    STDMETHODIMP get_IsLoaded(VARIANT_BOOL* value) override {
        *value = VARIANT_TRUE;
        return S_OK;
    }
};

}  // namespace TCX::testing
