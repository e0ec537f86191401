/*
 * Collects the bracketed names of a template by running one shared pattern, compiled on first use,
 * over the text.
 */
#include "contactsx/filters/column_helper.h"

#include "contactsx/filters/reg_exp.h"

namespace Utils {

bool CColumnHelper::ExpandTemplate(const std::wstring& text, std::vector<std::wstring>& fields) const {
    static const TolvoPNRImpl::RegExp field_name = [] {
        TolvoPNRImpl::RegExp expression;
        // Leading $ signs belong to the captured name: "[$USERNAME] [COUNTRY]" gives "",
        // "$USERNAME", "COUNTRY".
        expression.Compile(L"\\[(\\$*[a-zA-Z]+)\\]");
        return expression;
    }();
    fields.assign(1, std::wstring());
    field_name.ForEachMatch(text, [&](const TolvoPNRImpl::RegExp::Groups& groups) {
        if (groups.size() > 1) fields.push_back(groups[1]);
        return true;
    });
    return true;
}

bool CColumnHelper::ExpandTemplate(const std::wstring& text) { return ExpandTemplate(text, fields_); }

}  // namespace Utils
