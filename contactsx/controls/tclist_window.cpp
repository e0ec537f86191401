// The list control's windows around its contact list: the toolbar in its rebar, the call
// and hang-up buttons, the balance link, their layout, states and tips, and the commands.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "contactsx/controls/tclist_ctrl.h"
#include "contactsx/link/client_launch.h"
#include "contactsx/link/client_uri.h"
#include "contactsx/model/vocabulary.h"
#include "kit/com/module.h"
#include "kit/win/registry.h"

namespace TCX {
namespace {

namespace W = Words;

// The toolbar: child, clip siblings and children, flat, tool tips, no divider, no resize,
// no vertical move, top.
constexpr DWORD kToolbarStyle = 0x46000947;
constexpr int kToolbarHeight = 34;
constexpr int kImageSize = 24;
// CreateToolbar pairs these by index with its three image list messages, so both arrays must keep
// the same order.
constexpr UINT kToolbarImages[3] = {222, 224, 223};  // normal, hot, disabled

// Command 0 marks a separator, whose image is not used. For the others, image is the index in each
// of the three picture strips.
struct ToolbarButton {
    int command;
    int image;
};
const ToolbarButton kToolbarButtons[] = {{cmdAddContact, 0}, {cmdSearch, 1}, {cmdCall, 2},     {0, -1},
                                         {cmdChat, 3},       {cmdSms, 4},    {cmdSendFile, 5}, {cmdVoicemail, 6},
                                         {cmdProfile, 7},    {cmdTellAFriend, 8}, {cmdOptions, 9}};

// A null or empty key yields an empty text without asking the translator.
std::wstring Message(const wchar_t* key, IStringTranslator& translator) {
    return key && *key ? translator.Translate(key) : std::wstring();
}

}  // namespace

// Reads the registry on each call, so a changed setting is picked up at the next use. A missing
// key and a missing value both give an empty string.
std::wstring CTCListCtrl::WebAddress(const wchar_t* name) const {
    kit::win::UniqueHKey key = kit::win::open_key(HKEY_CURRENT_USER, kSettingsKey);
    if (!key) return L"";
    return kit::win::get_string(key.get(), name).value_or(L"");
}

// Creates the call buttons, the rebar with its toolbar, and the link independently: if one fails
// the others are still made, and later code tests each window before using it. Nothing is
// positioned here; Layout does that.
void CTCListCtrl::CreateChildWindows() {
    HINSTANCE module = kit::com::Module::instance();
    HWND parent = window();
    for (auto* button : {&call_button_, &hang_up_button_}) {
        const bool call = button == &call_button_;
        if (!button->Create(parent, call ? kCallButtonId : kHangUpButtonId, module)) continue;
        button->LoadBitmapsById(call ? 221 : 218, call ? 219 : 216);
        button->LoadDisabledBitmapById(call ? 220 : 217);
        // Layout measures the button's window, so its size has to follow the picture first.
        button->FitToPicture();
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        button->SetBackgrounds(face, face, face);
        EnableWindow(button->Window(), FALSE);
        button->SetTipText(translator_.Translate(call ? L"sBUDDYMENU_CALL" : L"sF_MULTICHAT_HANGUP_HINT").c_str());
    }
    UpdateCallButtons({});

    if (rebar_.Create(parent, kReBarId, module)) {
        rebar_.master = this;
        CreateToolbar();
    }

    if (link_.Create(parent, kBalanceLinkId, module)) {
        // The store page is the starting address; UpdateBalance replaces it once a web UI address
        // can be built.
        link_.SetUrl(StorePageAddress(WebAddress(L"WebAddress")).value_or(L""));
        SetWindowTextW(link_.Window(), translator_.Translate(L"sMAINMENU_HELP_BALANCE").c_str());
        link_.SetTipText(translator_.Translate(L"sMAINMENU_HELP_GET_CREDITS").c_str());
        if (auto description = FontDescription()) {
            HDC screen = GetDC(nullptr);
            // Ten points in pixels, negative because it is the character height without the
            // internal leading. At 96 dpi this gives -13, at 144 dpi -20.
            description->lfHeight = -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72);
            ReleaseDC(nullptr, screen);
            description->lfUnderline = TRUE;
            // WM_SETFONT does not pass ownership to the window, so the font is kept in a member
            // that outlasts this call.
            link_font_.reset(CreateFontIndirectW(&*description));
            SendMessageW(link_.Window(), WM_SETFONT, reinterpret_cast<WPARAM>(link_font_.get()), FALSE);
        }
        // Comes after the text and the font, since both decide the size.
        link_.FitToText();
    }
}

// Makes the toolbar as a child of the rebar, fills it from kToolbarButtons and inserts it as the
// rebar's only band. The rebar window must already exist.
void CTCListCtrl::CreateToolbar() {
    HINSTANCE module = kit::com::Module::instance();
    toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", kToolbarStyle, 0, 0, 0, kToolbarHeight, rebar_.Window(),
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kToolbarId)), module, nullptr);
    if (!toolbar_) return;
    // Has to precede the adding of buttons: a toolbar made with CreateWindowExW learns the version
    // of the structure from this size.
    SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Hides a button that would be cut off at the edge rather than drawing part of it; the band's
    // chevron is there for the ones that do not fit.
    SendMessageW(toolbar_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_HIDECLIPPEDBUTTONS);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        tip_font_.reset(CreateFontIndirectW(&metrics.lfMenuFont));
        if (HWND tips = reinterpret_cast<HWND>(SendMessageW(toolbar_, TB_GETTOOLTIPS, 0, 0)))
            SendMessageW(tips, WM_SETFONT, reinterpret_cast<WPARAM>(tip_font_.get()), FALSE);
    }
    const UINT messages[3] = {TB_SETIMAGELIST, TB_SETHOTIMAGELIST, TB_SETDISABLEDIMAGELIST};
    for (int i = 0; i < 3; ++i) {
        toolbar_images_[i] = ImageList_LoadImageW(module, MAKEINTRESOURCEW(kToolbarImages[i]), kImageSize, 0,
                                                  CLR_DEFAULT, IMAGE_BITMAP, LR_CREATEDIBSECTION | LR_LOADTRANSPARENT);
        // The toolbar does not free its image lists. The handles stay in toolbar_images_ until
        // DestroyChildWindows releases them.
        SendMessageW(toolbar_, messages[i], 0, reinterpret_cast<LPARAM>(toolbar_images_[i]));
    }
    for (const auto& entry : kToolbarButtons) {
        TBBUTTON button{};
        // For a separator iBitmap is a width in pixels, not a picture, so the table's -1 is
        // replaced by 0, the default width.
        button.iBitmap = entry.command ? entry.image : 0;
        button.idCommand = entry.command;
        button.fsStyle = entry.command ? BTNS_BUTTON : BTNS_SEP;
        // Only a starting state: the UpdateToolbar call below sets the enabled flag of each
        // command button again.
        button.fsState = (entry.command == 0 || entry.command == cmdSms || entry.command == cmdTellAFriend)
                             ? TBSTATE_ENABLED
                             : 0;
        // The options button is added hidden instead of being left out, so that
        // ApplyDisplayOptions can show it later by its command.
        if (entry.command == cmdOptions && !display_options_) button.fsState = TBSTATE_ENABLED | TBSTATE_HIDDEN;
        button.iString = -1;
        SendMessageW(toolbar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
    UpdateToolbar();

    REBARBANDINFOW band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_TEXT | RBBIM_IDEALSIZE | RBBIM_SIZE;
    band.fStyle = RBBS_NOGRIPPER | RBBS_USECHEVRON;
    band.lpText = const_cast<wchar_t*>(L"");
    band.hwndChild = toolbar_;
    band.cyMinChild = kToolbarHeight;
    // Both widths start at 0; Layout sets the ideal width, below which the band shows its chevron,
    // from the buttons then visible.
    band.cx = 0;
    band.cxIdeal = 0;
    SendMessageW(rebar_.Window(), RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
}

// Takes the windows down before what they use. The toolbar goes before its parent rebar, which
// would otherwise destroy it too, and IsWindow covers the case where that has already happened.
// Image lists follow once the toolbar no longer draws with them. Handles are cleared, so a second
// call does not free them twice.
void CTCListCtrl::DestroyChildWindows() {
    link_.Destroy();
    if (toolbar_ && IsWindow(toolbar_)) DestroyWindow(toolbar_);
    toolbar_ = nullptr;
    rebar_.Destroy();
    for (HIMAGELIST& images : toolbar_images_) {
        if (images) ImageList_Destroy(images);
        images = nullptr;
    }
    hang_up_button_.Destroy();
    call_button_.Destroy();
}

// Runs in three steps: measure the parts, let ComputeLayout turn sizes and flags into rectangles,
// then apply them. Does nothing until both the control's window and the list exist.
void CTCListCtrl::Layout() {
    if (!window() || !ListWindow()) return;
    RECT client{};
    GetClientRect(window(), &client);
    TLayoutInput input;
    input.width = client.right;
    input.height = client.bottom;
    input.show_toolbar = show_toolbar_;
    input.show_call_buttons = show_call_buttons_;
    input.show_balance = show_balance_;
    // A window that was not created counts as 0 by 0.
    auto size_of = [](HWND window) {
        RECT rect{};
        if (window) GetWindowRect(window, &rect);
        return TSize{rect.right - rect.left, rect.bottom - rect.top};
    };
    input.call_button = size_of(call_button_.Window());
    input.hang_up_button = size_of(hang_up_button_.Window());
    input.link_exists = link_.Window() != nullptr;
    if (input.link_exists) {
        input.link_has_text = GetWindowTextLengthW(link_.Window()) > 0;
        const SIZE text = link_.TextSize();
        input.link_text = {text.cx, text.cy};
    }
    const TLayout layout = ComputeLayout(input);

    // Painting of the list stops while the parts move. Every path from here must reach the
    // WM_SETREDRAW with TRUE below, so do not return in between.
    SendMessageW(ListWindow(), WM_SETREDRAW, FALSE, 0);
    if (HWND rebar = rebar_.Window()) {
        if (layout.rebar_shown) {
            ShowWindow(rebar, SW_SHOW);
            // Hidden buttons and separators do not count towards the ideal width. The table has
            // ten commands and one separator, so shown is 10 with the options button and 9 without
            // it.
            int shown = 0;
            const int count = toolbar_ ? static_cast<int>(SendMessageW(toolbar_, TB_BUTTONCOUNT, 0, 0)) : 0;
            for (int i = 0; i < count; ++i) {
                TBBUTTON button{};
                SendMessageW(toolbar_, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
                if (!(button.fsState & TBSTATE_HIDDEN) && !(button.fsStyle & BTNS_SEP)) ++shown;
            }
            REBARBANDINFOW band{};
            band.cbSize = sizeof band;
            band.fMask = RBBIM_IDEALSIZE;
            band.cxIdeal = static_cast<UINT>(
                BandIdealWidth(shown, LOWORD(static_cast<DWORD>(SendMessageW(toolbar_, TB_GETBUTTONSIZE, 0, 0)))));
            // Band 0 is the one CreateToolbar inserted.
            SendMessageW(rebar, RB_SETBANDINFOW, 0, reinterpret_cast<LPARAM>(&band));
            // Last: a band change lets the rebar size itself to its parent.
            MoveWindow(rebar, layout.rebar.left, layout.rebar.top, layout.rebar.width, layout.rebar.height, TRUE);
        } else {
            ShowWindow(rebar, SW_HIDE);
        }
    }
    // Moves and shows, or hides, one window. Z-order and activation are left alone so that a
    // layout does not take the focus.
    auto place = [](HWND window, bool shown, const TRectangle& rect) {
        if (!window) return;
        if (shown) {
            SetWindowPos(window, nullptr, rect.left, rect.top, rect.width, rect.height,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            ShowWindow(window, SW_HIDE);
        }
    };
    place(call_button_.Window(), layout.buttons_shown, layout.call_button);
    place(hang_up_button_.Window(), layout.buttons_shown, layout.hang_up_button);
    place(link_.Window(), layout.link_shown, layout.link);
    // No redraw here: the list is painted once, by the RedrawWindow at the end.
    SetWindowPos(ListWindow(), nullptr, layout.list.left, layout.list.top, layout.list.width, layout.list.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    FitColumnWidths(false);
    SendMessageW(ListWindow(), WM_SETREDRAW, TRUE, 0);
    // Turning redraw on again does not repaint what changed meanwhile, so the whole list is
    // invalidated and painted at once.
    RedrawWindow(ListWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// TB_HIDEBUTTON takes "hide", hence the negation. Layout follows because the number of visible
// buttons, and with it the band's ideal width, has changed.
void CTCListCtrl::ApplyDisplayOptions() {
    if (toolbar_) SendMessageW(toolbar_, TB_HIDEBUTTON, cmdOptions, MAKELPARAM(!display_options_, 0));
    Layout();
}

// Sets only the enabled flag of each button, so a hidden options button stays hidden. Separators
// have no command to address and are skipped.
void CTCListCtrl::UpdateToolbar() {
    if (!toolbar_) return;
    const bool ready = Ready(), online = Online();
    for (const auto& entry : kToolbarButtons) {
        if (!entry.command) continue;
        SendMessageW(toolbar_, TB_ENABLEBUTTON, entry.command,
                     MAKELPARAM(ToolbarButtonEnabled(entry.command, available_, ready, online), 0));
    }
}

// Refreshes the look and tips of both buttons from the calls and the given contacts, whose number
// affects the call button and whose names go into its tip. An empty list means that no contacts
// are named.
void CTCListCtrl::UpdateCallButtons(const std::vector<Obj::UserRef>& given) {
    const bool ready_online = Ready() && Online();
    bool incoming = false;
    // One incoming call is enough, whatever the other calls are.
    for (const auto& call : calls_) incoming = incoming || IsIncomingCall(*call);
    const bool any_call = !calls_.empty();
    if (call_button_.Window()) {
        const TCallButtonLook look = CallButtonLook(ready_online, incoming, any_call, available_, given.size());
        EnableWindow(call_button_.Window(), look.enabled);
        // The hot picture goes first and the normal one second, the same order as in
        // CreateChildWindows.
        call_button_.LoadBitmapsById(static_cast<UINT>(look.hot_picture), static_cast<UINT>(look.normal_picture));
        call_button_.SetTipText(CallButtonTip(Message(look.key, translator_), JoinUserNames(given)).c_str());
    }
    if (hang_up_button_.Window()) {
        const THangUpLook look = HangUpLook(ready_online, incoming, any_call);
        EnableWindow(hang_up_button_.Window(), look.enabled);
        hang_up_button_.SetTipText(Message(look.key, translator_).c_str());
    }
}

// The toolbar and call bar after the client's state changed.
void CTCListCtrl::UpdateStates() {
    UpdateToolbar();
    UpdateCallButtons({});
}

// Updates the link's address and its text separately: the address needs a web UI base, the text
// needs the profile. Layout runs in either case, as the link's size and whether it has text both
// feed into it.
void CTCListCtrl::UpdateBalance() {
    if (!link_.Window()) return;
    // Without a web UI base the link keeps the store page.
    if (auto address = WebUiAddress(WebAddress(L"WebUIAddress"), session_.ClientVersion(), session_.UILanguage(),
                                    L"store-tolvoout", session_.CurrentUserHandle()))
        link_.SetUrl(*address);
    if (profile_) {
        // Amount and currency with a space between: "12.50" and "EUR" give "12.50 EUR".
        const std::wstring text =
            profile_->GetOrEmpty(W::PSTN_BALANCE) + L" " + profile_->GetOrEmpty(W::PSTN_BALANCE_CURRENCY);
        // The empty text is painted at once, so the old balance is erased before the new one is
        // set.
        SetWindowTextW(link_.Window(), L"");
        RedrawWindow(link_.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        SetWindowTextW(link_.Window(), text.c_str());
        link_.FitToText();
    }
    Layout();
}

// Fills in a tip when the toolbar asks for it, so the text reflects the current selection. The
// header must belong to a wide tip request, because it is cast to that structure. False means that
// the id has no tip.
bool CTCListCtrl::OnToolbarTip(NMHDR* header) {
    const UINT_PTR id = header->idFrom;
    const wchar_t* key = ToolbarTipKey(static_cast<int>(id));
    if (!key) return false;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    std::wstring text = translator_.Translate(key);
    if (text.find(L"%s") != std::wstring::npos) text = ReplaceNames(text, JoinUserNames(SelectedUsers()));
    text = FitTipBuffer(text);
    // szText holds 80 characters, so at most 79 are copied and one is left for the terminator.
    const size_t length = std::min(text.size(), static_cast<size_t>(79));
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), info->szText);
    info->szText[length] = 0;
    // Points into the structure's own buffer, since the local text is gone after the return. The
    // null hinst marks it as a string, not a resource.
    info->lpszText = info->szText;
    info->hinst = nullptr;
    return true;
}

bool CTCListCtrl::OnCommand(UINT id) {
    // A new fixed command needs a number inside one of these two ranges as well as a case in
    // RunCommand.
    const bool fixed = (id >= cmdAddContact && id <= cmdOptions) || (id >= cmdHangUpButton && id <= cmdCallOffice);
    // The upper bound follows the list: with three actions, offsets 0 to 2 are accepted. An id
    // outside these ranges is left to others.
    const bool custom = id >= cmdFirstCustomAction && id < cmdFirstCustomAction + custom_items_.size();
    if (!fixed && !custom) return false;
    Entry entry(*this);
    Guard([&] {
        if (custom) RunCustomAction(id - cmdFirstCustomAction);
        else RunCommand(id);
    });
    return true;
}

// Reads the selection when the command runs, not when the menu or toolbar was last updated. An id
// without a case does nothing.
void CTCListCtrl::RunCommand(UINT id) {
    if (!Ready()) return;
    std::vector<std::wstring> handles;
    SaveSelection(handles);
    switch (id) {
        case cmdAddContact: session_.SendCommand(W::OPEN, W::ADDAFRIEND); break;
        case cmdSearch: session_.SendCommand(W::OPEN, W::SEARCH); break;
        case cmdCall: session_.CallUsers(handles); break;
        case cmdChat: session_.CreateChat(L"", handles, false); break;
        case cmdSms: session_.SendSms(handles); break;
        case cmdSendFile: session_.SendFile(handles); break;
        case cmdVoicemail:
            // Checked again here because the menu keeps the states it was built with, and the
            // client may have gone offline since.
            if (Online() && handles.size() == 1) session_.SendVoicemail(handles.front());
            break;
        case cmdProfile:
            if (handles.size() == 1) session_.SendCommand3(W::OPEN, W::USERINFO, handles.front());
            break;
        case cmdTellAFriend: OpenWebPage(L"telltofriend"); break;
        case cmdOptions: session_.SendCommand(W::OPEN, W::OPTIONS); break;
        case cmdCallButton: AnswerOrCall(); break;
        case cmdHangUpButton: HangUpAll(); break;
        case cmdCallHome: CallNumber(W::PHONE_HOME); break;
        case cmdCallMobile: CallNumber(W::PHONE_MOBILE); break;
        case cmdCallOffice: CallNumber(W::PHONE_OFFICE); break;
    }
}

// An incoming call takes precedence over the selection. Only the first one is answered; if it has
// no handle nothing is sent, and the selection is not called either.
void CTCListCtrl::AnswerOrCall() {
    for (const auto& call : calls_) {
        if (!IsIncomingCall(*call)) continue;
        const std::wstring& id = call->GetOrEmpty(W::HANDLE);
        if (!id.empty()) session_.SendSetCallStatus(id, W::INPROGRESS);
        return;
    }
    std::vector<std::wstring> handles;
    SaveSelection(handles);
    session_.CallUsers(handles);
}

void CTCListCtrl::HangUpAll() {
    // Ids are gathered first so that no status is sent while calls_ is being walked. Calls without
    // a handle are left out.
    std::vector<std::wstring> ids;
    for (const auto& call : calls_) {
        const std::wstring& id = call->GetOrEmpty(W::HANDLE);
        if (!id.empty()) ids.push_back(id);
    }
    for (const auto& id : ids) session_.SendSetCallStatus(id, W::FINISHED);
}

// The one selected contact's number, called like one user.
void CTCListCtrl::CallNumber(const std::wstring& property) {
    const auto selected = SelectedUsers();
    // The selection may have changed since the menu was built; anything but exactly one contact
    // ends here.
    if (selected.size() != 1) return;
    const std::wstring number = CallableNumber(selected.front()->GetOrEmpty(property));
    if (number.empty()) return;
    // Goes out as a URI given to the client, not through session_ as the calls to contacts do.
    if (const auto uri = CallUri(number)) LaunchClientWithUri(*uri);
}

// Opens nothing when no address can be built; unlike the balance link, there is no store page to
// fall back on.
void CTCListCtrl::OpenWebPage(const std::wstring& page) {
    const auto address = WebUiAddress(WebAddress(L"WebUIAddress"), session_.ClientVersion(), session_.UILanguage(),
                                      page, session_.CurrentUserHandle());
    if (address) Controls::OpenUrl(*address);
}

}  // namespace TCX
