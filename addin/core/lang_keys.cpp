#include "addin/core/lang_keys.h"

#include "addin/core/languages.h"

namespace modLangs {

namespace {

// A key that no table holds comes back from the translator as the key itself.
std::wstring with_fallback(const wchar_t* key, const wchar_t* fallback) {
    std::wstring text = modGenericLanguages::LNG_Translate(key);
    return text == key ? std::wstring(fallback) : text;
}

}  // namespace

#define LANG_KEY(name) \
    std::wstring name() { return modGenericLanguages::LNG_Translate(L"" #name); }
#define LANG_KEY_ALT(name, key, key2) \
    std::wstring name() { return modGenericLanguages::LNG_TranslateAlt(L"" key, L"" key2); }
#define LANG_KEY_FALLBACK(name, text) \
    std::wstring name() { return with_fallback(L"" #name, L"" text); }
#include "addin/core/lang_keys.inc"
#undef LANG_KEY
#undef LANG_KEY_ALT
#undef LANG_KEY_FALLBACK

}  // namespace modLangs
