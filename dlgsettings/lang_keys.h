// modLangs of the settings dialog: one accessor per phrase key it asks for by name, each
// the text LNG_Translate gives for its key.
// Threads: the library's user-interface thread.
#pragma once

#include <string>

#include "shared/dialogs/dialog_languages.h"

namespace dlgsettings::modLangs {

#define LANG_KEY(key) \
    inline std::wstring key() { return shared::dialogs::LNG_Translate(L## #key); }
#include "dlgsettings/lang_keys.inc"
#undef LANG_KEY

}  // namespace dlgsettings::modLangs
