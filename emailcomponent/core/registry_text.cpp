/*
 * Reads registry text in two steps, type and size first and then the data, and on top of that
 * finds the client's path, the user's setting before the machine's.
 */
#include "emailcomponent/core/registry_text.h"

#include <vector>

#include "kit/win/registry.h"

namespace tec {

HRESULT RegReadString(HKEY key, const wchar_t* name, std::wstring& text) {
    if (!key) return E_INVALIDARG;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    if (size == 0) return S_FALSE;
    // The size is in bytes. The extra element leaves room for an odd count: 11 bytes give six
    // elements, which is 12 bytes.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    // A value that grew since the first query ends here with ERROR_MORE_DATA.
    if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
    // size now holds what the second query really wrote, which may be less than the first one
    // announced.
    size_t length = size / sizeof(wchar_t);
    while (length > 0 && buffer[length - 1] == L'\0') --length;
    text.assign(buffer.data(), length);
    return S_OK;
}

HRESULT RegOpenReadString(HKEY root, const wchar_t* subkey, const wchar_t* name, std::wstring& text) {
    kit::win::UniqueHKey key;
    LSTATUS status = RegOpenKeyExW(root, subkey, 0, KEY_READ, key.put());
    if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
    return RegReadString(key.get(), name, text);
}

HRESULT GetClientPath(std::wstring& path) {
    static const wchar_t kPhoneKey[] = L"Software\\Tolvo\\Phone";
    path.clear();
    HRESULT hr = RegOpenReadString(HKEY_CURRENT_USER, kPhoneKey, L"TolvoPath", path);
    // An S_FALSE or a text of zeros alone counts as no path, so the machine's value is tried.
    if (hr == S_OK && !path.empty()) return hr;
    path.clear();
    return RegOpenReadString(HKEY_LOCAL_MACHINE, kPhoneKey, L"TolvoPath", path);
}

}  // namespace tec
