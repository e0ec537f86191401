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
