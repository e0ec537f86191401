// The combo control's rules around its contacts: the sort keys of SortBy and SortStyle, the
// sort itself, the comparison the widgets ask for, and the MaxRows checks.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>
#include <vector>

#include "contactsx/model/model_objects.h"

namespace TCX {

// The combo's display template: the status column, then six named columns.
extern const wchar_t kComboColumns[];

// The two keys of a sort: "$STATUS" when SortStyle is not 0, else the SortBy column's field;
// then "$USERNAME". Empty when SortBy is outside the columns.
std::vector<std::wstring> ComboSortKeys(short sort_by, short sort_style, const std::vector<std::wstring>& fields);

// A contact stands before another when CompareByFields over the keys is above 0; contacts
// that compare equal keep their order.
void SortContacts(std::vector<Obj::UserRef>& users, const std::vector<std::wstring>& keys);

// The order of two contacts for a column (either may be missing: the first missing gives -1,
// the second 1): "$STATUS" when SortStyle is not 0, else the column's field, then
// "$USERNAME"; 0 for a column outside the fields.
int CompareComboContacts(const Obj::CUser* a, const Obj::CUser* b, int column, short sort_style,
                         const std::vector<std::wstring>& fields);

// MaxRows values above 10000, read as an unsigned 16-bit number (so every negative one), are
// never taken.
bool IsMaxRowsInRange(short value);
// The combo window's height for a dropped list of `rows` items.
int ComboWindowHeight(int rows, int item_height, int client_height);

}  // namespace TCX
