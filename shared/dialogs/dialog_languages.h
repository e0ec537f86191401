// The dialog libraries' language module (modGenericLanguages): the translator the host
// handed in, else one of the library's own loaded from the built-in table in the language
// set or last used; texts of phrase keys; the translation of a form's captions and
// tooltips; the character set of its text and list controls.
//
// Threads: the library's user-interface thread; the state is the library's (or the
// thread's, see dialog_library.h).
#pragma once

#include <string>
#include <vector>

#include "TolvoLanguageTranslation.h"
#include "kit/com/com_ptr.h"
#include "kit/forms/form_control.h"

namespace shared::dialogs {

// Holds the translator (which the caller made sure answers ITolvoLangTranslator) and takes
// its LanguageID as the language id.
void LNG_SetTranslator(IUnknown* translator);
kit::com::ComPtr<ITolvoLangTranslator> LNG_GetTranslator();
// The language id; with a translator held, loads it in fncGetTolvoLanguageCode's language.
void LNG_SetLanguageID(const std::wstring& code);
// Makes sure a loaded translator is held; a translator handed in is used as it is.
void LNG_Load();
// "ERR_NOLOAD::" + key without a translator; "ERR_UNEXP::" + key (reported) when it fails.
std::wstring LNG_Translate(const std::wstring& key);
// Drops the translator; the language id stays.
void LNG_Unload();
// The language id, else HKCU "Software\Tolvo\Phone\UI\General" "LastLanguage", else "en".
std::wstring fncGetTolvoLanguageCode();

// Captions and tooltips that hold phrase keys become their texts ("quot;" a double quote,
// every "&" removed). Controls without them are skipped.
void subTranslateControls(const std::vector<kit::forms::FormControl*>& controls);
// Text boxes, list boxes and list views get the font character set of the system's
// language.
void LNG_SetFormCharSet(const std::vector<kit::forms::FormControl*>& controls);
// The font character set of a two-letter language code: zh 136, ja 128, ko 129, ru 204,
// any other 0 (ANSI).
short charset_of_language(const std::wstring& code);
// The system default locale's two-letter language code.
std::wstring system_language_code();

}  // namespace shared::dialogs
