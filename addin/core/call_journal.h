// modJournal: a call recorded as an Outlook journal entry of type "Tolvo Phone Call",
// linked to the caller's Outlook contact, with its timer running, shown for the user to
// complete and save.
//
// Outlook's user-interface thread only.
#pragma once

#include <string>

#include "shared/runtime/late_object.h"

namespace modJournal {

constexpr wchar_t kCallEntryType[] = L"Tolvo Phone Call";

// contact: an Outlook ContactItem or nothing; unused: not used; the contact is linked
// only when link_text is empty (both callers pass empty texts).
void subLogCall(const shared::LateObject& contact, const std::wstring& unused, const std::wstring& link_text);

}  // namespace modJournal

namespace addin {

// Lets the thread's pending window messages be processed (VB's DoEvents).
void do_events();

}  // namespace addin
