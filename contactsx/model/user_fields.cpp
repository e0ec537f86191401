/*
 * Resolves field names against a user's properties and builds a sign-only ordering on top. The
 * multi-key comparison asks the single-key one key by key and stops at the first difference. Text
 * keys read their values through the field lookup, while the empty key and the status key go
 * through the display state.
 */
#include "contactsx/model/user_fields.h"

#include <algorithm>
#include <cwchar>

#include "contactsx/model/user_status.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

namespace W = Words;

namespace {

// Reduces an int to -1, 0 or 1, so a caller can negate the result without overflow.
int Sign(int value) { return (value > 0) - (value < 0); }

int CompareNoCase(const std::wstring& a, const std::wstring& b) { return Sign(_wcsicmp(a.c_str(), b.c_str())); }

// TOLVOME (10) and offline with call forwarding (11) therefore compare as not online.
bool CountsAsOnline(int state) { return state >= 5 && state <= 9; }

}  // namespace

const std::wstring& FieldValue(const Obj::CUser& user, const std::wstring& field) {
    if (field == W::USERNAME_FIELD) {
        for (const auto* name : {&W::DISPLAYNAME, &W::FULLNAME}) {
            const auto& value = user.GetOrEmpty(*name);
            if (!value.empty()) return value;
        }
        return user.GetOrEmpty(W::HANDLE);
    }
    return user.GetOrEmpty(field);
}

int CompareByField(const std::wstring& key, const Obj::CUser& a, const Obj::CUser& b) {
    if (key.empty()) {
        const int sa = DisplayState(a), sb = DisplayState(b);
        return (sa > sb) - (sa < sb);
    }
    if (key == W::STATUS_FIELD) {
        const bool oa = CountsAsOnline(DisplayState(a)), ob = CountsAsOnline(DisplayState(b));
        return oa == ob ? 0 : (oa ? 1 : -1);
    }
    // For the names "anna" and "Bert" this gives 1, where a plain text field gives -1.
    if (key == W::USERNAME_FIELD) return -CompareNoCase(FieldValue(a, key), FieldValue(b, key));
    return CompareNoCase(FieldValue(a, key), FieldValue(b, key));
}

int CompareByFields(const std::vector<std::wstring>& keys, const Obj::CUser& a, const Obj::CUser& b) {
    for (const auto& key : keys)
        if (const int result = CompareByField(key, a, b)) return result;
    return 0;
}

void CleanPhoneNumber(std::wstring& number) {
    // remove_if moves the kept characters forward and erase drops the leftover tail: "(02) 55-1"
    // becomes "02 551".
    number.erase(std::remove_if(number.begin(), number.end(),
                                [](wchar_t c) { return c == L'(' || c == L')' || c == L'-'; }),
                 number.end());
}

bool IsForMultipleContacts(const Obj::CCustomMenuItem& item) {
    return item.GetOrEmpty(W::ENABLE_MULTIPLE_CONTACTS) == W::TRUE_WORD;
}

}  // namespace TCX
