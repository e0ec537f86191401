// cOfficeCommandbar: finds or creates the add-in's command bar "Tolvo Toolbar for Outlook"
// in one Outlook window and remembers where the user placed it, per window kind
// ("Explorer" or "Inspector"), in the values "ToolbarPos", "ToolbarTop", "ToolbarLeft",
// "ToolbarRowIndex" and "ToolbarHidden" followed by the kind, under the add-in's options
// key. Office is called by name, as on a real Outlook.
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

#include "shared/runtime/late_object.h"

namespace addin::toolbars {

inline constexpr wchar_t kToolbarName[] = L"Tolvo Toolbar for Outlook";
// Office's msoBarTop, where a bar without a usable saved position goes.
inline constexpr long kDefaultBarPos = 1;
inline constexpr wchar_t kPlacementKey[] = L"Software\\Tolvo\\Toolbars\\Outlook\\";

class cOfficeCommandbar {
public:
    long BarPos = kDefaultBarPos;
    short BarTop = 0;
    short BarLeft = 0;
    short BarRowIndex = 4;
    bool Hidden = false;
    // The key the placement is kept under (HKEY_CURRENT_USER).
    std::wstring RegKey = kPlacementKey;

    void ToRegProps(const std::wstring& tbType);
    void FromRegProps(const std::wstring& tbType);
    void SetBarProps(const shared::LateObject& bar) const;
    void GetBarProps(const shared::LateObject& bar);
    bool CheckMoved(const shared::LateObject& bar) const;
    // The window's bar (an Explorer or Inspector), found or added; Nothing when the window
    // has no command bars.
    shared::LateObject fncGetToolbar(const shared::LateObject& objToolBarHolder);
    void subRemoveCommandBar(const shared::LateObject& ofbMyBars);
};

// A number read back from the registry as the 16-bit signed value it was written from: a
// negative Left or Top is stored as a REG_DWORD, whose read gives its 32-bit pattern.
short saved_short(long stored);

}  // namespace addin::toolbars
