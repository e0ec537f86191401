#include "contactsx/link/notification_rules.h"

#include <algorithm>

#include "contactsx/link/line_grammar.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

namespace W = Words;

Obj::UserRef ParseProfileItem(const std::wstring& item) {
    static const std::wstring* const fields[] = {&W::HANDLE,       &W::FULLNAME,     &W::PHONE_HOME,
                                                 &W::PHONE_OFFICE, &W::PHONE_MOBILE, &W::ONLINESTATUS,
                                                 &W::DISPLAYNAME,  &W::CAN_LEAVE_VM};
    auto user = MakeRef<Obj::CUser>();
    const auto values = SplitAt(item, L';');
    const size_t count = std::min(values.size(), std::size(fields));
    for (size_t i = 0; i < count; ++i) user->Set(*fields[i], values[i]);
    user->Set(W::ISBLOCKED, W::FALSE_WORD);
    user->Set(W::BUDDYSTATUS, L"3");
    user->Set(W::IS_CF_ACTIVE, W::FALSE_WORD);
    return user;
}

std::vector<Obj::UserRef> ParseProfileList(const std::wstring& rest) {
    std::vector<Obj::UserRef> users;
    if (rest.empty()) return users;
    size_t start = 0;
    users.reserve(static_cast<size_t>(std::count(rest.begin(), rest.end(), L',')) + 1);
    for (;;) {
        const size_t at = rest.find(L',', start);
        users.push_back(ParseProfileItem(rest.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start)));
        if (at == std::wstring::npos) return users;
        start = at + 1;
    }
}

namespace {

bool IsOneOf(const std::wstring& value, std::initializer_list<const std::wstring*> accepted) {
    for (const auto* word : accepted)
        if (value == *word) return true;
    return false;
}

bool AcceptsValue(const std::wstring& property, const std::wstring& value) {
    if (property == W::ISBLOCKED || property == W::IS_CF_ACTIVE || property == W::ISAUTHORIZED)
        return IsOneOf(value, {&W::TRUE_WORD, &W::FALSE_WORD});
    if (property == W::ONLINESTATUS)
        return IsOneOf(value, {&W::UNKNOWN, &W::OFFLINE, &W::ONLINE, &W::AWAY, &W::NA, &W::DND, &W::TOLVOOUT,
                               &W::INVISIBLE});
    if (property == W::BUDDYSTATUS) return value == L"0" || value == L"1" || value == L"2" || value == L"3";
    return true;
}

}  // namespace

UserNotification ClassifyUserNotification(const std::vector<std::wstring>& words) {
    UserNotification result;
    const bool place = words.size() >= 2 && (words[1] == W::COUNTRY || words[1] == W::CITY);
    if (words.size() == 3) {
        if (AcceptsValue(words[1], words[2])) result = {UserNotification::Property, words[0], words[1], words[2]};
    } else if (words.size() == 4 && place) {
        result = {UserNotification::Property, words[0], words[1], words[2] + L" " + words[3]};
    } else if (!place && (words.size() == 2 || words.size() >= 4)) {
        result.kind = UserNotification::Changed;
    }
    return result;
}

}  // namespace TCX
