/*
 * Keeps one COM translator and its language code, and turns failing translator calls into Faults
 * that carry a readable text. The translator comes in through hold(), which also reads its
 * language code, or through create(), which loads no table and leaves language_ as it was. load()
 * and the two translate functions need a held translator and raise ObjectNotSet without one.
 */
#include "shared/runtime/translator_binding.h"

#include "kit/com/bstr.h"
#include "shared/runtime/fault.h"

namespace shared {

using kit::com::Bstr;

std::wstring not_loaded_text(const std::wstring& key) { return L"ERR_NOLOAD::" + key; }

std::wstring not_loaded_text(const std::wstring& key, const std::wstring& key2) {
    return L"ERR_NOLOAD::" + key + L"||" + key2;
}

// The old translator and code go first, so null or an object without the interface leaves the
// binding empty. If get_LanguageID fails, the Fault leaves the new translator held with an empty
// code.
void TranslatorBinding::hold(IUnknown* translator) {
    translator_.reset();
    language_.clear();
    if (!translator) return;
    // The result is not tested because the pointer tells it: it stays null when the interface is
    // missing.
    translator->QueryInterface(IID_ITolvoLangTranslator, translator_.put_void());
    if (!translator_) return;
    Bstr code;
    check(translator_->get_LanguageID(code.put()), L"The translator gave no language");
    language_ = code.str();
}

bool TranslatorBinding::create() {
    return SUCCEEDED(kit::com::create_instance(kTranslatorProgId, translator_)) && translator_;
}

// Does not store the code in language_; a caller that wants it kept calls set_language().
bool TranslatorBinding::load(const std::wstring& code) {
    if (!translator_) raise(vb_error::ObjectNotSet, L"No language translator");
    Bstr language(code), table(L"");
    check(translator_->Load(language.get(), table.get()), L"The language did not load");
    VARIANT_BOOL loaded = VARIANT_FALSE;
    check(translator_->get_IsLoaded(&loaded), L"The translator's state could not be read");
    return loaded != VARIANT_FALSE;
}

std::wstring TranslatorBinding::translate(const std::wstring& key) const {
    if (!translator_) raise(vb_error::ObjectNotSet, L"No language translator");
    Bstr id(key), text;
    check(translator_->Translate(id.get(), text.put()), L"The text could not be translated");
    return text.str();
}

std::wstring TranslatorBinding::translate_alt(const std::wstring& key, const std::wstring& key2) const {
    if (!translator_) raise(vb_error::ObjectNotSet, L"No language translator");
    Bstr id(key), id2(key2), text;
    check(translator_->TranslateAlt(id.get(), id2.get(), text.put()), L"The text could not be translated");
    return text.str();
}

}  // namespace shared
