// The highlight-settings window: a modal dialog with the highlighting check box (mode 0
// only), the list of countries, OK and Cancel. OK is enabled once a country is selected;
// a double click on a country is OK. Runs on the calling thread.
#pragma once

#include <windows.h>

#include <string>

#include "sim/outside/highlight/highlight_choice.h"

namespace outside {

struct HighlightRequest {
    long mode;  // 0: highlighting and country; 1: country only
    std::wstring caption;
    std::wstring current_country;
    bool highlight;
};

// Shows the window from the module's resources, owned by the calling thread's active
// window, and returns what the user chose; Cancel when the window cannot be shown.
HighlightOutcome show_highlight_dialog(HINSTANCE module, const HighlightRequest& request);

}  // namespace outside
