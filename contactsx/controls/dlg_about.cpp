/*
 * Fills and runs a modal about box. ShowAboutBox passes the module and resource ids through the
 * dialog's creation parameter, and AboutProc reads them once, while the box is being initialised.
 * After that the procedure only waits for a command that closes the box.
 */
#include "contactsx/controls/dlg_about.h"

#include <string>

#include "contactsx/module/load_text.h"
#include "kit/controls/call_depth.h"

namespace TCX {

const wchar_t kAboutVersion[] = L"1.0.55.4611";

namespace {

struct AboutTexts {
    HINSTANCE module;
    const AboutResources* resources;
};

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    kit::controls::CallDepth depth;
    try {
        if (message == WM_INITDIALOG) {
            // For this message lparam is the pointer given to DialogBoxParamW.
            const auto* texts = reinterpret_cast<const AboutTexts*>(lparam);
            const HINSTANCE module = texts->module;
            const AboutResources& ids = *texts->resources;
            SetDlgItemTextW(dialog, kAboutProductLine, LoadTextOrDefault(module, ids.product, L"T::_IDS_ABOUT").c_str());
            const std::wstring version = LoadTextOrDefault(module, ids.version, L"IDS_VERSION") + L" " + kAboutVersion;
            SetDlgItemTextW(dialog, kAboutVersionLine, version.c_str());
            SetDlgItemTextW(dialog, kAboutNoticeLine, LoadTextOrDefault(module, ids.notice, L"T::_IDS_COPYRIGHT").c_str());
            SetWindowTextW(dialog, LoadTextOrDefault(module, ids.title, L"T::_IDS_TITLE").c_str());
            return TRUE;
        }
        // Escape and the caption's close button arrive as IDCANCEL too.
        if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
            EndDialog(dialog, LOWORD(wparam));
            return TRUE;
        }
    } catch (...) {
        // An exception must not cross the system's window code, so a failure closes the box
        // instead.
        EndDialog(dialog, IDCANCEL);
    }
    return FALSE;
}

}  // namespace

void ShowAboutBox(HINSTANCE module, const AboutResources& resources) {
    // A local is enough here, because the call below returns only after the box has closed.
    AboutTexts texts{module, &resources};
    DialogBoxParamW(module, MAKEINTRESOURCEW(resources.dialog), nullptr, &AboutProc, reinterpret_cast<LPARAM>(&texts));
}

}  // namespace TCX
