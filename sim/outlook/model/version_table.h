// What each Outlook version offers of the object model: members that came with a later
// version (or went with one) are absent from the others, so a caller that uses them on the
// wrong version fails as it would on that Outlook. Plain C++.
#pragma once

#include <string_view>

namespace sim::outlook {

// Whether Outlook of major version `major` (9 for Outlook 2000 to 12 for Outlook 2007) has
// `member` on objects of type `type` ("MailItem", "NameSpace", "CommandBarButton"...).
// Letter case does not matter; a member the table does not name is in every version.
bool version_offers_member(long major, std::wstring_view type, std::wstring_view member);

// Whether that version raises events through the outgoing interface of this name: the
// "_10" interfaces came with Outlook 2002, ApplicationEvents_11 with Outlook 2003.
bool version_offers_events(long major, std::wstring_view interface_name);

}  // namespace sim::outlook
