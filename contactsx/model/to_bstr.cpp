/*
 * Makes BSTRs with an explicit length, so null characters inside the text are kept.
 */
#include "contactsx/model/to_bstr.h"

#include <new>

namespace TCX {

BSTR ToBstr(const std::wstring& text) {
    if (text.empty()) return nullptr;
    BSTR result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!result) throw std::bad_alloc();
    return result;
}

}  // namespace TCX
