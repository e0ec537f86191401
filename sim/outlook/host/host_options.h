// The simulated Outlook's start-up settings, read from its command line.
//
//   outlook-sim.exe [--version=9|10|11|12] [--fixture=<file>] [--addins=<ProgID>[;<ProgID>...]]
//                   [--no-explorer] [--driver=<window>] [--ready-event=<handle>]
//
// --version    the Outlook version the host acts as (default 11); 12 offers custom task
//              panes to the add-ins.
// --fixture    the store fixture to load instead of the default one.
// --addins     load only these of the registered add-ins (default: every one).
// --no-explorer start without an explorer window.
// --driver     a window (decimal or 0x-hexadecimal handle) told over WM_COPYDATA when
//              the host is up, with the handle of its control window.
// --editor     what mail inspectors edit with: word, html, rtf or plain (EditorType 4, 2,
//              3, 1; default html).
// --body-format  the format of new mails: html, rtf or plain (BodyFormat 2, 3, 1; default html).
// --window-state the windows' state: normal, maximized or minimized (default normal).
// --profile    the MAPI profile's name (default "Outlook").
// --user       the session's user: "Name <address>" (default "Test User <test.user@example.com>").
// --locale     the locale whose short dates Find and Restrict read ("de-DE"; default the
//              user's own).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sim::outlook::host {

struct HostOptions {
    int major_version = 11;
    std::optional<std::wstring> fixture;
    std::vector<std::wstring> addin_filter;
    bool open_explorer = true;
    std::uintptr_t driver_window = 0;
    long editor_type = 2;
    long body_format = 2;
    long window_state = 2;  // OlWindowState: 0 maximized, 1 minimized, 2 normal
    std::wstring profile = L"Outlook";
    std::wstring user_name = L"Test User";
    std::wstring user_address = L"test.user@example.com";
    std::wstring locale;  // empty: the user's default locale

    // Application.Version as the real build of that major version reports it.
    std::wstring version_text() const;
    // Outlook 2007 and later hand their add-ins a custom task-pane factory.
    bool offers_task_panes() const { return major_version >= 12; }
    // Outlook 2007 and later have no Office Assistant.
    bool has_assistant() const { return major_version < 12; }
};

// The options, or the text of what is wrong with the arguments.
std::variant<HostOptions, std::wstring> parse_host_options(const std::vector<std::wstring>& args);

}  // namespace sim::outlook::host
