/*
 * Keeps a translator and a language id in the shared `state()` and turns phrase keys into texts
 * with them. The translator is either handed in or created by LNG_Load; until one is held, a
 * lookup gives a marker text with the key in it. Both places that load phrases ask
 * fncGetTolvoLanguageCode for the language. Form controls are handled one at a time, so one that
 * fails does not stop the rest.
 */
#include "shared/dialogs/dialog_languages.h"

#include <windows.h>

#include "shared/dialogs/dialog_library.h"
#include "shared/registry/registry_values.h"
#include "shared/registry/simple_reg.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/late_object.h"
#include "shared/runtime/text_replace.h"

namespace shared::dialogs {

using kit::com::Variant;
using modErroHandling::subSetLastStep;

namespace {

// Call it inside a catch block: current_error is passed no exception and describes the one being
// handled.
void report_current(const wchar_t* procedure) {
    const ErrorDetails e = current_error(procedure);
    modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
}

}  // namespace

void LNG_SetTranslator(IUnknown* translator) {
    LibraryState& s = state();
    guarded(L"LNG_SetTranslator", [&] {
        // The translator must be held first, as the next line reads the language from it.
        s.translator.hold(translator);
        s.language_id = s.translator.language();
    });
}

kit::com::ComPtr<ITolvoLangTranslator> LNG_GetTranslator() { return state().translator.translator(); }

void LNG_SetLanguageID(const std::wstring& code) {
    LibraryState& s = state();
    guarded(L"LNG_SetLanguageID", [&] {
        // Stored before the load because fncGetTolvoLanguageCode reads it back. An empty code
        // makes that load use the registry value or "en".
        s.language_id = code;
        if (s.translator) s.translator.load(fncGetTolvoLanguageCode());
    });
}

void LNG_Load() {
    LibraryState& s = state();
    subSetLastStep(L"Reading language phrases from resource file");
    if (s.translator) return;
    try {
        if (s.translator.create() && s.translator.load(fncGetTolvoLanguageCode())) return;
        // A false result from create or load carries no exception, so it is reported with an empty
        // description and number 0.
        modErroHandling::subErrorHandler(L"", 0, 0, L"LNG_Load");
    } catch (...) {
        report_current(L"LNG_Load");
    }
}

std::wstring LNG_Translate(const std::wstring& key) {
    LibraryState& s = state();
    if (!s.translator) return not_loaded_text(key);
    try {
        return s.translator.translate(key);
    } catch (...) {
        // Inside the report a failing translator gives the fallback and nothing more.
        if (!s.report_under_way) report_current(L"LNG_Translate");
        return L"ERR_UNEXP::" + key;
    }
}

void LNG_Unload() { state().translator.release(); }

std::wstring fncGetTolvoLanguageCode() {
    LibraryState& s = state();
    if (!s.language_id.empty()) return s.language_id;
    std::wstring code;
    // A failed read leaves `code` empty and ends in "en". The result is not kept in language_id,
    // so the next call reads the registry again.
    ignoring_errors([&] {
        code = text_of(modAPI::fncRegRead(kHkeyCurrentUser, L"Software\\Tolvo\\Phone\\UI\\General", L"LastLanguage"));
    });
    return code.empty() ? L"en" : code;
}

void subTranslateControls(const std::vector<kit::forms::FormControl*>& controls) {
    for (kit::forms::FormControl* control : controls) {
        for (const wchar_t* property : {L"Caption", L"ToolTipText"}) {
            ignoring_errors([&] {
                // The property itself holds the key, so a second run would look up the translated
                // text as a key. A phrase "Sa&ve" is written back as "Save".
                const std::wstring key = control->text(property);
                if (key.empty()) return;
                std::wstring text = replace_all(LNG_Translate(key), L"quot;", L"\"");
                text = replace_all(text, L"&", L"");
                control->put(property, Variant(text));
            });
        }
    }
}

short charset_of_language(const std::wstring& code) {
    if (code == L"zh") return CHINESEBIG5_CHARSET;  // 136
    if (code == L"ja") return SHIFTJIS_CHARSET;     // 128
    if (code == L"ko") return HANGUL_CHARSET;       // 129
    if (code == L"ru") return RUSSIAN_CHARSET;      // 204
    return ANSI_CHARSET;
}

std::wstring system_language_code() {
    const int length = GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO639LANGNAME, nullptr, 0);
    if (length <= 0) return std::wstring();
    // The length includes the closing null, so "en" gives 3; the resize below cuts it off again.
    std::wstring name(static_cast<size_t>(length), L'\0');
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO639LANGNAME, name.data(), length);
    name.resize(wcslen(name.c_str()));
    return name.substr(0, 2);
}

void LNG_SetFormCharSet(const std::vector<kit::forms::FormControl*>& controls) {
    subSetLastStep(L"Setting character set for all controls on form ");
    // 0 equals ANSI_CHARSET, so a failed locale query still leaves a usable value. The system
    // locale decides here, not language_id.
    short charset = 0;
    guarded(L"LNG_SetFormCharSet", [&] { charset = charset_of_language(system_language_code()); });
    for (kit::forms::FormControl* control : controls) {
        const std::wstring& kind = control->kind();
        if (kind == L"TextBox" || kind == L"ListBox" || kind == L"ListView")
            ignoring_errors([&] { control->set_charset(charset); });
    }
}

}  // namespace shared::dialogs
