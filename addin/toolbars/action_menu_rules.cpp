/*
 * Decides captions, menu membership and click behaviour from plain strings, action IDs and action
 * types, keeping no state between calls. IDs and types are both plain longs with overlapping
 * values (3 is a call as an ID but multi-contact as a type), so swapping them compiles and gives
 * wrong answers. A button's extra data can turn its ID into the hang-up, so code that wants the
 * action really run must resolve the ID before testing it.
 */
#include "addin/toolbars/action_menu_rules.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace addin::toolbars {

namespace {

// The e-mail component's action IDs and types that these rules name.
enum : long {
    kSendInvitation = 1,
    kStartCall = 3,
    kStartChat = 4,
    kSendVoicemail = 5,
    kConferenceCall = 6,
    kMultichat = 7,
    kSendMessage = 8,
    kSendFile = 11,
    kTolvoOut = 12,
    kSMS = 14,
    kSendFax = 18,
    kHangup = 31,
};
enum : long {
    kMultipleContact = 3,
    kAllTypes = 6,
    kTolvoOutType = 7,
    kFaxType = 9,
    kTolvoOutFaxType = 13,
    kLastType = 14,
};

constexpr int kFullWidth = 2250;  // twips the padding fills
constexpr int kCharWidth = 80;    // twips one character is counted
constexpr int kBlankStep = 225;   // twips worth five blanks

}  // namespace

std::wstring cut_with_dots(const std::wstring& text, std::size_t limit) {
    // The dots come on top of the limit: with a limit of 50, a 51-character text gives 53
    // characters.
    if (text.size() <= limit) return text;
    return text.substr(0, limit) + L"...";
}

std::wstring entry_caption(const std::wstring& action_caption) {
    std::wstring caption = action_caption;
    // Resumes after the seven letters of the inserted word, so replaced text is not scanned again;
    // "Call %s" matches at 5 and the next search starts at 12.
    for (std::size_t at = caption.find(L"%s"); at != std::wstring::npos; at = caption.find(L"%s", at + 7))
        caption.replace(at, 2, L"Outlook");
    return caption;
}

std::wstring padded_dropdown_caption(const std::wstring& text) {
    // The width is a 16-bit count of twips; a text too long for it is not padded.
    const long long wide = static_cast<long long>(text.size()) * kCharWidth;
    // 409 characters make 32720 and still fit; 410 make 32800, which is taken as full width
    // instead of being narrowed to a wrong value.
    const int width = wide > INT16_MAX ? kFullWidth : static_cast<int>(wide);
    if (width >= kFullWidth) return text;
    // Rounds to the nearest whole step: 10 characters use 800 twips, the 1450 left are 6.44 steps,
    // so 6 steps add 30 blanks. 28 characters leave only 10 twips, which rounds to none.
    const double steps = std::nearbyint(static_cast<double>(kFullWidth - width) / kBlankStep);
    return text + std::wstring(5 * static_cast<std::size_t>(steps), L' ');
}

std::wstring idle_dropdown_caption() { return std::wstring(L"   ") + kDropDownTitle + L"   "; }

std::wstring recipient_caption(const std::wstring& name, const std::wstring& prefix) {
    return prefix.empty() ? name : prefix + L": " + name;
}

bool is_default_candidate(long action_id) {
    switch (action_id) {
        case kConferenceCall:
        case kHangup:
        case kMultichat:
        case kSendFax:
        case kSendFile:
        case kSendMessage:
        case kSendVoicemail:
        case kTolvoOut:
        case kSMS:
        case kStartCall:
        case kStartChat: return true;
        default: return false;
    }
}

bool is_single_contact_type(long action_type) {
    return action_type >= 0 && action_type <= kLastType && action_type != kMultipleContact &&
           action_type != kAllTypes && action_type != kFaxType;
}

bool is_call_out_type(long action_type) { return action_type == kTolvoOutType || action_type == kTolvoOutFaxType; }

bool gathers_from_selection(long action_type, long action_id) {
    return action_type == kMultipleContact || action_id == kSendInvitation || action_id == kStartChat ||
           action_id == kStartCall;
}

long effective_action_id(long action_id, const std::wstring& extra_data) {
    return extra_data == kInCall ? kHangup : action_id;
}

const wchar_t* not_enough_key(long action_id) {
    return action_id == kSendMessage || action_id == kMultichat ? L"LNGNOTENOUGHTOLVONAMES" : L"LNGNOTENOUGHINFO";
}

bool single_menu_skips(long action_id) {
    return action_id == kConferenceCall || action_id == kMultichat || action_id == kSendMessage ||
           action_id == kTolvoOut || action_id == kSendFax;
}

// Works as a range because the kept IDs are the neighbours 6, 7 and 8; renumbering one of them
// would break the test.
bool multi_menu_keeps(long action_id) { return action_id >= kConferenceCall && action_id <= kSendMessage; }

bool is_call_button(long action_id, bool in_call) {
    return action_id == kStartCall || (!in_call && action_id == kHangup);
}

std::vector<bool> quick_launch_group_starts(const std::vector<long>& action_types) {
    std::vector<bool> starts;
    bool multi_seen = false;
    for (const long type : action_types) {
        bool start = starts.empty();
        // Types 1, 3, 3 give true, true, false; when the row opens with a 3, that button is both
        // starts at once and later ones get none.
        if (type == kMultipleContact && !multi_seen) {
            multi_seen = true;
            start = true;
        }
        starts.push_back(start);
    }
    return starts;
}

}  // namespace addin::toolbars
