/*
 * Builds the refusal text around the client's version and shows it in a modal box.
 */
#include "contactsx/link/version_refusal.h"

#include <windows.h>

namespace TCX {

std::wstring VersionRefusalText(const std::wstring& version) {
    std::wstring text = L"<This control does not support Tolvo Client v. %s. Please update your Tolvo Client>";
    const size_t at = text.find(L"%s");
    // The version is inserted verbatim, so a percent sign in it has no effect.
    text.replace(at, 2, version);
    return text;
}

void ShowVersionRefusal(const std::wstring& version) {
    MessageBoxW(nullptr, VersionRefusalText(version).c_str(), L"Error", MB_OK | MB_ICONERROR);
}

}  // namespace TCX
