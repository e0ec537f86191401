// The settings dialog library's own state (one copy per loaded library) and the routines
// of its main module that the window, the store and the pages share.
//
// Threads: the thread of the dialog objects (a single-threaded apartment).
#pragma once

#include <memory>
#include <string>

#include "TolvoPNR.h"
#include "kit/com/com_ptr.h"

namespace dlgsettings {

class cSettings;
class frmSettings;

struct LibraryState {
    std::wstring TradeMarkName;  // the window's caption, and the debug log's first column
    std::wstring ShortName;      // the host: selects the options key; "Outlook" exactly: Outlook-only behaviour
    std::unique_ptr<cSettings> objCommonSettings;
    kit::com::ComPtr<IPNRLanguage> objPNR;
    bool blnSMSButton = false;  // True from the first dialog object on: presets hold button 14
    int displays = 0;           // DisplayOptions calls running (nested ones included)
};

LibraryState& library_state();
// ShortName is "Outlook", compared exactly.
bool is_outlook_host();
frmSettings& settings_form();

// The value a check box takes for a Boolean: 1 or 0.
short fncCheckValue(bool value);
// An information box titled with the trade-mark name.
void subShowMessage(const std::wstring& text);
// Creates the store and reads it when there is none, then LNG_Load.
void subLoadCommonSettings();
void subUnloadSettingsForm();

// The button presets (ids each followed by "_"); button 14 only with blnSMSButton.
std::wstring fncDefaultQuickLaunch();
std::wstring fncAllQuickLaunch();
std::wstring fncAllDropDown();

// The library's parameters for the shared dialog modules; called when the DLL loads.
void install_support_modules();

}  // namespace dlgsettings
