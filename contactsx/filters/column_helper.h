// A control's display template: the bracketed field names of a text such as
// "[$USERNAME] [COUNTRY]" become its field list, after the status column (the empty name).
//
// Threads: the host's user-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace Utils {

class CColumnHelper {
public:
    // The field list becomes the empty name, then every bracketed name in order; text
    // outside the brackets is ignored. Always true.
    bool ExpandTemplate(const std::wstring& text, std::vector<std::wstring>& fields) const;
    bool ExpandTemplate(const std::wstring& text);

    const std::vector<std::wstring>& Fields() const noexcept { return fields_; }

private:
    std::vector<std::wstring> fields_;
};

}  // namespace Utils
