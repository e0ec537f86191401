#include "sim/outlook/model/version_table.h"

#include "sim/outlook/model/value.h"

namespace sim::outlook {
namespace {

struct VersionedMember {
    const wchar_t* type;
    const wchar_t* member;
    long first;  // the first major version that has it
    long last;   // the last one
};

constexpr long kAny = 99;

constexpr VersionedMember kMembers[] = {
    // Outlook 2002: the mail format, instant-messaging addresses, the MAPI session object,
    // and button pictures set as picture objects (before, only PasteFace).
    {L"MailItem", L"BodyFormat", 10, kAny},
    {L"ContactItem", L"IMAddress", 10, kAny},
    {L"NameSpace", L"MAPIOBJECT", 10, kAny},
    {L"CommandBarButton", L"Picture", 10, kAny},
    {L"CommandBarButton", L"Mask", 10, kAny},
    // Outlook 2003: the sender's address read directly.
    {L"MailItem", L"SenderEmailAddress", 11, kAny},
};

}  // namespace

bool version_offers_member(long major, std::wstring_view type, std::wstring_view member) {
    for (const VersionedMember& m : kMembers)
        if (equal_no_case(type, m.type) && equal_no_case(member, m.member)) return major >= m.first && major <= m.last;
    return true;
}

bool version_offers_events(long major, std::wstring_view interface_name) {
    if (equal_no_case(interface_name, L"ApplicationEvents_11")) return major >= 11;
    const std::wstring_view suffix = L"_10";
    if (interface_name.size() > suffix.size() && interface_name.substr(interface_name.size() - suffix.size()) == suffix)
        return major >= 10;
    return true;
}

}  // namespace sim::outlook
