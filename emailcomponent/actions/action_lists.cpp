/*
 * Turns the text of a stored button list into a set of identifiers and plans from it which actions
 * a list shows, and how many times. AllowedActions parses and completes the text; its result
 * travels in ListRequest::allowed to PlanActionList, which asks ActionSkipped about an action
 * before matching its type. The functions keep no state between calls, so the caller must fill the
 * request, call state included, before planning.
 */
#include "emailcomponent/actions/action_lists.h"

#include "TolvoEmailComponent.h"

namespace tec::actions {

namespace {

bool is_action_id(unsigned long long n) { return n <= Action_SendFax || n == Action_Hangup; }

bool is_phone_type(long type) { return type == T4ETolvoOut || type == T4ETolvoOutFax; }

}  // namespace

std::set<long> ParseButtonList(std::wstring_view text) {
    std::set<long> ids;
    size_t start = 0;
    // Runs one step past the end so that a last piece without a closing "_" is taken too: "1_2"
    // and "1_2_" both give 1 and 2.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != L'_') continue;
        const std::wstring_view piece = text.substr(start, i - start);
        start = i + 1;
        // Ten digits reach at most 9999999999, so the sum below cannot overflow.
        if (piece.empty() || piece.size() > 10) continue;
        unsigned long long n = 0;
        bool digits = true;
        for (wchar_t c : piece) {
            if (c < L'0' || c > L'9') {
                digits = false;
                break;
            }
            n = n * 10 + static_cast<unsigned>(c - L'0');
        }
        if (digits && is_action_id(n)) ids.insert(static_cast<long>(n));
    }
    return ids;
}

std::set<long> AllowedActions(ListKind kind, std::optional<std::wstring_view> stored) {
    // Without a stored text the set stays empty, and ActionSkipped then lets through just
    // Action_TolvoOut and Action_SendFax for the two button lists. For ListKind::All the set is
    // not consulted.
    if (kind == ListKind::All || !stored) return {};
    std::set<long> ids = ParseButtonList(*stored);
    if (stored->empty()) return ids;
    if (kind == ListKind::DropDown) {
        ids.insert({Action_OpenContact, Action_AddEmailToContact, Action_CreateNewContact});
        if (ids.count(Action_FindTolvoUser)) ids.insert(Action_EditTolvoUser);
    } else if (ids.count(Action_StartCall)) {
        ids.insert(Action_Hangup);
    }
    return ids;
}

bool ActionSkipped(long id, const ListRequest& request) {
    if (id == Action_SMS && !request.sms) return true;
    if (id == Action_StartCall && request.kind == ListKind::QuickLaunch && request.in_call) return true;
    if (id == Action_Hangup && !request.in_call) return true;
    // The phone actions pass whatever the button list says.
    return request.kind != ListKind::All && id != Action_TolvoOut && id != Action_SendFax && !request.allowed.count(id);
}

std::vector<PlannedCopy> PlanActionList(const std::vector<TableEntry>& table, const ListRequest& request) {
    std::vector<PlannedCopy> out;
    long phone_counter = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const TableEntry& action = table[i];
        if (!action.present || ActionSkipped(action.id, request)) continue;
        for (const TypeEntry& entry : request.types) {
            if (action.type != entry.type && entry.type != ActionType_All) continue;
            long phone_index = phone_counter;
            if (is_phone_type(action.type)) {
                if (request.kind == ListKind::QuickLaunch) continue;
                ++phone_counter;
                // A known position wins over the running count: entries at positions 1 and 3 give
                // copies with 1 and 3, while the counter stands at 2 for the actions after them.
                phone_index = entry.phone_position > 0 ? entry.phone_position : phone_counter;
            }
            out.push_back({i + 1, phone_index});
        }
    }
    return out;
}

}  // namespace tec::actions
