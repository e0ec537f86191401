/*
 * Turns a raw command line into settings for a start and takes apart the client URIs such a line
 * can carry. ParseStart has SplitCommandLine cut the line, then sorts the arguments into a
 * StartRequest; ResolveSettings merges that request with the environment and with defaults beside
 * the executable. An unreadable instance name or process id does not stop the reading: it becomes
 * a text in `problems` and the rest still counts. ParseStart stores the text of "/uri:" unchecked,
 * so a bad URI shows up when ParseClientUri is called on it. Nothing is kept between calls.
 */
#include "sim/client/protocol/command_line.h"

#include <cwctype>

#include "sim/client/protocol/client_state.h"
#include "sim/client/protocol/line.h"

namespace tolvo {

namespace {

std::wstring Lower(std::wstring_view text) {
    std::wstring out;
    for (const wchar_t c : text) out += static_cast<wchar_t>(std::towlower(c));
    return out;
}

// The prefix must already be lower case, because only the text is lowered before the comparison.
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Reads a decimal process id from 1 to 4294967295. The limit of ten characters, leading zeros
// included, keeps the 64-bit sum from overflowing, so the range check at the end sees the true
// value: "4294967296" is refused there, while an eleven-digit text never gets that far.
std::optional<unsigned long> ParsePid(std::wstring_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    unsigned long long value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<unsigned long>(value);
}

}  // namespace

// The result has at least one element, even for an empty line, so callers can start at index 1.
// The program name is read apart from the other arguments because backslashes do not escape
// anything in it: a quoted path that ends in a backslash still ends at its quote.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
    std::vector<std::wstring> args;
    size_t i = 0;
    std::wstring program;
    if (i < line.size() && line[i] == L'"') {
        const size_t close = line.find(L'"', i + 1);
        program = line.substr(i + 1, close == std::wstring_view::npos ? std::wstring_view::npos : close - i - 1);
        // Without a closing quote the whole rest of the line is the program name. Text that
        // touches the closing quote still belongs to it: "C:\a b"x y gives C:\a bx and then y.
        i = close == std::wstring_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !IsBlank(line[i])) program += line[i++];
    args.push_back(program);

    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) return args;
        std::wstring arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            if (line[i] == L'\\') {
                size_t backslashes = 0;
                while (i < line.size() && line[i] == L'\\') {
                    ++backslashes;
                    ++i;
                }
                // Backslashes are special only in front of a quote. Three of them and a quote give
                // one backslash and a literal quote; two give one backslash and leave the quote
                // for the next round, where it switches quoting. In C:\dir\file they are copied as
                // they are.
                if (i < line.size() && line[i] == L'"') {
                    arg.append(backslashes / 2, L'\\');
                    if (backslashes % 2) {
                        arg += L'"';
                        ++i;
                    }
                } else {
                    arg.append(backslashes, L'\\');
                }
            } else if (line[i] == L'"') {
                // Inside quotes a doubled quote stands for one and quoting stays on, so "a""b"
                // becomes a"b. Outside quotes the first of the two merely opens, which is how a
                // lone "" yields an empty argument.
                if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
                    arg += L'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
}

// When a switch with a single value is repeated, the last valid one wins, while process ids add
// up.
StartRequest ParseStart(std::wstring_view command_line) {
    StartRequest request;
    const auto args = SplitCommandLine(command_line);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        // Cuts by the length of the name, which fits because the prefix has just matched. It cuts
        // from `arg` and not from `lower`, so paths, URIs and names keep their case.
        const auto value_of = [&](std::wstring_view name) { return arg.substr(name.size()); };
        const std::wstring lower = Lower(arg);
        if (lower == L"/register") {
            request.register_only = true;
        } else if (lower == L"/nosplash") {
            request.no_splash = true;
        } else if (lower == L"/minimized") {
            request.minimized = true;
        } else if (lower == L"/noannounce") {
            request.no_announce = true;
        } else if (StartsWithNoCase(arg, L"/uri:")) {
            request.uri = value_of(L"/uri:");
        } else if (StartsWithNoCase(arg, L"/sendto:")) {
            std::wstring file = value_of(L"/sendto:");
            // An empty value takes the next argument whatever it looks like, even another switch.
            // Moving `i` forward keeps the loop from reading the file name again as an argument of
            // its own.
            if (file.empty() && i + 1 < args.size()) file = args[++i];
            if (file.empty())
                request.problems.push_back(L"/sendto: without a file");
            else
                request.send_to = file;
        } else if (StartsWithNoCase(arg, L"/fixture:")) {
            request.fixture = value_of(L"/fixture:");
        } else if (StartsWithNoCase(arg, L"/instance:")) {
            const std::wstring name = value_of(L"/instance:");
            if (IsValidInstanceName(name))
                request.instance = name;
            else
                request.problems.push_back(L"invalid instance name: " + name);
        } else if (StartsWithNoCase(arg, L"/records:")) {
            request.records = value_of(L"/records:");
        } else if (StartsWithNoCase(arg, L"/peerpid:")) {
            if (const auto pid = ParsePid(value_of(L"/peerpid:")))
                request.peer_pids.push_back(*pid);
            else
                request.problems.push_back(L"invalid process id: " + arg);
        }
    }
    return request;
}

ClientSettings ResolveSettings(const StartRequest& request, const Environment& environment,
                               const std::wstring& exe_folder) {
    ClientSettings settings;
    settings.instance = L"default";
    // The instance is settled first because the default records folder ends in its name. A name
    // from the request was checked by ParseStart, one from the environment is checked here; if
    // that one is invalid, "default" stays and a problem is noted.
    if (request.instance) {
        settings.instance = *request.instance;
    } else if (environment.instance && !environment.instance->empty()) {
        if (IsValidInstanceName(*environment.instance))
            settings.instance = *environment.instance;
        else
            settings.problems.push_back(L"invalid instance name: " + *environment.instance);
    }
    const auto choose = [](const std::optional<std::wstring>& own, const std::optional<std::wstring>& inherited,
                           std::wstring fallback) {
        // An empty value counts as not given, so "/fixture:" with nothing behind it falls through
        // to the environment and then to the default.
        if (own && !own->empty()) return *own;
        if (inherited && !inherited->empty()) return *inherited;
        return fallback;
    };
    settings.fixture = choose(request.fixture, environment.fixture, exe_folder + L"\\tolvo-fixture.ini");
    settings.records = choose(request.records, environment.records, exe_folder + L"\\records\\" + settings.instance);
    // Unlike the other settings, process ids from the switches and from the environment are
    // combined. Duplicates are kept.
    settings.peer_pids = request.peer_pids;
    if (environment.peer_pids) {
        for (const auto& item : SplitHandleList(*environment.peer_pids)) {
            if (const auto pid = ParsePid(item))
                settings.peer_pids.push_back(*pid);
            else
                settings.problems.push_back(L"invalid process id: " + item);
        }
    }
    return settings;
}

bool IsValidInstanceName(std::wstring_view name) {
    if (name.empty() || name.size() > 32) return false;
    // Plain ASCII ranges, independent of the locale. Blanks and path separators fail, so a name
    // stays a single folder name when ResolveSettings appends it to the records path.
    for (const wchar_t c : name) {
        const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                        c == L'-' || c == L'_' || c == L'.';
        if (!ok) return false;
    }
    return true;
}

// "tolvo:alice;bob?call&origin=X" gives the targets alice and bob, the verb CALL and the origin X.
// One invalid target refuses the whole URI.
std::optional<ClientUri> ParseClientUri(std::wstring_view uri) {
    constexpr std::wstring_view scheme = L"tolvo:";
    if (!StartsWithNoCase(uri, scheme)) return std::nullopt;
    uri.remove_prefix(scheme.size());

    ClientUri out;
    const size_t question = uri.find(L'?');
    std::wstring_view targets = uri.substr(0, question);
    // Drops one ";" only: "alice;;" still leaves an empty last target for IsValidHandle to judge.
    if (!targets.empty() && targets.back() == L';') targets.remove_suffix(1);
    size_t start = 0;
    for (;;) {
        const size_t semicolon = targets.find(L';', start);
        // For the last target `semicolon` is npos and the length becomes huge; substr cuts it to
        // what is left.
        const std::wstring_view target = targets.substr(start, semicolon - start);
        if (!IsValidHandle(target)) return std::nullopt;
        out.targets.emplace_back(target);
        if (semicolon == std::wstring_view::npos) break;
        start = semicolon + 1;
    }

    if (question == std::wstring_view::npos) {
        out.verb = L"OPEN";
        return out;
    }
    const std::wstring_view query = uri.substr(question + 1);
    const size_t amp = query.find(L'&');
    const std::wstring verb = Lower(query.substr(0, amp));
    static const wchar_t* const verbs[] = {L"call", L"sms", L"voicemail", L"chat", L"add", L"sendfile", L"userinfo"};
    // A verb outside the list leaves `out.verb` empty, and so does a bare "?"; both make the URI
    // invalid.
    for (const wchar_t* known : verbs) {
        if (verb == known) {
            for (const wchar_t c : verb) out.verb += static_cast<wchar_t>(std::towupper(c));
        }
    }
    if (out.verb.empty()) return std::nullopt;
    // `at` stands on the "&" before a parameter, or is npos when none follows. Parameters other
    // than "origin=" are skipped, the last "origin=" wins, and its value keeps its case.
    for (size_t at = amp; at != std::wstring_view::npos;) {
        const size_t next = query.find(L'&', at + 1);
        const std::wstring_view parameter = query.substr(at + 1, next == std::wstring_view::npos ? next : next - at - 1);
        if (StartsWithNoCase(parameter, L"origin=")) out.origin = parameter.substr(7);
        at = next;
    }
    return out;
}

}  // namespace tolvo
