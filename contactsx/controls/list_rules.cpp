/*
 * Decides what the list control shows and allows, as plain functions over values passed in. The
 * selection is first condensed, by ComputeAvailability for the toolbar and call button and by
 * KindsOf for custom menu items, and the later functions decide from those summaries. Other
 * functions place the child windows, build tips and turn text into numbers or web addresses.
 * Nothing is kept between calls, so the caller must compute a summary again when the selection or
 * a contact changes.
 */
#include "contactsx/controls/list_rules.h"

#include <algorithm>

#include "contactsx/model/user_fields.h"
#include "contactsx/model/user_status.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {
namespace {

namespace W = Words;

// KindsOf compares these with the result of DisplayState, so they must follow its numbering.
constexpr int kOfflineState = 4;
constexpr int kUnauthorizedState = 3;
constexpr int kPhoneState = 9;

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (towlower(text[i]) != towlower(prefix[i])) return false;
    return true;
}

// Only called on a checked base address, whose host stops the loop before it reaches the scheme's
// slashes.
std::wstring WithoutTrailingSlash(std::wstring text) {
    while (!text.empty() && text.back() == L'/') text.pop_back();
    return text;
}

}  // namespace

TAvailability ComputeAvailability(const std::vector<Obj::UserRef>& selected) {
    TAvailability result;
    // Needed before the tests below: all_of is true for an empty range and would offer chat with
    // nobody selected.
    if (selected.empty()) return result;
    result.any = true;
    result.several = selected.size() > 1;
    result.one = selected.size() == 1;
    result.voicemail = result.one && selected.front()->GetOrEmpty(W::CAN_LEAVE_VM) == W::TRUE_WORD;
    // One contact with an empty or TOLVOOUT status rules out chat for the whole selection.
    result.chat = std::all_of(selected.begin(), selected.end(), [](const Obj::UserRef& user) {
        const std::wstring& status = user->GetOrEmpty(W::ONLINESTATUS);
        return !status.empty() && status != W::TOLVOOUT;
    });
    // File transfer needs chat and a BUDDYSTATUS of 3 for every contact.
    result.file = result.chat && std::all_of(selected.begin(), selected.end(), [](const Obj::UserRef& user) {
                      return user->GetOrEmpty(W::BUDDYSTATUS) == L"3";
                  });
    // Unlike chat and file, one contact with a mobile number is enough.
    result.sms = std::any_of(selected.begin(), selected.end(),
                             [](const Obj::UserRef& user) { return !user->GetOrEmpty(W::PHONE_MOBILE).empty(); });
    return result;
}

// Nothing is enabled until the control is ready. Only call, chat and voicemail also need the
// online flag; profile, file and SMS follow the selection alone. An unknown command is disabled.
bool ToolbarButtonEnabled(int command, const TAvailability& available, bool ready, bool online) {
    if (!ready) return false;
    switch (command) {
        case cmdAddContact:
        case cmdSearch:
        case cmdTellAFriend:
        case cmdOptions: return true;
        case cmdCall: return online && available.any;
        case cmdChat: return online && available.chat;
        case cmdVoicemail: return online && available.voicemail;
        case cmdProfile: return available.one;
        case cmdSendFile: return available.file;
        case cmdSms: return available.sms;
    }
    return false;
}

// Returns a translation key, not the text itself, and null for an unknown command, which the
// caller must check.
const wchar_t* ToolbarTipKey(int command) {
    switch (command) {
        case cmdAddContact: return L"sTOOLBAR_HINT_QUICK_ADD_FRIEND";
        case cmdSearch: return L"sTOOLBAR_HINT_SEARCH";
        case cmdCall: return L"sTOOLBAR_HINT_CONFERENCE";
        case cmdChat: return L"sTOOLBAR_HINT_CHAT";
        case cmdSms: return L"LNGSENDSMSTO";
        case cmdSendFile: return L"sTOOLBAR_HINT_SENDFILE";
        case cmdVoicemail: return L"sBUDDYMENU_VOICEMAIL";
        case cmdProfile: return L"sBUDDYMENU_VIEWPROFILE";
        case cmdTellAFriend: return L"LNGSENDINVITATION";
        case cmdOptions: return L"sMAINMENU_FILE_OPTIONS";
    }
    return nullptr;
}

std::wstring JoinUserNames(const std::vector<Obj::UserRef>& users) {
    std::wstring names;
    for (const auto& user : users) {
        const std::wstring& name = FieldValue(*user, W::USERNAME_FIELD);
        if (name.empty()) continue;
        // Testing the text built so far, not the position, avoids a leading comma when the first
        // names are empty.
        if (!names.empty()) names += L", ";
        names += name;
    }
    return names;
}

// Substitutes by hand instead of using a format function, so other percent signs are copied
// unchanged. Only the template is scanned, so a "%s" inside a name is not expanded again.
std::wstring ReplaceNames(const std::wstring& text, const std::wstring& names) {
    std::wstring result;
    result.reserve(text.size() + names.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L's') {
            result += names;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Tooltip text has room for 80 characters with the terminator. A text of 79 stays whole, while one
// of 80 becomes 75 characters plus three dots, 78 in all.
std::wstring FitTipBuffer(const std::wstring& text) {
    if (text.size() <= 79) return text;
    return text.substr(0, 75) + L"...";
}

std::wstring CallButtonTip(const std::wstring& translation, const std::wstring& names) {
    if (translation.find(L"%s") != std::wstring::npos) return ReplaceNames(translation, names);
    // A translation without a placeholder gets the names appended: "Call" and "Anna" give "Call
    // Anna ", with the closing space.
    return translation + L" " + names + L" ";
}

// ApplyCallStatus sets placed on a call's first notification and clears it on the next. A call
// first reported as RINGING therefore counts as incoming, but one that went from ROUTING to
// RINGING does not.
bool IsIncomingCall(const Obj::CCall& call) { return call.placed && call.GetOrEmpty(W::STATUS) == W::RINGING; }

TCallButtonLook CallButtonLook(bool ready_online, bool incoming, bool any_call, const TAvailability& available,
                               size_t given) {
    TCallButtonLook look;
    if (!ready_online) return look;
    // A call in the list takes precedence over the selection: the button then either accepts an
    // incoming call or keeps its default look.
    if (any_call) {
        if (incoming) look = {true, 231, 230, L"LNG_ACCEPT_INCOMING_CALL"};
        return look;
    }
    look.enabled = available.any;
    if (available.several) {
        look.hot_picture = 226;
        look.normal_picture = 227;
    } else if (available.one) {
        look.hot_picture = 221;
        look.normal_picture = 219;
    }
    // The key follows given, not the selection, so 0 takes the conference text just as 2 does.
    look.key = given == 1 ? L"LNGCALL" : L"sGREENBUTTON_HINT_CONF";
    return look;
}

THangUpLook HangUpLook(bool ready_online, bool incoming, bool any_call) {
    if (!ready_online) return {};
    // Tested before any_call, so a ringing call is offered for declining rather than under the
    // text for finishing all calls.
    if (incoming) return {true, L"LNG_DECLINE_INCOMING_CALL"};
    if (any_call) return {true, L"LNG_FINISH_ALL_CALLS"};
    return {};
}

// The toolbar takes space from the top and the call buttons from the bottom; the list gets the
// rest. With both shown and a height of 400, top is 34 and bottom 320, so the list is 286 high.
TLayout ComputeLayout(const TLayoutInput& in) {
    TLayout out;
    int top = 0, bottom = in.height;
    if (in.show_toolbar) {
        out.rebar_shown = true;
        out.rebar = {2, 2, in.width - 2, 32};
        top = 34;
    }
    if (in.show_call_buttons) {
        out.buttons_shown = true;
        const int half = in.width / 2;
        // The call button ends 10 left of the middle and the other starts 10 right of it, whatever
        // their widths.
        out.call_button = {half - in.call_button.cx - 10, in.height - 70, in.call_button.cx, in.call_button.cy};
        out.hang_up_button = {half + 10, in.height - 70, in.hang_up_button.cx, in.hang_up_button.cy};
        bottom = in.height - 80;
        // The link stands in the strip kept free for the buttons, so it is shown only together
        // with them.
        if (in.link_exists && in.link_has_text && in.show_balance) {
            out.link_shown = true;
            const int cx = in.link_text.cx + 5, cy = in.link_text.cy + 5;
            out.link = {in.width - cx, in.height - cy, cx, cy};
        }
    }
    // A low window would give a negative height: at 100 with both bars, 20 - 34 is -14, which
    // becomes 0.
    out.list = {0, top, in.width, std::max(0, bottom - top)};
    return out;
}

// Only the low byte of the reported value counts as width: 0x160017 gives 23, so five buttons need
// 5 * 23 + 10 = 125.
int BandIdealWidth(int shown_buttons, int reported_button_width) {
    return shown_buttons * (reported_button_width & 0xFF) + 10;
}

// Each flag stays set once one contact has that state, so a mixed selection can carry several
// kinds at once.
TSelectionKinds KindsOf(const std::vector<Obj::UserRef>& selected) {
    TSelectionKinds kinds;
    kinds.several = selected.size() > 1;
    for (const auto& user : selected) {
        const int state = DisplayState(*user);
        kinds.offline = kinds.offline || state == kOfflineState;
        kinds.unauthorized = kinds.unauthorized || state == kUnauthorizedState;
        kinds.phone = kinds.phone || state == kPhoneState;
    }
    return kinds;
}

// Each bit forbids something, so 0 allows everything. Flags of 5 (1 + 4) bar multiple and
// unauthorized contacts but leave phone and offline ones allowed.
void ApplyCustomActionFlags(Obj::CCustomMenuItem& item, long flags) {
    item.Set(W::ENABLE_MULTIPLE_CONTACTS, (flags & 1) ? W::FALSE_WORD : W::TRUE_WORD);
    item.allowed_for_phone_contacts = !(flags & 2);
    item.allowed_for_unauthorized_contacts = !(flags & 4);
    item.allowed_for_offline_contacts = !(flags & 8);
}

// One contact of a barred kind hides the item for the whole selection.
bool IsCustomActionShown(const Obj::CCustomMenuItem& item, const TSelectionKinds& kinds) {
    if (kinds.several && !IsForMultipleContacts(item)) return false;
    if (kinds.unauthorized && !item.allowed_for_unauthorized_contacts) return false;
    if (kinds.phone && !item.allowed_for_phone_contacts) return false;
    if (kinds.offline && !item.allowed_for_offline_contacts) return false;
    return true;
}

// Keeps the digits, and a plus only when it is the first character after any spaces: " +49 (30)
// 12" gives "+493012".
std::wstring CallableNumber(const std::wstring& shown) {
    std::wstring number;
    const size_t first = shown.find_first_not_of(L' ');
    if (first != std::wstring::npos && shown[first] == L'+') number = L"+";
    for (const wchar_t c : shown)
        if (c >= L'0' && c <= L'9') number += c;
    // A plus without digits is no number, so the result must be longer than the plus itself.
    return number.size() > (number.rfind(L'+', 0) == 0 ? 1u : 0u) ? number : std::wstring();
}

bool IsUsableBaseAddress(const std::wstring& base) {
    size_t host = 0;
    if (StartsWithNoCase(base, L"https://")) host = 8;
    else if (StartsWithNoCase(base, L"http://")) host = 7;
    else return false;
    // The scheme must be followed by a host, not directly by a path, query or fragment.
    if (base.size() <= host || base[host] == L'/' || base[host] == L'?' || base[host] == L'#') return false;
    // Only printable ASCII without spaces, quotes, angle brackets, backslashes or backticks is
    // accepted.
    for (const wchar_t c : base)
        if (c <= 0x20 || c >= 0x7F || c == L'"' || c == L'<' || c == L'>' || c == L'\\' || c == L'`') return false;
    // The base ends in its path: no query or fragment of its own for the parts to land in.
    return base.find_first_of(L"?#", host) == std::wstring::npos;
}

// Works on UTF-8 bytes and leaves only unreserved characters as they are. A slash becomes %2F and
// so cannot start another path segment; U+00FC becomes %C3%BC.
std::wstring PercentEncode(const std::wstring& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::wstring out;
    auto byte = [&](unsigned value) {
        out += L'%';
        out += static_cast<wchar_t>(kHex[(value >> 4) & 0xF]);
        out += static_cast<wchar_t>(kHex[value & 0xF]);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned code = text[i];
        if ((code >= L'a' && code <= L'z') || (code >= L'A' && code <= L'Z') || (code >= L'0' && code <= L'9') ||
            code == L'-' || code == L'.' || code == L'_' || code == L'~') {
            out += static_cast<wchar_t>(code);
            continue;
        }
        // UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
            // as F0 9F 98 80. The extra step of i skips the second half.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            byte(code);
        } else if (code < 0x800) {
            byte(0xC0 | (code >> 6));
            byte(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            byte(0xE0 | (code >> 12));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else {
            byte(0xF0 | (code >> 18));
            byte(0x80 | ((code >> 12) & 0x3F));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::optional<std::wstring> StorePageAddress(const std::wstring& maker_base) {
    if (!IsUsableBaseAddress(maker_base)) return std::nullopt;
    // Trailing slashes are cut because the fixed path brings its own.
    return WithoutTrailingSlash(maker_base) + L"/go/store.buy.tolvoout";
}

std::optional<std::wstring> WebUiAddress(const std::wstring& web_ui_base, const std::wstring& version,
                                         const std::wstring& language, const std::wstring& page,
                                         const std::wstring& handle) {
    if (!IsUsableBaseAddress(web_ui_base)) return std::nullopt;
    std::wstring address = web_ui_base;
    // Reading the last character is valid here, since a base that passed the check is not empty.
    if (address.back() != L'/') address += L'/';
    // The page is joined as given, so slashes in it remain separators, while the other parts are
    // encoded.
    return address + PercentEncode(version) + L"/" + PercentEncode(language) + L"/" + page + L"/" +
           PercentEncode(handle);
}

}  // namespace TCX
