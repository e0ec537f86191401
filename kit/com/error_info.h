// Error objects: ISupportErrorInfo for a class's interfaces, and setting the thread's
// error information before a failure code is returned.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string_view>

namespace kit::com {

// Sets the error object (description, source, interface) and returns hr unchanged.
HRESULT report_error(HRESULT hr, REFIID iid, std::wstring_view source, std::wstring_view description);

template <class... I>
class SupportErrorInfo : public ISupportErrorInfo {
public:
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override {
        return ((IsEqualIID(riid, __uuidof(I))) || ...) ? S_OK : S_FALSE;
    }
};

}  // namespace kit::com
