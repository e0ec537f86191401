/*
 * Climbs from a process to its parents through one snapshot of the process table, comparing
 * creation times so that a parent id which now belongs to a younger process is not followed.
 */
#include "sim/client/app/process_tree.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>
#include <optional>

#include "kit/win/handle.h"

namespace tolvo {

namespace {

// Counts the starting process too, so at most 63 ancestors are added.
constexpr size_t kDeepestTree = 64;

// Empty when the process cannot be opened or queried. For a parent this ends the chain; for the
// starting process it only drops the age comparison with its parent.
std::optional<ULONGLONG> CreationTime(unsigned long pid) {
    const kit::win::UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return std::nullopt;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return std::nullopt;
    return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

std::vector<unsigned long> ProcessAndAncestors(unsigned long pid) {
    std::vector<unsigned long> chain{pid};
    const kit::win::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return chain;
    std::map<unsigned long, unsigned long> parents;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        parents[entry.th32ProcessID] = entry.th32ParentProcessID;

    std::optional<ULONGLONG> child_created = CreationTime(pid);
    while (chain.size() < kDeepestTree) {
        const auto found = parents.find(chain.back());
        if (found == parents.end() || found->second == 0) break;
        const unsigned long parent = found->second;
        // Reused ids can form a loop in the snapshot; a repeated id would be walked again up to
        // the size limit.
        if (std::find(chain.begin(), chain.end(), parent) != chain.end()) break;
        const std::optional<ULONGLONG> parent_created = CreationTime(parent);
        // A child created at 500 cannot descend from a process created at 700. Equal times pass.
        if (!parent_created || (child_created && *parent_created > *child_created)) break;
        chain.push_back(parent);
        child_created = parent_created;
    }
    return chain;
}

}  // namespace tolvo
