// Where a table path asks the translator to read its table from:
//   ""                         the built-in table
//   "res://[<type>/]<name>"    a resource of the translator module ("\" also splits;
//                              no type means RCDATA, "RT_RCDATA" names RCDATA too)
//   anything else              a file ("res://" alone included)
#pragma once

#include <string>
#include <string_view>

namespace Common::LanguageTranslator {

struct TableSource {
    enum class Kind { BuiltIn, Resource, File, Invalid };
    Kind kind = Kind::BuiltIn;
    bool rcdata_type = false;  // Resource: the standard RCDATA type rather than `type`
    std::wstring type;         // Resource: the type text when not rcdata_type
    std::wstring name;         // Resource: the name text ("#201" names number 201)
};

TableSource ClassifyTablePath(std::wstring_view path);

}  // namespace Common::LanguageTranslator
