// A control's filter: conditions of the form [FIELD] = "pattern" (also != and <>), and the
// test whether a field value passes them. Patterns are compiled once, when the filter is
// parsed; a filter whose pattern does not compile is refused as a whole.
//
// Threads: the host's user-interface thread only.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "contactsx/filters/reg_exp.h"
#include "contactsx/model/ref_counted.h"

namespace Utils {

class TFilterHelper {
public:
    // (field name, equal flag, pattern)
    using Condition = TCX::TObject<std::tuple<std::wstring, bool, TolvoPNRImpl::RegExp>>;
    using Conditions = std::vector<TCX::TRef<Condition>>;

    // True when the text parsed as a whole (or is empty): the text and its conditions
    // replace the current ones. False leaves the current filter in force.
    bool ParseFilter(const std::wstring& text);

    // True when every condition on exactly this field name holds for the value.
    bool MatchesFilter(const std::wstring& field, const std::wstring& value) const;

    const std::wstring& FilterText() const noexcept { return filter_text_; }
    const Conditions& FilterConditions() const noexcept { return conditions_; }

private:
    std::wstring filter_text_;
    Conditions conditions_;
};

}  // namespace Utils
