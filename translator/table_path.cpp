/*
 * Decides from the spelling of a table path alone where the table is to be read from; it opens
 * nothing. The prefix is compared without regard to case, and the rest is split at its first slash
 * or backslash into type and name.
 */
#include "translator/table_path.h"

#include <cwctype>

namespace Common::LanguageTranslator {
namespace {

constexpr std::wstring_view kResourcePrefix = L"res://";

bool starts_with_ignoring_case(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
    return true;
}

}  // namespace

TableSource ClassifyTablePath(std::wstring_view path) {
    TableSource source;
    if (path.empty()) return source;
    if (path.size() <= kResourcePrefix.size() || !starts_with_ignoring_case(path, kResourcePrefix)) {
        source.kind = TableSource::Kind::File;
        return source;
    }
    const std::wstring_view rest = path.substr(kResourcePrefix.size());
    const size_t separator = rest.find_first_of(L"\\/");
    source.kind = TableSource::Kind::Resource;
    if (separator == std::wstring_view::npos) {
        source.rcdata_type = true;
        source.name = rest;
        return source;
    }
    if (separator + 1 == rest.size()) {
        source.kind = TableSource::Kind::Invalid;
        return source;
    }
    const std::wstring_view type = rest.substr(0, separator);
    // Unlike the prefix, this name is matched by case: rt_rcdata is kept as an ordinary type text.
    source.rcdata_type = type == L"RT_RCDATA";
    if (!source.rcdata_type) source.type = type;
    // Later separators stay in the name: LANG\tables/de gives type LANG and name tables/de.
    source.name = rest.substr(separator + 1);
    return source;
}

}  // namespace Common::LanguageTranslator
