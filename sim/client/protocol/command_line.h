// The client's command line: splitting it into arguments, its switches, and the client
// URIs that "/uri:" carries.
//
// Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvo {

// Arguments as the C runtime splits them: the program name up to the next blank or, when
// it starts with a double quote, to the closing one; then blank- or tab-separated words in
// which double quotes group, 2n backslashes before a quote give n backslashes, 2n+1 give n
// and a literal quote, and "" inside quotes is a literal quote.
std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

struct StartRequest {
    bool register_only = false;  // "/register"
    bool no_splash = false;      // "/nosplash"
    bool minimized = false;      // "/minimized"
    bool no_announce = false;    // "/noannounce"
    std::optional<std::wstring> uri;       // "/uri:<URI>"
    std::optional<std::wstring> send_to;   // "/sendto:" and the next argument (or the rest)
    std::optional<std::wstring> fixture;   // "/fixture:<path>"
    std::optional<std::wstring> instance;  // "/instance:<name>"
    std::optional<std::wstring> records;   // "/records:<folder>"
    std::vector<unsigned long> peer_pids;  // "/peerpid:<pid>", repeatable
    std::vector<std::wstring> problems;    // switches that could not be read
};

// Switch names are compared without case and looked for in every argument after the first,
// so a program path with blanks that was not quoted does not hide them. Other arguments
// are ignored.
StartRequest ParseStart(std::wstring_view command_line);

// Where a start takes its instance, fixture, records folder and peer filter from: its
// switches, else the environment (TOLVO_SIM_*), else the defaults beside the executable.
struct Environment {
    std::optional<std::wstring> instance, fixture, records, peer_pids;
};
struct ClientSettings {
    std::wstring instance;
    std::wstring fixture;
    std::wstring records;
    std::vector<unsigned long> peer_pids;
    std::vector<std::wstring> problems;
};
ClientSettings ResolveSettings(const StartRequest& request, const Environment& environment,
                               const std::wstring& exe_folder);

// An instance name: 1 to 32 letters, digits, "-", "_" or ".".
bool IsValidInstanceName(std::wstring_view name);

// A client URI: "tolvo:" (any case), targets separated by ";" (a trailing ";" allowed), and
// an optional query of a verb and "&"-separated parameters.
struct ClientUri {
    std::wstring verb;                  // CALL, SMS, VOICEMAIL, CHAT, ADD, SENDFILE, USERINFO or OPEN
    std::vector<std::wstring> targets;  // handles or "+" numbers
    std::optional<std::wstring> origin;  // the "origin=" parameter, when given (may be empty)
};
std::optional<ClientUri> ParseClientUri(std::wstring_view uri);

}  // namespace tolvo
