// Language tables stored as resources of the translator module.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "translator/language_table.h"

namespace Common::LanguageTranslator {

// The built-in table: RCDATA number 201.
constexpr int kBuiltInTableResource = 201;

// Reads `language` from the resource (type, name) of the translator's own module; each
// of type and name is a number (MAKEINTRESOURCE) or a string ("#201" names number 201).
// Null when the resource is missing, cannot be loaded or locked, or is empty.
std::unique_ptr<CTranslator> CreateFromResource(LPCWSTR type, LPCWSTR name, const std::wstring& language);

}  // namespace Common::LanguageTranslator
