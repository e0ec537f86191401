// The marker texts of the component's translation with fallbacks, so that a missing key
// or translator shows as a visible marker instead of an empty caption. No COM.
#pragma once

#include <string>

namespace tec {

inline std::wstring InvalidIdText() { return L"ERROR_INVALID_ID"; }
inline std::wstring NoTranslatorText(const std::wstring& key) { return L"ERROR_INVALID_TRANSLATOR::" + key; }
// The table has no such key: "DEFAULT::" + key + fallback, "<Default>" standing for an
// empty fallback; the fallback is never given alone.
inline std::wstring MissingKeyText(const std::wstring& key, const std::wstring& fallback) {
    return L"DEFAULT::" + key + (fallback.empty() ? std::wstring(L"<Default>") : fallback);
}
// The translator failed: whatever text came back, then the marker.
inline std::wstring FailedLookupText(const std::wstring& returned, const std::wstring& key) {
    return returned + L"ERROR_TRANSLATION::" + key;
}

}  // namespace tec
