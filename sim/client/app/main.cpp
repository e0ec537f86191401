// tolvo.exe, the simulated Tolvo client (PROTOCOL.md in the folder above describes it).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <variant>

#include "sim/client/app/client_window.h"
#include "sim/client/app/records.h"
#include "sim/client/app/registration.h"
#include "sim/client/app/single_instance.h"
#include "sim/client/protocol/command_line.h"
#include "sim/client/protocol/fixture.h"
#include "sim/client/protocol/transport_names.h"
#include "sim/client/protocol/utf8.h"

namespace {

// Results of this process's own start; a later instance returns what HandOver gives instead.
enum ExitCode { kExitOk = 0, kExitRegistryFailed = 1, kExitBadFixture = 2, kExitNoWindow = 4 };

std::wstring ExePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // When the path doesn't fit, the call returns the full buffer size, so only a smaller
        // length is complete. The buffer then doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::optional<std::wstring> Variable(const wchar_t* name) {
    // This size counts the terminator; the second call returns the length without it, which trims
    // the string. A variable that is set but empty gives an empty string, not nullopt.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (!size) return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

void Complain(const std::wstring& text) {
    // The stream is narrow, so the text is written as UTF-8.
    std::fprintf(stderr, "tolvo: %s\n", tolvo::EncodeUtf8(text).c_str());
    std::fflush(stderr);
}

// Gives either the parsed state or a message ready to print. A parse error reads like a compiler
// message, for example path(12): text.
std::variant<tolvo::ClientState, std::wstring> LoadFixture(const std::wstring& path) {
    // Binary mode keeps the bytes unchanged for the UTF-8 check.
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file) return L"cannot open the fixture " + path;
    std::stringstream bytes;
    bytes << file.rdbuf();
    const auto text = tolvo::DecodeUtf8(bytes.str());
    if (!text) return L"the fixture is not UTF-8: " + path;
    auto parsed = tolvo::ParseFixture(*text);
    if (const auto* error = std::get_if<tolvo::FixtureError>(&parsed))
        return path + L"(" + std::to_wstring(error->line) + L"): " + error->message;
    return std::get<tolvo::ClientState>(std::move(parsed));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring command_line = GetCommandLineW();
    const std::wstring exe_path = ExePath();
    const std::wstring exe_folder = exe_path.substr(0, exe_path.find_last_of(L'\\'));
    const tolvo::StartRequest request = tolvo::ParseStart(command_line);
    const tolvo::Environment environment{Variable(tolvo::kInstanceVariable), Variable(tolvo::kFixtureVariable),
                                         Variable(tolvo::kRecordsVariable), Variable(tolvo::kPeerPidsVariable)};
    const tolvo::ClientSettings settings = tolvo::ResolveSettings(request, environment, exe_folder);
    // Problems in the settings are reported but don't stop the start.
    for (const auto& problem : settings.problems) Complain(problem);

    // Comes before registration and the instance lock, so a bad fixture ends the process before
    // either is touched. Registration also needs the language from it.
    auto loaded = LoadFixture(settings.fixture);
    if (const auto* error = std::get_if<std::wstring>(&loaded)) {
        Complain(*error);
        return kExitBadFixture;
    }
    auto& state = std::get<tolvo::ClientState>(loaded);

    // Handled before the lock is taken, so registering doesn't depend on whether a client is
    // already running.
    if (request.register_only) {
        std::wstring error;
        if (tolvo::RegisterClient(exe_path, state.language, error)) return kExitOk;
        Complain(error);
        return kExitRegistryFailed;
    }

    const tolvo::InstanceLock lock(settings.instance);
    // A later instance passes its command line on and ends without creating an engine or a window.
    if (!lock.first()) return lock.HandOver(command_line);

    // Has to come before the next line, which moves the state into the engine.
    tolvo::WriteLastLanguage(state.language);
    tolvo::ClientEngine engine(std::move(state));
    // Added before the window exists, since from then on a peer's discovery is checked against the
    // engine's processes.
    for (const unsigned long pid : settings.peer_pids) engine.AddPeerProcess(pid);
    const tolvo::RecordsFolder records(settings.records);
    // Declared after the engine and the records, so it is destroyed before the objects it refers
    // to.
    tolvo::ClientWindow window(engine, records, settings.instance);
    if (!window.Create()) {
        Complain(L"cannot create the client window");
        return kExitNoWindow;
    }
    // Set only after both windows exist.
    lock.SetReady();
    // The start is applied before the announcements, so its messages are queued ahead of them; the
    // loop below sends both.
    window.Apply(engine.OnStart(command_line, true));
    if (!request.no_announce) window.Announce();

    MSG msg;
    // GetMessageW gives 0 for the quit message and -1 for an error; the comparison ends the loop
    // on either.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return kExitOk;
}
