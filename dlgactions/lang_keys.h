// modLangs of the actions dialog: one accessor per phrase key it asks for by name, each
// the text LNG_Translate gives for its key.
// Threads: the thread of the dialog objects.
#pragma once

#include <string>

#include "shared/dialogs/dialog_languages.h"

namespace dlgactions::modLangs {

#define LANG_KEY(key) \
    inline std::wstring key() { return shared::dialogs::LNG_Translate(L## #key); }
#include "dlgactions/lang_keys.inc"
#undef LANG_KEY

}  // namespace dlgactions::modLangs
