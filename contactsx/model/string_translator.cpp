/*
 * Turns language keys into display text through the host's translator, or into a marked key when
 * there is none or it fails. The overloads lead to the one that takes a wide string and an output
 * text, which does the work.
 */
#include "contactsx/model/string_translator.h"

#include "TolvoLanguageTranslation.h"
#include "contactsx/model/to_bstr.h"
#include "kit/com/bstr.h"

namespace TCX {

CStringTranslator::CStringTranslator(ITolvoLangTranslator* translator) : translator_(translator) {}

CStringTranslator::~CStringTranslator() = default;

void CStringTranslator::SetTranslator(ITolvoLangTranslator* translator) {
    translator_ = kit::com::ComPtr<ITolvoLangTranslator>(translator);
}

ITolvoLangTranslator* CStringTranslator::Translator() const noexcept { return translator_.get(); }

bool CStringTranslator::Translate(const std::wstring& key, std::wstring& text) {
    if (!translator_) {
        text = L"<" + key + L">";
        return true;
    }
    const kit::com::Bstr bstr_key = kit::com::Bstr::adopt(ToBstr(key));
    kit::com::Bstr result;
    if (FAILED(translator_->Translate(bstr_key.get(), result.put()))) {
        // Failure still returns true; the question marks are what tells it apart.
        text = L"?" + key + L"?";
        return true;
    }
    text = result.str();
    return true;
}

std::wstring CStringTranslator::Translate(const std::wstring& key) {
    std::wstring text;
    // An empty key skips the call and leaves text empty.
    if (!key.empty()) Translate(key, text);
    return text;
}

std::wstring CStringTranslator::Translate(const wchar_t* key) { return Translate(std::wstring(key ? key : L"")); }

// A null key becomes an empty one but is still passed on, so without a translator it gives "<>".
bool CStringTranslator::Translate(const wchar_t* key, std::wstring& text) {
    return Translate(std::wstring(key ? key : L""), text);
}

}  // namespace TCX
