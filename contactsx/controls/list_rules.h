// The list control's rules around its contact list: which commands the selection allows,
// which toolbar buttons are enabled, what the tool tips and call buttons show, where the
// child windows stand, which custom actions the context menu offers, and the web pages the
// balance link and the tell-a-friend button open.
//
// Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "contactsx/model/model_objects.h"

namespace TCX {

// Commands of the toolbar, the call bar and the context menu.
enum ListCommand : int {
    cmdAddContact = 2024,
    cmdSearch = 2025,
    cmdCall = 2026,
    cmdChat = 2027,
    cmdSms = 2028,
    cmdSendFile = 2029,
    cmdVoicemail = 2030,
    cmdProfile = 2031,
    cmdTellAFriend = 2032,
    cmdOptions = 2033,
    cmdCallButton = 1126,
    cmdHangUpButton = 1125,
    cmdCallHome = 1127,
    cmdCallMobile = 1128,
    cmdCallOffice = 1129,
    cmdFirstCustomAction = 2124,
};

// What the selected users allow.
struct TAvailability {
    bool any = false;
    bool several = false;
    bool one = false;
    bool voicemail = false;
    bool chat = false;
    bool file = false;
    bool sms = false;
};
TAvailability ComputeAvailability(const std::vector<Obj::UserRef>& selected);

// The toolbar's enable table for one command (2024 to 2033); false for other ids.
bool ToolbarButtonEnabled(int command, const TAvailability& available, bool ready, bool online);

// The language key of a toolbar command's tip; null for other ids.
const wchar_t* ToolbarTipKey(int command);

// The users' "$USERNAME" values, empty ones skipped, joined with ", ".
std::wstring JoinUserNames(const std::vector<Obj::UserRef>& users);
// Every "%s" of the text replaced by the names, in one pass (names that hold "%s" stay).
std::wstring ReplaceNames(const std::wstring& text, const std::wstring& names);
// A toolbar tip as its 80-character buffer takes it: longer than 79, the first 75 and "...".
std::wstring FitTipBuffer(const std::wstring& text);
// The call button's tip: the names in place of the translation's "%s", or after it when it
// holds none; the names appear once.
std::wstring CallButtonTip(const std::wstring& translation, const std::wstring& names);

// The call button's look.
struct TCallButtonLook {
    bool enabled = false;
    int hot_picture = 220;     // hovered or pressed
    int normal_picture = 220;  // otherwise
    const wchar_t* key = L"";  // the tip's language key; empty: no tip
};
struct THangUpLook {
    bool enabled = false;
    const wchar_t* key = L"";
};
// A call marked new whose STATUS is RINGING.
bool IsIncomingCall(const Obj::CCall& call);
// `ready_online`: ready and the client online; `given`: the users the update names.
TCallButtonLook CallButtonLook(bool ready_online, bool incoming, bool any_call, const TAvailability& available,
                               size_t given);
THangUpLook HangUpLook(bool ready_online, bool incoming, bool any_call);

// Where the control's children stand, for a client area of width x height.
struct TSize {
    int cx = 0;
    int cy = 0;
};
struct TRectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
struct TLayoutInput {
    int width = 0;
    int height = 0;
    bool show_toolbar = true;
    bool show_call_buttons = true;
    bool show_balance = true;
    TSize call_button;
    TSize hang_up_button;
    bool link_exists = false;
    bool link_has_text = false;
    TSize link_text;  // the link's text as measured
};
struct TLayout {
    bool rebar_shown = false;
    TRectangle rebar;
    bool buttons_shown = false;
    TRectangle call_button;
    TRectangle hang_up_button;
    bool link_shown = false;
    TRectangle link;
    TRectangle list;
};
TLayout ComputeLayout(const TLayoutInput& input);
// The rebar band's ideal width: the shown buttons times the button width (its low 8 bits)
// plus 10.
int BandIdealWidth(int shown_buttons, int reported_button_width);

// A custom action's flags and whether the menu shows it for a selection.
struct TSelectionKinds {
    bool several = false;
    bool offline = false;       // display state 4
    bool unauthorized = false;  // display state 3
    bool phone = false;         // display state 9
};
TSelectionKinds KindsOf(const std::vector<Obj::UserRef>& selected);
void ApplyCustomActionFlags(Obj::CCustomMenuItem& item, long flags);
bool IsCustomActionShown(const Obj::CCustomMenuItem& item, const TSelectionKinds& kinds);

// A shown phone number reduced to a leading "+" and its digits; empty when no digit is left.
std::wstring CallableNumber(const std::wstring& shown);

// The web pages, from the library's base addresses (empty: nothing is opened). A base is
// taken only as an http or https address with a host, of printable characters without
// blanks, quotes or angle brackets; every part from the client is percent-encoded, so the
// address stays one address on the base.
bool IsUsableBaseAddress(const std::wstring& base);
std::wstring PercentEncode(const std::wstring& text);
// base + "/go/store.buy.tolvoout".
std::optional<std::wstring> StorePageAddress(const std::wstring& maker_base);
// base + version + "/" + language + "/" + page + "/" + handle.
std::optional<std::wstring> WebUiAddress(const std::wstring& web_ui_base, const std::wstring& version,
                                         const std::wstring& language, const std::wstring& page,
                                         const std::wstring& handle);

}  // namespace TCX
