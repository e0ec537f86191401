// modGenericLanguages: the add-in's translator and its language. The translator is the
// one the e-mail component hands out (LNG_PutTranslator), else one of the add-in's own
// (LNG_Load); it is reloaded when the client's user-interface language changes.
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

#include "TolvoLanguageTranslation.h"
#include "kit/com/com_ptr.h"

namespace modGenericLanguages {

kit::com::ComPtr<ITolvoLangTranslator> LNG_GetTranslator();
// Holds the object (none empties the language code) and takes its LanguageID.
void LNG_PutTranslator(IUnknown* translator);
// Creates a translator when none is held and loads the client's language when it differs
// from the held one. A language that does not load falls back to "en"; only when that
// fails too (or no translator can be had) is it reported to the central error handler.
void LNG_Load();
void LNG_Unload();
// The language code the held translator serves ("" when none is known).
std::wstring LNG_LanguageCode();

// "ERR_NOLOAD::" + key without a translator; "" (reported) when the translator fails.
std::wstring LNG_Translate(const std::wstring& key);
std::wstring LNG_TranslateAlt(const std::wstring& key, const std::wstring& key2);

// The client's language code; reloads the translator when it changed.
std::wstring LNG_GetTolvoLanguageCode();
// The client's language code as the e-mail component reports it ("en" when it reports
// none; "" without a settings owner).
std::wstring fncGetTolvoLanguageCode();

}  // namespace modGenericLanguages
