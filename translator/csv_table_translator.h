// CSVTableTranslator: one language of a language table behind ITolvoLangTranslator.
//
// Free-threaded: any thread of the process may call one object. `lock_` guards the
// table path, the language code and the table; a lookup holds it while it copies its
// text out, and Load holds it only to test for a repeat and to swap the new table in.
#pragma once

#include <memory>
#include <mutex>

#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/win/handle.h"
#include "translator/language_table.h"

class CCSVTableTranslator : public kit::com::ObjectRoot<CCSVTableTranslator>,
                            public kit::com::Dispatch<ITolvoLangTranslator> {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoLangTranslator>;

    CCSVTableTranslator();
    HRESULT final_construct();

    // ITolvoLangTranslator
    STDMETHODIMP Translate(BSTR strID, BSTR* pstrValue) override;
    STDMETHODIMP TranslateAlt(BSTR strID, BSTR strID2, BSTR* pstrValue) override;
    STDMETHODIMP TranslateEx(VARIANT vtID, VARIANT* pvtValue) override;
    STDMETHODIMP Load(BSTR strLangID, BSTR strTablePath) override;
    STDMETHODIMP get_Table(BSTR* pVal) override;
    STDMETHODIMP get_LanguageID(BSTR* pVal) override;
    STDMETHODIMP get_IsLoaded(VARIANT_BOOL* pVal) override;

private:
    HRESULT load_table(BSTR strLangID, BSTR strTablePath, std::unique_ptr<Common::ILangTranslator>& table);

    kit::win::CriticalSection lock_;
    kit::com::Bstr table_path_;
    kit::com::Bstr language_id_;
    std::unique_ptr<Common::ILangTranslator> table_;
};
