/*
 * Builds the about box and starts the system information program from it. The loading step reads
 * the product name from the shared library state and the version from strVersion, so strVersion
 * must be set before the form is loaded. The button looks up the program's path in the registry at
 * the moment of the click and reports any failure in a message box.
 */
#include "dlgactions/about_form.h"

#include <windows.h>

#include "dlgactions/action_rules.h"
#include "dlgactions/client_start.h"
#include "dlgactions/form_parts.h"
#include "dlgactions/lang_keys.h"
#include "dlgactions/library_state.h"

namespace dlgactions {
namespace {

const wchar_t kNotice[] =
    L"This product and its documentation are the property of Tolvo and its licensors, and are protected "
    L"by copyright law and international treaties. Tolvo and the Tolvo logo are trade marks of Tolvo.\r\n\r\n"
    L"Warning: unauthorised reproduction or distribution of this program, or of any part of it, may "
    L"result in severe civil and criminal penalties.";

}  // namespace

frmAbout::~frmAbout() { Unload(); }

void frmAbout::Form_Load() {
    const std::wstring& trade_mark = library_state().TradeMarkName;
    set_caption(modLangs::LNGABOUT() + L" " + trade_mark);
    add_label(*this, L"lblTitle", trade_mark, at(240, 240, 6120, 375));
    add_label(*this, L"lblVersion", L"Version " + strVersion, at(240, 660, 6120, 330));
    kit::forms::FormControl& notice = add_text_box(*this, L"Text1", at(240, 1080, 6120, 2280), true, true);
    set_window_text(notice.window(), kNotice);
    // Positions are in twips: 4905 + 1455 gives 6360, the right edge the labels also reach with
    // 240 + 6120.
    add_button(*this, L"cmdOK", modLangs::LNGOK(), at(4905, 3600, 1455, 375), [this] { Unload(); });
    add_button(*this, L"cmdSysInfo", L"&System Info...", at(3300, 3600, 1455, 375), [this] { StartSysInfo(); });
    blnLoaded = true;
}

// Two registry places are tried. The first holds the full path and is returned without looking for
// the file. The second holds a folder, so the file name is appended and the file must exist:
// "C:\Tools" gives "C:\Tools\MSINFO32.EXE".
std::wstring fncSysInfoPath() {
    std::wstring path;
    if (fncGetRegString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", L"PATH", path)) return path;
    std::wstring folder;
    if (fncGetRegString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools Location", L"MSINFO", folder)) {
        path = folder + L"\\MSINFO32.EXE";
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
    }
    return {};
}

void frmAbout::StartSysInfo() {
    const std::wstring path = fncSysInfoPath();
    bool started = false;
    // Quoting the path keeps one with blanks together as the first argument. An empty path, one
    // with a double quote and a failed start all lead to the same box.
    if (!path.empty() && path.find(L'"') == std::wstring::npos) started = start_program(path, quote_argument(path));
    if (!started)
        MessageBoxW(hwnd(), L"System Information Is Unavailable At This Time", kApplicationTitle,
                    MB_OK | MB_SETFOREGROUND);
}

}  // namespace dlgactions
