/*
 * Wraps the engine so that its exceptions become return values. Compile decides whether the other
 * methods run the engine at all.
 */
#include "contactsx/filters/reg_exp.h"

namespace TolvoPNRImpl {

bool RegExp::Compile(const std::wstring& pattern, bool case_sensitive) noexcept {
    try {
        boost::regex_constants::syntax_option_type flags = boost::regex_constants::perl;
        if (!case_sensitive) flags |= boost::regex_constants::icase;
        Expression compiled(pattern, flags);
        expression_.swap(compiled);
        compiled_ = true;
    } catch (...) {
        expression_ = Expression();
        compiled_ = false;
    }
    return compiled_;
}

bool RegExp::Search(const std::wstring& text) const noexcept {
    if (!compiled_) return false;
    try {
        return boost::regex_search(text.begin(), text.end(), expression_);
    } catch (...) {
        return false;
    }
}

bool RegExp::ForEachMatch(const std::wstring& text, const std::function<bool(const Groups&)>& each) const noexcept {
    // Without an expression there are no matches, which does not count as an engine failure.
    if (!compiled_) return true;
    try {
        using Iterator = boost::regex_iterator<std::wstring::const_iterator, wchar_t, boost::w32_regex_traits<wchar_t>>;
        Groups groups;
        for (Iterator it(text.begin(), text.end(), expression_), end; it != end; ++it) {
            // The vector is reused, so the callback must copy any text it keeps.
            groups.clear();
            for (size_t i = 0; i < it->size(); ++i) groups.push_back((*it)[static_cast<int>(i)].str());
            // Stopping early still returns true, so a callback has to record its own failure, as
            // ParseFilter does. An exception it throws is caught below and gives false.
            if (!each(groups)) break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace TolvoPNRImpl
