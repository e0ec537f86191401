// Resource identifiers of the highlight-settings window, shared by the resource script,
// the window code and the tests that answer the window.
#pragma once

#define IDD_HIGHLIGHT_SETTINGS 101
#define IDC_HIGHLIGHT_NUMBERS 1001
#define IDC_COUNTRY_PROMPT 1002
#define IDC_COUNTRIES 1003
