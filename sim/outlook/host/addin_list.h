// Which of the registered COM add-ins the host loads, and in which order.
//
// Office's convention: every subkey of HKCU "Software\Microsoft\Office\Outlook\Addins" is
// named by an add-in's ProgID; its REG_DWORD "LoadBehavior" 3 means "load at start-up".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::outlook::host {

inline constexpr wchar_t kAddinsKey[] = L"Software\\Microsoft\\Office\\Outlook\\Addins";
inline constexpr std::uint32_t kLoadAtStartup = 3;

struct RegisteredAddin {
    std::wstring prog_id;
    std::optional<std::uint32_t> load_behavior;  // none when the value is missing or not a DWORD
    std::wstring friendly_name;
    std::wstring description;
};

// The add-ins to load at start-up, in registry order: LoadBehavior 3, and when `filter` is
// not empty only the ProgIDs it names (letter case ignored, as COM does).
std::vector<RegisteredAddin> addins_to_load(const std::vector<RegisteredAddin>& registered,
                                            const std::vector<std::wstring>& filter);

}  // namespace sim::outlook::host
