// One compiled wide-character regular expression on boost.regex with the Windows traits,
// Perl syntax. Copies share the compiled expression. Nothing the engine throws (a pattern
// it rejects, a search that grows too complex) leaves this class: a pattern that does not
// compile leaves the expression empty, and a search that throws finds nothing.
//
// Threads: any, one object on one thread at a time.
#pragma once

// boost leaves the Windows traits out of its own includes under gcc; they are taken in
// here, before the rest of boost.regex.
#include <windows.h>

#include <boost/regex/config.hpp>
#include <boost/regex/v5/w32_regex_traits.hpp>
#include <boost/regex.hpp>

#include <functional>
#include <string>
#include <vector>

namespace TolvoPNRImpl {

class RegExp {
public:
    using Expression = boost::basic_regex<wchar_t, boost::w32_regex_traits<wchar_t>>;
    // The texts of a match's groups: [0] the whole match, then group 1, 2, ...
    using Groups = std::vector<std::wstring>;

    // True when the pattern compiled; case-insensitive unless told otherwise.
    bool Compile(const std::wstring& pattern, bool case_sensitive = false) noexcept;
    bool IsCompiled() const noexcept { return compiled_; }

    // True when the expression matches anywhere in the text.
    bool Search(const std::wstring& text) const noexcept;

    // Every match in the text in order, each search starting where the previous match
    // ended and accepting no empty match where an empty match just was. `each` returns
    // false to stop. False when the engine failed on the way (matches before stay given).
    bool ForEachMatch(const std::wstring& text, const std::function<bool(const Groups&)>& each) const noexcept;

private:
    Expression expression_;
    bool compiled_ = false;
};

}  // namespace TolvoPNRImpl
