// cLeftDropDowns: the left end of a window's toolbar, the Tools menu: a logo button that
// brings the client forward and a narrow popup with the entries to open the client, the
// settings dialog, a Tools submenu (update check, uninstaller) and the about box. After
// the settings dialog it brings the address book, every toolbar and the active
// explorer's selection up to date with what changed.
//
// Outlook's user-interface thread only.
#pragma once

#include "addin/toolbars/button_click.h"
#include "shared/runtime/late_object.h"

namespace addin::toolbars {

class cLeftDropDowns {
public:
    void CheckButtonStates();
    void AddButtons(const shared::LateObject& ofbControls, bool& blnReconnect);

private:
    bool fncControlsInvalid(const shared::LateObject& ofbControls) const;
    void bind_clicks();
    void cmdTolvo_Click(bool& CancelDefault);
    void cmdRunTolvo_Click(bool& CancelDefault);
    void cmdSettings_Click(bool& CancelDefault);
    void objCheckUpgrade_Click(bool& CancelDefault);
    void objUninstall_Click(bool& CancelDefault);
    void cmdAboutT4O_Click(bool& CancelDefault);

    shared::LateObject ofpMainPopup;
    shared::LateObject ofpToolsPopup;
    shared::LateObject cmdTolvo;
    shared::LateObject cmdRunTolvo;
    shared::LateObject objUninstall;
    shared::LateObject objCheckUpgrade;
    shared::LateObject cmdSettings;
    shared::LateObject cmdAboutT4O;
    ButtonClick clicks_[6];
};

// The tags of one menu's controls: the literal followed by the menu's running number.
inline constexpr wchar_t kTagOpenTolvo[] = L"tolvo_tbb_opentolvo";
inline constexpr wchar_t kTagRunTolvo[] = L"tolvo_tbb_opentolvo2";
inline constexpr wchar_t kTagOptions[] = L"tolvo_tbb_options";
inline constexpr wchar_t kTagUpdates[] = L"tolvo_tbb_updates";
inline constexpr wchar_t kTagUninstall[] = L"tolvo_tbb_uninstall";
inline constexpr wchar_t kTagAbout[] = L"tolvo_tbb_about";

// What the settings dialog changed, from the options read before and after it.
struct SettingsChange {
    bool quick_launch_changed = false;
    bool drop_down_changed = false;
    bool reload_contacts = false;
};
struct OptionsSeen {
    std::wstring country_name;
    bool assume_country = false;
    std::wstring quick_launch;
    std::wstring drop_down;
};
SettingsChange settings_change(const OptionsSeen& before, const OptionsSeen& after);
// What a toolbar's remembered selection key asks for after the settings dialog: a fresh
// analysis for one item or none ("[1]", "[0]"), the multiple-selection state for any
// other count, nothing for an empty key.
enum class SelectionRefresh { None, Analyse, MultiSelect };
SelectionRefresh selection_refresh(const std::wstring& entry_key, bool reload_contacts);

}  // namespace addin::toolbars
