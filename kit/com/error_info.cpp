/*
 * Attaches an error object to the calling thread, so a failure code can carry its source and
 * description.
 */
#include "kit/com/error_info.h"

#include <string>

#include "kit/com/com_ptr.h"

namespace kit::com {

HRESULT report_error(HRESULT hr, REFIID iid, std::wstring_view source, std::wstring_view description) {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put()))) return hr;
    // The copies are null-terminated, which a wstring_view does not promise.
    std::wstring src(source), text(description);
    create->SetGUID(iid);
    create->SetSource(src.data());
    create->SetDescription(text.data());
    if (auto info = create.try_query<IErrorInfo>()) SetErrorInfo(0, info.get());
    return hr;
}

}  // namespace kit::com
