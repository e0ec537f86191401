#include "sim/outlook/host/host_options.h"

#include "sim/outlook/host/protocol/control_protocol.h"

namespace sim::outlook::host {

namespace {

// Splits "--name=value"; a bare "--name" has no value.
std::pair<std::wstring, std::optional<std::wstring>> split_option(const std::wstring& arg) {
    size_t eq = arg.find(L'=');
    if (eq == std::wstring::npos) return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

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

}  // namespace

std::wstring HostOptions::version_text() const {
    switch (major_version) {
    case 9: return L"9.0.0.2711";
    case 10: return L"10.0.0.4024";
    case 11: return L"11.0.0.8312";
    default: return L"12.0.0.6423";
    }
}

std::variant<HostOptions, std::wstring> parse_host_options(const std::vector<std::wstring>& args) {
    HostOptions options;
    for (const std::wstring& arg : args) {
        auto [name, value] = split_option(arg);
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
            if (options.addin_filter.empty()) return L"--addins needs at least one ProgID";
        } else if (name == L"--driver" && value) {
            auto window = protocol::parse_number(*value);
            if (!window || *window <= 0) return L"--driver needs a window handle: " + *value;
            options.driver_window = static_cast<std::uintptr_t>(*window);
        } else {
            return L"unknown argument: " + arg;
        }
    }
    return options;
}

}  // namespace sim::outlook::host
