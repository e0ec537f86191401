// The add-in's product names and version, as its messages, traces and reports give them.
#pragma once

#include <string>

#include "shared/runtime/error_report.h"

namespace addin {

constexpr wchar_t kProductTitle[] = L"Tolvo Toolbar for Outlook";
constexpr wchar_t kProductCode[] = L"TB-OUTLOOK-ADDIN";
constexpr wchar_t kHostName[] = L"Outlook";
// The options key of the add-in (HKEY_CURRENT_USER).
constexpr wchar_t kOptionsKey[] = L"Software\\Tolvo\\Toolbars\\Outlook\\";

// The add-in deliverable's major, minor and revision numbers.
constexpr shared::ProductVersion kAddinVersion{TOLVO_ADDIN_VERSION_MAJOR, TOLVO_ADDIN_VERSION_MINOR,
                                               TOLVO_ADDIN_VERSION_REVISION};

// "major.minor.0.revision", as the start-up trace and the update check give it.
inline std::wstring version_text() {
    return std::to_wstring(kAddinVersion.major) + L"." + std::to_wstring(kAddinVersion.minor) + L".0." +
           std::to_wstring(kAddinVersion.revision);
}

}  // namespace addin
