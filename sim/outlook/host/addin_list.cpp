/*
 * Narrows the registered add-ins to those to load at start-up, keeping their order.
 */
#include "sim/outlook/host/addin_list.h"

#include <algorithm>
#include <cwctype>

namespace sim::outlook::host {

namespace {

bool same_prog_id(const std::wstring& a, const std::wstring& b) {
    // The sizes are compared first because std::equal, given only the start of b, would read past
    // a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

}  // namespace

std::vector<RegisteredAddin> addins_to_load(const std::vector<RegisteredAddin>& registered,
                                            const std::vector<std::wstring>& filter) {
    std::vector<RegisteredAddin> chosen;
    for (const RegisteredAddin& addin : registered) {
        // A missing LoadBehavior is an empty optional, which never equals 3, so that add-in is
        // skipped.
        if (addin.load_behavior != kLoadAtStartup) continue;
        if (!filter.empty() && std::none_of(filter.begin(), filter.end(), [&](const std::wstring& wanted) {
                return same_prog_id(wanted, addin.prog_id);
            }))
            continue;
        chosen.push_back(addin);
    }
    return chosen;
}

}  // namespace sim::outlook::host
