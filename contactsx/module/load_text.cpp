#include "contactsx/module/load_text.h"

namespace TCX {

std::wstring LoadTextOrDefault(HINSTANCE module, UINT id, const std::wstring& fallback) {
    // With a zero length LoadStringW hands out the resource's own read-only text.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return fallback;
    return std::wstring(text, static_cast<size_t>(length));
}

}  // namespace TCX
