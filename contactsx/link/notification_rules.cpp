/*
 * Turns the text of the client's notifications into values the session can act on. For the contact
 * list, ParseProfileList finds the bounds of each item and ParseItem builds a user from it,
 * without copying the item out first. For USER lines, ClassifyUserNotification decides from the
 * word count, the property and its accepted values whether there is a property to set, a general
 * change or nothing.
 */
#include "contactsx/link/notification_rules.h"

#include <algorithm>

#include "contactsx/link/line_grammar.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

namespace W = Words;

namespace {

// The item rest[begin, end), fields split at ";".
Obj::UserRef ParseItem(const std::wstring& rest, size_t begin, size_t end) {
    // The order is that of the fields in the item, so it must not be rearranged.
    static const std::wstring* const fields[] = {&W::HANDLE,       &W::FULLNAME,     &W::PHONE_HOME,
                                                 &W::PHONE_OFFICE, &W::PHONE_MOBILE, &W::ONLINESTATUS,
                                                 &W::DISPLAYNAME,  &W::CAN_LEAVE_VM};
    auto user = MakeRef<Obj::CUser>();
    user->Reserve(std::size(fields) + 3);
    for (size_t field = 0, start = begin; field < std::size(fields); ++field) {
        size_t stop = rest.find(L';', start);
        // The search runs on the whole list and can hit a ";" of a later item. In "a;b,c;d" the
        // first item ends at 3, but the search from 2 finds 5, so it is cut back to 3.
        if (stop == std::wstring::npos || stop > end) stop = end;
        user->Set(*fields[field], rest.substr(start, stop - start));
        if (stop == end) break;
        start = stop + 1;
    }
    user->Set(W::ISBLOCKED, W::FALSE_WORD);
    user->Set(W::BUDDYSTATUS, L"3");
    user->Set(W::IS_CF_ACTIVE, W::FALSE_WORD);
    return user;
}

}  // namespace

Obj::UserRef ParseProfileItem(const std::wstring& item) { return ParseItem(item, 0, item.size()); }

std::vector<Obj::UserRef> ParseProfileList(const std::wstring& rest) {
    std::vector<Obj::UserRef> users;
    if (rest.empty()) return users;
    users.reserve(static_cast<size_t>(std::count(rest.begin(), rest.end(), L',')) + 1);
    for (size_t start = 0;;) {
        size_t at = rest.find(L',', start);
        // The last item runs to the end of the text; a comma at the very end therefore adds one
        // more user with an empty HANDLE.
        if (at == std::wstring::npos) at = rest.size();
        users.push_back(ParseItem(rest, start, at));
        if (at == rest.size()) return users;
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
    // Other properties, such as names, take free text.
    return true;
}

}  // namespace

UserNotification ClassifyUserNotification(const std::vector<std::wstring>& words) {
    UserNotification result;
    // A place name may consist of two words, so these two properties get a rule of their own.
    const bool place = words.size() >= 2 && (words[1] == W::COUNTRY || words[1] == W::CITY);
    if (words.size() == 3) {
        // A value outside the accepted set leaves the result Ignored.
        if (AcceptsValue(words[1], words[2])) result = {UserNotification::Property, words[0], words[1], words[2]};
    } else if (words.size() == 4 && place) {
        // "bob CITY New York" gives the value "New York".
        result = {UserNotification::Property, words[0], words[1], words[2] + L" " + words[3]};
    } else if (!place && (words.size() == 2 || words.size() >= 4)) {
        // The handle and property stay empty here. A place with two words, or with five or more,
        // does not get this far and is ignored.
        result.kind = UserNotification::Changed;
    }
    return result;
}

}  // namespace TCX
