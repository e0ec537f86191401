// Field access, sorting and clean-ups over model objects, as the controls' columns,
// templates, filters and sorting use them.
//
// Pure logic: no COM, no windows.
#pragma once

#include <string>
#include <vector>

#include "contactsx/model/model_objects.h"

namespace TCX {

// "$USERNAME": the first non-empty of "DISPLAYNAME", "FULLNAME", "HANDLE"; any other name
// the property's value (empty when absent, so "$STATUS" reads empty). The text belongs to
// the user (or is a shared empty text).
const std::wstring& FieldValue(const Obj::CUser& user, const std::wstring& field);

// The empty key compares display states, "$STATUS" online against not online, "$USERNAME"
// the negated case-insensitive names, any other key the case-insensitive values.
int CompareByField(const std::wstring& key, const Obj::CUser& a, const Obj::CUser& b);
// The first non-zero CompareByField over the keys, else 0.
int CompareByFields(const std::vector<std::wstring>& keys, const Obj::CUser& a, const Obj::CUser& b);

// Removes every "(", ")" and "-"; everything else stays.
void CleanPhoneNumber(std::wstring& number);

// "ENABLE_MULTIPLE_CONTACTS" is "TRUE".
bool IsForMultipleContacts(const Obj::CCustomMenuItem& item);

}  // namespace TCX
