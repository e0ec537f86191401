// modLangs: one function per text the add-in shows, named after its language key and
// returning that key's text in the current language (see lang_keys.inc for the keys).
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

namespace modLangs {

#define LANG_KEY(name) std::wstring name();
#define LANG_KEY_ALT(name, key, key2) std::wstring name();
#define LANG_KEY_FALLBACK(name, text) std::wstring name();
#include "addin/core/lang_keys.inc"
#undef LANG_KEY
#undef LANG_KEY_ALT
#undef LANG_KEY_FALLBACK

}  // namespace modLangs
