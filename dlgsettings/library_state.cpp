/*
 * Holds the library's single state and settings form, both built on first use, and the small
 * routines that other modules call on them. install_support_modules hands the shared dialogs
 * callbacks that reach this state when called, and subLoadCommonSettings fills the store keyed by
 * the host's short name. That name must therefore be set before the first load.
 */
#include "dlgsettings/library_state.h"

#include <windows.h>

#include "dlgsettings/settings_form.h"
#include "dlgsettings/settings_store.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/dialogs/dialog_library.h"
#include "shared/dialogs/dialog_outlook.h"
#include "shared/outlook/outlook_code.h"

namespace dlgsettings {

LibraryState& library_state() {
    static LibraryState state;
    return state;
}

bool is_outlook_host() { return library_state().ShortName == L"Outlook"; }

frmSettings& settings_form() {
    static frmSettings form;
    return form;
}

short fncCheckValue(bool value) { return value ? 1 : 0; }

void subShowMessage(const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), library_state().TradeMarkName.c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

void subLoadCommonSettings() {
    LibraryState& state = library_state();
    // An existing store keeps the ShortName it was made with and is not read again; LNG_Load runs
    // on each call.
    if (!state.objCommonSettings) {
        state.objCommonSettings = std::make_unique<cSettings>(state.ShortName);
        state.objCommonSettings->GetSettings();
    }
    shared::dialogs::LNG_Load();
}

void subUnloadSettingsForm() { settings_form().Unload(); }

std::wstring fncDefaultQuickLaunch() { return library_state().blnSMSButton ? L"4_6_7_14_" : L"4_6_7_"; }

std::wstring fncAllQuickLaunch() {
    return library_state().blnSMSButton ? L"1_3_4_5_6_7_8_9_10_11_14_" : L"1_3_4_5_6_7_8_9_10_11_";
}

std::wstring fncAllDropDown() {
    return library_state().blnSMSButton ? L"1_2_3_4_5_6_7_8_9_10_11_14_" : L"1_2_3_4_5_6_7_8_9_10_11_";
}

void install_support_modules() {
    // The trade-mark name is passed as a lambda, so it is read when asked for and may be set after
    // this call.
    shared::dialogs::install({L"TB-OUTLOOK-DLG-SETTINGS",
                              {TOLVO_DLGSETTINGS_VERSION_MAJOR, TOLVO_DLGSETTINGS_VERSION_MINOR,
                               TOLVO_DLGSETTINGS_VERSION_REVISION},
                              [] { return library_state().TradeMarkName; },
                              &subUnloadSettingsForm,
                              false});
    modOutlookCode::set_outlook_starter(&shared::dialogs::subStartOutlook);
}

}  // namespace dlgsettings
