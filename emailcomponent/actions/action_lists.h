// Which copies of the action table's actions a list holds: the button lists stored in the
// options ("1_2_3_"), the identifiers they allow, and the plan of a list for a kind and
// the action types of a target. No COM, no windows.
#pragma once

#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace tec::actions {

// The identifiers a stored button list names: the text is cut at every "_"; a piece of 1
// to 10 decimal digits names that identifier when it is one the table knows. Anything else
// (empty pieces, other characters, unknown or too large numbers, repeats) names nothing
// more, so a damaged list gives the sound part of it.
std::set<long> ParseButtonList(std::wstring_view text);

enum class ListKind { All, DropDown, QuickLaunch };

// The identifiers a list of the kind allows, from its stored button list (nothing when
// the list could not be read); completed as the toolbar expects when the text is not
// empty: the drop-down always offers the Outlook-contact actions and Change with Find,
// the quick launch Hang Up with Call.
std::set<long> AllowedActions(ListKind kind, std::optional<std::wstring_view> stored);

// One entry of a target's action types; a phone-number entry names the 1-based position
// of its number in the contact's phone numbers (0 when not known).
struct TypeEntry {
    long type;
    long phone_position = 0;
    bool operator==(const TypeEntry& o) const { return type == o.type && phone_position == o.phone_position; }
};

// An action of the table; one that could not be read is not present.
struct TableEntry {
    long id;
    long type;
    bool present = true;
};

struct ListRequest {
    ListKind kind = ListKind::All;
    std::vector<TypeEntry> types;
    std::set<long> allowed;  // drop-down and quick-launch kinds
    bool sms = false;        // the client takes SMS commands
    bool in_call = false;
};

// Whether the list leaves out an action of the table by its identifier alone (SMS without
// the client's SMS commands, Call in the quick launch during a call, Hang Up when there is
// no call, what the button list does not allow).
bool ActionSkipped(long id, const ListRequest& request);

// One copy of a list: the 1-based position of its action in the table and its PhoneIndex.
struct PlannedCopy {
    size_t order;
    long phone_index;
    bool operator==(const PlannedCopy& o) const { return order == o.order && phone_index == o.phone_index; }
};

// The copies of a list in order. A copy of a phone-number action stands for the number at
// its entry's position (the number its caption shows and a click calls); copies of other
// actions carry the count of phone-number copies made so far.
std::vector<PlannedCopy> PlanActionList(const std::vector<TableEntry>& table, const ListRequest& request);

}  // namespace tec::actions
