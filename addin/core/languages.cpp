/*
 * Keeps one translator in a shared binding and answers the add-in's text lookups from it. A
 * translator comes in through LNG_PutTranslator or is created by LNG_Load, which also loads the
 * client's language. Lookups do not load anything themselves: without a translator they return a
 * marker text. LNG_GetTolvoLanguageCode compares the client's code with the held one and calls
 * LNG_Load when they differ.
 */
#include "addin/core/languages.h"

#include "addin/core/runtime_hooks.h"
#include "shared/runtime/error_handling.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"
#include "shared/runtime/translator_binding.h"

namespace modGenericLanguages {

using modErroHandling::subSetLastStep;

namespace {

const wchar_t kFallbackLanguage[] = L"en";

shared::TranslatorBinding binding;
// The held translator serves binding.language(): it was handed in, or a load succeeded.
bool serving = false;

void report(const shared::ErrorDetails& e) {
    modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
}

// The current exception as the central handler takes it, under a procedure name.
void report_current(const wchar_t* procedure) { report(shared::current_error(procedure)); }

}  // namespace

kit::com::ComPtr<ITolvoLangTranslator> LNG_GetTranslator() { return binding.translator(); }

void LNG_PutTranslator(IUnknown* translator) {
    subSetLastStep(L"Setting new language translator");
    // Whatever hold leaves in the binding decides serving, so a translator handed in counts as
    // loaded and LNG_Load leaves it alone while the language matches.
    shared::guarded(L"LNG_PutTranslator", [&] { binding.hold(translator); });
    serving = static_cast<bool>(binding);
    modAPI::subTrace(L"LNG_PutTranslator: language set to '" + binding.language() + L"'.");
}

void LNG_Load() {
    try {
        if (!binding) {
            if (!binding.create()) {
                report({L"The language translator could not be created", 0, 0, L"LNG_Load"});
                return;
            }
            binding.set_language(L"");
            serving = false;
        }
        const std::wstring code = fncGetTolvoLanguageCode();
        // Equal codes alone are not enough: a newly created translator has the code "", which also
        // equals an unknown client language although nothing was loaded yet.
        if (serving && code == binding.language()) return;
        const std::wstring old = binding.language();
        // No code known (no e-mail component to ask): the fallback language serves.
        std::wstring served = code.empty() ? kFallbackLanguage : code;
        bool loaded = shared::ignoring_errors([&] {
            // Turns a plain false into an exception, so both ways of failing end with loaded being
            // false.
            if (!binding.load(served)) throw shared::Fault(E_FAIL, L"");
        });
        // When "en" itself was the language that failed, it is not tried a second time. If the
        // client says "nl" and that fails, "en" is loaded but "nl" is stored below.
        if (!loaded && served != kFallbackLanguage) {
            modAPI::subTraceError(L"modGenericLanguages::LNG_Load",
                                  L"language '" + code + L"' did not load, using '" + kFallbackLanguage + L"'");
            loaded = binding.load(kFallbackLanguage);
            served = kFallbackLanguage;
        }
        if (!loaded) {
            report({L"", 0, 0, L"LNG_Load"});
            return;
        }
        modAPI::subTrace(L"LNG_Load: language set from '" + old + L"' to '" + served + L"'.");
        // The client's code is kept also when "en" serves it, so an unchanged client
        // language does not make every check load again.
        binding.set_language(code);
        serving = true;
    } catch (...) {
        report_current(L"LNG_Load");
    }
}

// Clearing the flag and the code along with the translator makes the next LNG_Load create and load
// afresh.
void LNG_Unload() {
    binding.release();
    serving = false;
    binding.set_language(L"");
}

std::wstring LNG_LanguageCode() { return binding.language(); }

std::wstring LNG_Translate(const std::wstring& key) {
    // Without a translator the marker text is returned and no error is reported, so callers may
    // ask before LNG_Load has run.
    if (!binding) return shared::not_loaded_text(key);
    try {
        return binding.translate(key);
    } catch (...) {
        subSetLastStep(L"Trying to translate ID");
        report_current(L"LNG_Translate");
        return std::wstring();
    }
}

std::wstring LNG_TranslateAlt(const std::wstring& key, const std::wstring& key2) {
    subSetLastStep(L"Trying to translate(ex) ID");
    if (!binding) return shared::not_loaded_text(key, key2);
    try {
        return binding.translate_alt(key, key2);
    } catch (...) {
        report_current(L"LNG_TranslateAlt");
        return std::wstring();
    }
}

// Three outcomes: no hook, no value or an error gives "", a value that is empty gives "en", and
// any other code is returned unchanged.
std::wstring fncGetTolvoLanguageCode() {
    const auto& hooks = addin::runtime_hooks();
    std::optional<std::wstring> code;
    shared::ignoring_errors([&] {
        if (hooks.client_language) code = hooks.client_language();
    });
    if (!code) return std::wstring();
    if (code->empty()) {
        modAPI::subTraceErrorLine(0, 0, L"modGenericLanguages::fncGetTolvoLanguageCode",
                                  L"objCommonSettings.objTEC.TolvoLanguage returned invalid language");
        return kFallbackLanguage;
    }
    return *code;
}

// Returns the client's code, not the language in use: with "nl" served by "en" the result is still
// "nl".
std::wstring LNG_GetTolvoLanguageCode() {
    const std::wstring code = fncGetTolvoLanguageCode();
    if (code != binding.language()) {
        modAPI::subTrace(L"LNG_GetTolvoLanguageCode: tolvo has changed UI language! '" + binding.language() +
                         L"' -> '" + code + L"'.");
        LNG_Load();
    }
    return code;
}

}  // namespace modGenericLanguages
