// How the settings store reads what it finds in the options key: a value of the wrong type
// or out of range gives nothing (the member keeps its default), and the button lists'
// text form. Pure logic over the registry reader's values (a text or a 32-bit number).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/com/variant.h"

namespace dlgsettings {

// A Boolean: any number (non-zero True), a text of a number, or "True"/"False" in any
// letter case. Anything else gives nothing.
std::optional<bool> stored_flag(const kit::com::Variant& value);
// A 16-bit integer: a number or a text of a whole number from -32768 to 32767.
std::optional<short> stored_short(const kit::com::Variant& value);
// A text; a number gives its decimal text.
std::optional<std::wstring> stored_text(const kit::com::Variant& value);

// "4_6_7_" reads as "4", "6", "7": the last character is dropped and the rest split at "_"
// (so "4_6_7" reads as "4", "6", ""; "_" and "" as no ids).
std::vector<std::wstring> read_button_list(const std::wstring& text);
// The ids each followed by "_"; no ids as "_".
std::wstring write_button_list(const std::vector<std::wstring>& ids);

}  // namespace dlgsettings
