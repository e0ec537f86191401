/*
 * Loads a file's version resource into memory and looks up the FileVersion text for each language
 * it declares until one has a value.
 */
#include "emailcomponent/core/file_version.h"

#include <cwchar>
#include <vector>

namespace tec {

HRESULT GetFileVersion(const wchar_t* path, std::wstring& version, std::wstring& language) {
    if (!path) return E_INVALIDARG;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return HRESULT_FROM_WIN32(GetLastError());
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data())) return HRESULT_FROM_WIN32(GetLastError());
    struct Translation {
        WORD language;
        WORD code_page;
    };
    Translation* pairs = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs), &length) ||
        !pairs)
        return E_FAIL;
    // length counts bytes and a pair takes four, so 8 bytes give two rounds.
    for (UINT i = 0; i < length / sizeof(Translation); ++i) {
        wchar_t query[64];
        // Language 0x0409 with code page 0x04B0 gives "\StringFileInfo\040904b0\FileVersion"; each
        // half must be padded to four hex digits.
        std::swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", pairs[i].language, pairs[i].code_page);
        wchar_t* text = nullptr;
        UINT chars = 0;
        if (!VerQueryValueW(data.data(), query, reinterpret_cast<void**>(&text), &chars) || !text || chars == 0)
            continue;
        // The count can include the terminating zero, so trailing zeros are cut; a text of zeros
        // alone moves on to the next pair.
        std::wstring value(text, chars);
        while (!value.empty() && value.back() == L'\0') value.pop_back();
        if (value.empty()) continue;
        version = value;
        wchar_t name[33] = {};
        VerLanguageNameW(pairs[i].language, name, 33);
        language = name;
        return S_OK;
    }
    return E_FAIL;
}

}  // namespace tec
