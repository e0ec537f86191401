/*
 * Chooses the combo's sort fields and orders contacts by them: ComboSortKeys builds keys in the
 * form SortContacts takes, and CompareComboContacts makes the same choice between status and
 * column for one pair.
 */
#include "contactsx/controls/combo_rules.h"

#include <algorithm>

#include "contactsx/model/user_fields.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

const wchar_t kComboColumns[] = L"[$USERNAME][HANDLE][FULLNAME][DISPLAYNAME][COUNTRY][CITY]";

std::vector<std::wstring> ComboSortKeys(short sort_by, short sort_style, const std::vector<std::wstring>& fields) {
    // The sign is tested before the cast, so -1 is refused and never becomes a huge index.
    if (sort_by < 0 || static_cast<size_t>(sort_by) >= fields.size()) return {};
    return {sort_style != 0 ? Words::STATUS_FIELD : fields[static_cast<size_t>(sort_by)], Words::USERNAME_FIELD};
}

void SortContacts(std::vector<Obj::UserRef>& users, const std::vector<std::wstring>& keys) {
    std::stable_sort(users.begin(), users.end(), [&keys](const Obj::UserRef& a, const Obj::UserRef& b) {
        // Equal contacts must give false, since stable_sort needs a strict order.
        return CompareByFields(keys, *a, *b) > 0;
    });
}

int CompareComboContacts(const Obj::CUser* a, const Obj::CUser* b, int column, short sort_style,
                         const std::vector<std::wstring>& fields) {
    if (column < 0 || static_cast<size_t>(column) >= fields.size()) return 0;
    // Two missing contacts also give -1.
    if (!a) return -1;
    if (!b) return 1;
    const int order = CompareByField(sort_style != 0 ? Words::STATUS_FIELD : fields[static_cast<size_t>(column)], *a, *b);
    return order ? order : CompareByField(Words::USERNAME_FIELD, *a, *b);
}

bool IsMaxRowsInRange(short value) { return static_cast<unsigned short>(value) <= 10000; }

// Eight rows of 16 with a client height of 21 give 128 + 21 + 2 = 151.
int ComboWindowHeight(int rows, int item_height, int client_height) { return rows * item_height + client_height + 2; }

}  // namespace TCX
