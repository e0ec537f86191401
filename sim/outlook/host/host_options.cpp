/*
 * Turns command-line arguments into a HostOptions, or into one error text. Arguments are read from
 * left to right: each is cut into name and value, matched by name and by whether it has a value,
 * and converted to the field it sets. The first argument that fails ends the parse, so the caller
 * gets a full set of options or a message and no half-filled result. Options that are not given
 * keep the defaults of the struct, and a repeated option overwrites the earlier one.
 */
#include "sim/outlook/host/host_options.h"

#include <initializer_list>
#include <utility>

#include "sim/outlook/host/protocol/control_protocol.h"

namespace sim::outlook::host {

namespace {

// Splits "--name=value"; a bare "--name" has no value.
std::pair<std::wstring, std::optional<std::wstring>> split_option(const std::wstring& arg) {
    // Only the first '=' separates, so a value may hold more of them: "--profile=a=b" gives the
    // value "a=b". "--profile=" gives an empty value, which is not the same as no value.
    size_t eq = arg.find(L'=');
    if (eq == std::wstring::npos) return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

// Empty pieces are dropped: "a;;b;" gives "a" and "b", while "" and ";" give an empty list.
std::vector<std::wstring> split_list(const std::wstring& text) {
    std::vector<std::wstring> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The number a word stands for, from a table of (word, number).
std::optional<long> word_number(const std::wstring& word, std::initializer_list<std::pair<const wchar_t*, long>> table) {
    for (const auto& [name, number] : table)
        if (word == name) return number;
    return std::nullopt;
}

}  // namespace

std::wstring HostOptions::version_text() const {
    switch (major_version) {
    case 9: return L"9.0.0.2711";
    case 10: return L"10.0.0.4024";
    case 11: return L"11.0.0.8312";
    // The parser lets only 9 to 12 through, so for parsed options this case means 12.
    default: return L"12.0.0.6423";
    }
}

std::variant<HostOptions, std::wstring> parse_host_options(const std::vector<std::wstring>& args) {
    HostOptions options;
    for (const std::wstring& arg : args) {
        auto [name, value] = split_option(arg);
        // Whether a value is present is part of each match, so "--no-explorer=1" and a bare
        // "--version" fall through to the unknown-argument error.
        if (name == L"--no-explorer" && !value) {
            options.open_explorer = false;
        } else if (name == L"--version" && value) {
            auto major = protocol::parse_number(*value);
            if (!major || *major < 9 || *major > 12) return L"--version must be 9, 10, 11 or 12: " + *value;
            options.major_version = static_cast<int>(*major);
        } else if (name == L"--fixture" && value && !value->empty()) {
            options.fixture = *value;
        } else if (name == L"--addins" && value) {
            options.addin_filter = split_list(*value);
            // An empty filter is the default and stands for every add-in, so a list without names
            // is refused instead of widening the choice.
            if (options.addin_filter.empty()) return L"--addins needs at least one ProgID";
        } else if (name == L"--driver" && value) {
            auto window = protocol::parse_number(*value);
            if (!window || *window <= 0) return L"--driver needs a window handle: " + *value;
            options.driver_window = static_cast<std::uintptr_t>(*window);
        } else if (name == L"--editor" && value) {
            // Words are compared exactly, letter case included: "html" gives 2, "HTML" is an
            // error.
            auto type = word_number(*value, {{L"plain", 1}, {L"html", 2}, {L"rtf", 3}, {L"word", 4}});
            if (!type) return L"--editor must be word, html, rtf or plain: " + *value;
            options.editor_type = *type;
        } else if (name == L"--body-format" && value) {
            auto format = word_number(*value, {{L"plain", 1}, {L"html", 2}, {L"rtf", 3}});
            if (!format) return L"--body-format must be html, rtf or plain: " + *value;
            options.body_format = *format;
        } else if (name == L"--window-state" && value) {
            auto state = word_number(*value, {{L"maximized", 0}, {L"minimized", 1}, {L"normal", 2}});
            if (!state) return L"--window-state must be normal, maximized or minimized: " + *value;
            options.window_state = *state;
        } else if (name == L"--locale" && value && !value->empty()) {
            options.locale = *value;
        } else if (name == L"--profile" && value && !value->empty()) {
            options.profile = *value;
        } else if (name == L"--user" && value) {
            const size_t open = value->find(L'<');
            const size_t close = value->rfind(L'>');
            // At least one character must stand between the first '<' and the last '>'. "A <b>"
            // has open 2 and close 4, which just passes and gives the address "b"; "A <>" has
            // close 3 and is refused.
            if (open == std::wstring::npos || close == std::wstring::npos || close < open + 2)
                return L"--user must be \"Name <address>\": " + *value;
            std::wstring user = value->substr(0, open);
            while (!user.empty() && user.back() == L' ') user.pop_back();
            if (user.empty()) return L"--user needs a name: " + *value;
            options.user_name = user;
            options.user_address = value->substr(open + 1, close - open - 1);
        } else {
            return L"unknown argument: " + arg;
        }
    }
    return options;
}

}  // namespace sim::outlook::host
