// The decisions of the action buttons and their menus that need no Office or e-mail
// component objects: captions and tooltips as shown, the padding of the contact
// drop-down's caption, which actions a menu keeps, which action a click runs and whether
// it gathers contacts first, the group starts of the quick-launch row, and the file name
// an attachment entry may carry. Action IDs and types are the e-mail component's values.
//
// Plain functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace addin::toolbars {

// The extra data of a call button that stands for hanging up.
inline constexpr wchar_t kInCall[] = L"IN_CALL";
// The caption of the contact drop-down while it names nobody.
inline constexpr wchar_t kDropDownTitle[] = L"Tolvo Toolbar for Outlook";
// Longest tooltip of an action button and longest caption of a menu entry, before "...".
inline constexpr std::size_t kTooltipLimit = 150;
inline constexpr std::size_t kMenuCaptionLimit = 50;
// Entries of the fixed menus.
inline constexpr int kRecipientMenus = 10;
inline constexpr int kPhoneNumberButtons = 7;
inline constexpr int kShownPhoneNumbers = 6;
inline constexpr int kAttachmentButtons = 50;
inline constexpr int kBodyButtons = 20;

// The text itself when it has at most `limit` characters, else its first `limit`
// characters followed by "...".
std::wstring cut_with_dots(const std::wstring& text, std::size_t limit);
// A menu entry's caption from its action's caption: every "%s" becomes "Outlook".
std::wstring entry_caption(const std::wstring& action_caption);
// The contact drop-down's caption: short names get trailing blanks (5 for every 225
// twips of 2250 that 80 twips a character leave free), so that they take about the room
// of long ones.
std::wstring padded_dropdown_caption(const std::wstring& text);
// The caption of the drop-down when nothing valid is selected.
std::wstring idle_dropdown_caption();
// A recipient sub-menu's caption: the name, or "<prefix>: <name>".
std::wstring recipient_caption(const std::wstring& name, const std::wstring& prefix);

// An action the default-action button may repeat (call, chat, messages, files, faxes...).
bool is_default_candidate(long action_id);
// The action types a click runs for one contact (0 to 14 but 3, 6 and 9); all others
// run for a collection.
bool is_single_contact_type(long action_type);
// The call-out types of a contact's numbers (T4ETolvoOut, T4ETolvoOutFax).
bool is_call_out_type(long action_type);
// A click with nothing bound gathers the explorer selection first for multi-contact
// actions, invitations, chats and calls.
bool gathers_from_selection(long action_type, long action_id);
// The action a click runs: the hang-up while the button stands for it.
long effective_action_id(long action_id, const std::wstring& extra_data);
// The language key of the message for a gathering the action refuses.
const wchar_t* not_enough_key(long action_id);

// The single-contact menus leave out the multi-contact and call-out actions.
bool single_menu_skips(long action_id);
// The multi-contact menu keeps conference call, multichat and send message.
bool multi_menu_keeps(long action_id);
// Whether the call button of the quick-launch row is this one: only the call action
// becomes the hang-up; either of them becomes the call again.
bool is_call_button(long action_id, bool in_call);
// Group starts of the quick-launch row: its first button and its first multi-contact one.
std::vector<bool> quick_launch_group_starts(const std::vector<long>& action_types);

}  // namespace addin::toolbars
