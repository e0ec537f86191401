// The list control's toolbar, call bar and balance link against the simulated client: the
// states read from the real toolbar and buttons, clicks as mouse messages on the real
// windows, what the client received and started read from its records.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contactsx/controls/tests/list_fixture.h"
#include "contactsx/controls/tests/table_translator.h"
#include "kit/win/gdi.h"

namespace TCX {
namespace {

using testing::ListHost;
using testing::LoadedList;
using testing::PumpUntil;
using testing::PumpWaiting;
using namespace testing::events;

constexpr int kAddContact = 2024, kSearch = 2025, kCall = 2026, kChat = 2027, kSms = 2028, kSendFile = 2029,
              kVoicemail = 2030, kProfile = 2031, kTellAFriend = 2032, kOptions = 2033;
// EnabledCommands and the expected lists are both built in this order, so they can be compared as
// vectors.
const int kCommands[] = {kAddContact, kSearch, kCall, kChat, kSms, kSendFile, kVoicemail, kProfile, kTellAFriend,
                         kOptions};

// The picture a call-bar button shows, told apart by its glyph and its shade.
enum class Glyph { Phone, Group, Ring, HangUp, Other };
struct Look {
    // Other stands for a picture that matches none of the patterns in LookOf, so an unknown
    // drawing fails the comparison instead of passing for a known one.
    Glyph glyph = Glyph::Other;
    bool grey = false;
};

// The tool-tip window whose first tool is the widget.
struct TipSearch {
    // The owner goes into the search; the callback fills in the other field, which stays null when
    // no tip matches.
    HWND owner;
    HWND found;
};

// Returning TRUE lets EnumThreadWindows go on to the next window, FALSE ends the walk at the first
// match.
BOOL CALLBACK FindOwnedTip(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<TipSearch*>(param);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // Window class names do not depend on case, so the comparison ignores it too.
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) != 0) return TRUE;
    // A popup's owner is a top-level window: the widget is the tip's tool.
    TTTOOLINFOW tool{};
    // This is the structure's size without its last field. Version 5 of the common controls
    // refuses the full size, and version 6 takes both.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // Index 0 asks for the first tool alone. The message gives zero for a tip without tools, and
    // then the window is passed over.
    if (SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) && tool.hwnd == search.owner) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// The walk covers the top-level windows of the calling thread, so the control has to live on the
// thread that runs the test. The result is null when no tip belongs to the widget.
HWND OwnedToolTip(HWND owner) {
    TipSearch search{owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &FindOwnedTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text of a widget's own tool tip (its first tool).
std::wstring TipOf(HWND owner) {
    HWND tip = OwnedToolTip(owner);
    // The marker texts in brackets make a failed comparison say which step went wrong: no tip
    // window, or a tip without a tool.
    if (!tip) return L"(no tip)";
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) return L"(no tool)";
    wchar_t text[512] = {};
    // The enumeration has filled in the window and the id that name the tool, so the same
    // structure can now ask for its text. The buffer is attached only here, and the 512 passed
    // below is its length in characters.
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// The window as it draws itself into a memory bitmap.
struct Capture {
    // The size is the client area's, so points given to At are the window's own client
    // coordinates.
    explicit Capture(HWND window) {
        RECT rect{};
        GetClientRect(window, &rect);
        size = SIZE{rect.right, rect.bottom};
        HDC screen = GetDC(nullptr);
        dc.reset(CreateCompatibleDC(screen));
        // The bitmap is made to match the screen, not the new memory DC: that one still holds a
        // one-by-one monochrome bitmap, and a bitmap made to match it would lose the colours.
        bitmap.reset(CreateCompatibleBitmap(screen, size.cx, size.cy));
        ReleaseDC(nullptr, screen);
        // The bitmap that came with the DC is kept, because the destructor has to put it back.
        old = SelectObject(dc.get(), bitmap.get());
        // The window paints straight into the memory DC before SendMessage returns, so the picture
        // does not depend on other windows covering it. The background flag adds what lies behind
        // the drawing.
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
    }
    // This runs before the members are destroyed. A bitmap still selected into a DC cannot be
    // deleted, so the old one must go back first.
    ~Capture() { SelectObject(dc.get(), old); }
    // Outside the bitmap GetPixel gives CLR_INVALID, which is not equal to white.
    COLORREF At(int x, int y) const { return GetPixel(dc.get(), x, y); }

    SIZE size{};
    kit::win::UniqueBitmap bitmap;
    kit::win::UniqueDc dc;
    HGDIOBJ old = nullptr;
};

// The glyph is told from three sample points that are white or not: centre, right side and lower
// right. The points are fixed pixels, so a change to the button's size or drawing means choosing
// them anew.
Look LookOf(HWND button) {
    const Capture capture(button);
    const COLORREF white = RGB(255, 255, 255);
    const bool centre = capture.At(24, 16) == white, side = capture.At(30, 13) == white;
    const bool lower = capture.At(30, 20) == white;
    Look look;
    // This point lies well above the glyph's sample points and gives the colour of the button's
    // face.
    const COLORREF fill = capture.At(24, 4);
    // Equal red, green and blue mean a shade of grey: RGB(128, 128, 128) counts as grey, RGB(0,
    // 160, 0) does not.
    look.grey = GetRValue(fill) == GetGValue(fill) && GetGValue(fill) == GetBValue(fill);
    // The order of the tests matters. A ringing picture is known by centre and side whatever its
    // lower point shows, so it has to be asked for before the phone, which needs centre and lower.
    // The centre alone is the hang-up picture, the side alone the group.
    if (centre && side) look.glyph = Glyph::Ring;
    else if (centre && lower) look.glyph = Glyph::Phone;
    else if (centre) look.glyph = Glyph::HangUp;
    else if (side) look.glyph = Glyph::Group;
    return look;
}

// A loaded list whose translator gives every key back as its text.
class ListWindows : public LoadedList {
protected:
    void SetUp() override {
        LoadedList::SetUp();
        // The base set-up must come first, since the translator is handed to the control it makes.
        UseTranslator({});
        // Events raised while the list was loading are dropped. Otherwise a wait such as
        // Count(...) > 0 could be met by an old event before the client's new line has arrived.
        host.events.clear();
    }
    HWND Control() const { return site->control_window(); }
    // The toolbar is a grandchild of the control: it sits inside the rebar 59396, so it takes two
    // lookups.
    HWND Toolbar() const { return GetDlgItem(GetDlgItem(Control(), 59396), 2258); }
    HWND CallButton() const { return GetDlgItem(Control(), 1126); }
    HWND HangUpButton() const { return GetDlgItem(Control(), 1125); }
    HWND Link() const { return GetDlgItem(Control(), 1130); }
    // Rect of a child in the control's client coordinates.
    static RECT RectOf(HWND child) {
        RECT rect{};
        GetWindowRect(child, &rect);
        // A null source window stands for the screen. The rectangle is converted as two points
        // into the parent's coordinates, so the result is in the control's coordinates for its
        // direct children only.
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // The result follows kCommands and not the positions on the toolbar, and separators never
    // appear in it.
    std::vector<int> EnabledCommands() const {
        std::vector<int> enabled;
        for (const int command : kCommands)
            if (SendMessageW(Toolbar(), TB_ISBUTTONENABLED, command, 0)) enabled.push_back(command);
        return enabled;
    }
    // The messages go through the queue, both in place before the first is dispatched, and
    // PumpWaiting handles them before the caller goes on. What the client does in answer may still
    // be on its way, so the tests wait for that separately.
    void ClickWindow(HWND window, POINT at) {
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpWaiting();
    }
    void ClickButton(HWND button) {
        RECT rect{};
        GetClientRect(button, &rect);
        ClickWindow(button, POINT{rect.right / 2, rect.bottom / 2});
    }
    void ClickToolbar(int command) {
        RECT rect{};
        // The position is looked up anew for each click, because TB_GETITEMRECT works by position
        // and not by command.
        const LRESULT index = SendMessageW(Toolbar(), TB_COMMANDTOINDEX, command, 0);
        SendMessageW(Toolbar(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        ClickWindow(Toolbar(), POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
    // The tip the control gives for a toolbar command, asked as the toolbar's tips ask.
    std::wstring ToolbarTip(int command) {
        // The request is built by hand and sent straight to the control, so no mouse has to hover
        // and no timer has to run. The command serves as the tool's id, as it does in a toolbar's
        // own tips.
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessageW(Toolbar(), TB_GETTOOLTIPS, 0, 0));
        info.hdr.idFrom = static_cast<UINT_PTR>(command);
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(Control(), WM_NOTIFY, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&info));
        // The structure starts zeroed, so a command the control does not answer leaves a null
        // pointer and gives "(none)". The text is copied at once, because the pointer may lead
        // into the local structure, which ends with this call.
        return info.lpszText ? info.lpszText : L"(none)";
    }
    // The log is read afresh on each call, so this can be polled from PumpUntil while the started
    // program is still writing its record.
    bool Started(const std::wstring& action) const {
        const auto actions = client.ReadRecords(L"actions.log");
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }
    // ASSERT needs a function that returns void and leaves only this one, not the calling test.
    void UseTranslator(std::map<std::wstring, std::wstring> texts) {
        kit::com::ComObject<testing::TableTranslator>* table = nullptr;
        ASSERT_HR(S_OK, kit::com::ComObject<testing::TableTranslator>::create_instance(&table));
        // The texts are in place before the control gets the translator, so a text it fetches
        // while taking it is already the right one.
        table->texts = std::move(texts);
        ASSERT_HR(S_OK, control->put_LanguageTranslator(table));
        // This gives up the reference from the creation; from here on the translator lives by the
        // references the control holds.
        table->Release();
    }
};

TEST_F(ListWindows, ChildWindowsAndTheToolbarFollowTheSelectionAndTheClient) {
    // The mask is applied to the style that was read, so each of its bits must be set while other
    // style bits may have any value.
    EXPECT_EQ(0x46000947u, static_cast<unsigned>(GetWindowLongW(Toolbar(), GWL_STYLE)) & 0x46000947u);
    EXPECT_EQ(static_cast<LRESULT>(TBSTYLE_EX_HIDECLIPPEDBUTTONS),
              SendMessageW(Toolbar(), TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_HIDECLIPPEDBUTTONS);
    // That is one item more than the ten commands in kCommands.
    EXPECT_EQ(11, SendMessageW(Toolbar(), TB_BUTTONCOUNT, 0, 0));
    // Bob is no authorized contact any more; the status line after it tells it arrived.
    Sim(L"USER bob.jones BUDDYSTATUS 2");
    Sim(L"USER bob.jones ONLINESTATUS ONLINE");
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kUserStatusChanged) > 0; }));

    struct Case {
        const wchar_t* selection;
        std::vector<int> enabled;
        Glyph glyph;
        bool grey;
        const wchar_t* tip;
    };
    const std::vector<int> always = {kAddContact, kSearch, kTellAFriend, kOptions};
    // Takes the extra commands in any order and gives them back with the common four in kCommands
    // order: with({kCall}) becomes 2024, 2025, 2026, 2032, 2033.
    auto with = [&](std::vector<int> more) {
        std::vector<int> all = always;
        all.insert(all.end(), more.begin(), more.end());
        std::vector<int> ordered;
        for (const int command : kCommands)
            if (std::find(all.begin(), all.end(), command) != all.end()) ordered.push_back(command);
        return ordered;
    };
    // The translator returns the keys, which hold no placeholder, so the tip reads as key, space,
    // names, space. With nothing selected the names are empty and two spaces remain at the end.
    const Case cases[] = {
        {L"", with({}), Glyph::Phone, true, L"sGREENBUTTON_HINT_CONF  "},
        // Online, a mobile number, CAN_LEAVE_VM TRUE, an authorized contact.
        {L"alice.smith", with({kCall, kChat, kSms, kSendFile, kVoicemail, kProfile}), Glyph::Phone, false,
         L"LNGCALL Alice "},
        {L"+4989123456", with({kCall, kProfile}), Glyph::Phone, false, L"LNGCALL Office Munich "},
        // BUDDYSTATUS 2: no file transfer.
        {L"bob.jones", with({kCall, kChat, kSms, kVoicemail, kProfile}), Glyph::Phone, false, L"LNGCALL Bob "},
        // The names in the rows' order: the offline Frank first.
        {L"alice.smith,frank.miller", with({kCall, kChat, kSms, kSendFile}), Glyph::Group, false,
         L"sGREENBUTTON_HINT_CONF Frank, Alice "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.selection)));
        ASSERT_TRUE(SelectUsers(c.selection));
        EXPECT_EQ(c.enabled, EnabledCommands());
        const Look look = LookOf(CallButton());
        EXPECT_EQ(c.glyph, look.glyph);
        EXPECT_EQ(c.grey, look.grey);
        // A grey picture and a disabled button have to go together; either one alone would mislead
        // the user.
        EXPECT_EQ(!c.grey, IsWindowEnabled(CallButton()) != FALSE);
        EXPECT_EQ(c.tip, TipOf(CallButton()));
        // No call exists in this test, so there is nothing to hang up in any of the cases.
        EXPECT_FALSE(IsWindowEnabled(HangUpButton()));
    }

    // The client offline: only the commands that need no online client.
    ASSERT_TRUE(SelectUsers(L"alice.smith"));
    Sim(L"CONNSTATUS OFFLINE");
    // The host's event tells that the control has taken in the new state; reading the toolbar
    // earlier could still show the online one.
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kOnlineStatusChanged) > 0; }));
    ASSERT_TRUE(SelectUsers(L"alice.smith"));
    // Compared with Alice's online case, call, chat and voicemail drop out, and the other seven
    // commands stay.
    EXPECT_EQ(with({kSms, kSendFile, kProfile}), EnabledCommands());
    EXPECT_FALSE(IsWindowEnabled(CallButton()));
    EXPECT_TRUE(LookOf(CallButton()).grey);

    // Not ready: nothing.
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_HR(S_OK, control->TolvoDetach(&done));
    PumpWaiting();
    // Once detached, even the four commands that were enabled with an empty selection are off.
    EXPECT_EQ(std::vector<int>{}, EnabledCommands());
    EXPECT_FALSE(IsWindowEnabled(CallButton()));
}

TEST_F(ListWindows, ARingingCallIsAnsweredAndEveryCallHungUpThroughTheButtons) {
    const auto ringing = client.Sim(L"CALL INCOMING bob.jones");
    ASSERT_TRUE(ringing);
    // The answer is the prefix and then the call's id, so "SIM OK 12" leaves "12". The id is
    // needed to recognise the lines about this call later on.
    const std::wstring first = ringing->substr(std::wstring(L"SIM OK ").size());
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(CallButton()) != FALSE; }));
    EXPECT_EQ(Glyph::Ring, LookOf(CallButton()).glyph);
    // The accept text passes through the same pattern as the call tip, with no name to fill in,
    // hence the two spaces at its end. The decline tip below is the bare key.
    EXPECT_EQ(L"LNG_ACCEPT_INCOMING_CALL  ", TipOf(CallButton()));
    EXPECT_TRUE(IsWindowEnabled(HangUpButton()));
    EXPECT_EQ(L"LNG_DECLINE_INCOMING_CALL", TipOf(HangUpButton()));

    ClickButton(CallButton());
    // The click is judged by what the client received, not by the control's own state, so the
    // whole way from button to client is covered.
    ASSERT_TRUE(PumpUntil([&] { return ReceivedLine(L"SET CALL " + first + L" STATUS INPROGRESS"); }));
    // In progress: no call to answer, every call to finish.
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowEnabled(CallButton()); }));
    // The tip is read after the wait for the disabled call button, when the control has moved from
    // ringing to in progress. The same button that offered to decline now offers to finish all
    // calls.
    EXPECT_EQ(L"LNG_FINISH_ALL_CALLS", TipOf(HangUpButton()));

    const auto outgoing = client.Sim(L"CALL OUTGOING alice.smith");
    ASSERT_TRUE(outgoing);
    const std::wstring second = outgoing->substr(std::wstring(L"SIM OK ").size());
    // The count runs from the clearing in SetUp, so it takes in the first call's changes as well
    // as those of the new one.
    ASSERT_TRUE(PumpUntil([&] { return host.Count(kCallStatusChanged) >= 3; }));
    // One press has to end both calls, the answered and the outgoing one, so the wait below asks
    // for a line with each id.
    ClickButton(HangUpButton());
    ASSERT_TRUE(PumpUntil([&] {
        return ReceivedLine(L"SET CALL " + first + L" STATUS FINISHED") &&
               ReceivedLine(L"SET CALL " + second + L" STATUS FINISHED");
    }));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowEnabled(HangUpButton()); }));
    // With the last call gone the button is disabled and its tip is empty.
    EXPECT_EQ(L"", TipOf(HangUpButton()));
}

TEST_F(ListWindows, LayoutFollowsTheShownPartsAndTheSize) {
    struct Case {
        // These are the four switches set on the control for each case; the size follows them. The
        // same control goes through all cases, so each one also tests the change from the case
        // before.
        bool toolbar, buttons, balance, options;
        int width, height;
    };
    const Case cases[] = {
        {true, true, true, true, 500, 360},    {false, true, true, true, 500, 360},
        {true, false, true, false, 500, 360},  {false, false, false, true, 500, 360},
        {true, true, false, false, 301, 250},  {false, true, true, true, 301, 250},
    };
    // A balance has to arrive first. After that the link's visibility depends on the switches
    // alone, which is what the cases check.
    Sim(L"BALANCE 7.25 USD");
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(Link()) != FALSE; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.toolbar << c.buttons << c.balance << c.options << " " << c.width);
        site->move(RECT{0, 0, c.width, c.height});
        ASSERT_HR(S_OK, control->put_ShowToolbar(c.toolbar ? VARIANT_TRUE : VARIANT_FALSE));
        ASSERT_HR(S_OK, control->put_ShowCallButtons(c.buttons ? VARIANT_TRUE : VARIANT_FALSE));
        ASSERT_HR(S_OK, control->put_ShowBalance(c.balance ? VARIANT_TRUE : VARIANT_FALSE));
        ASSERT_HR(S_OK, control->put_DisplayOptions(c.options ? VARIANT_TRUE : VARIANT_FALSE));
        // Layout work left in the queue is done before anything is measured.
        PumpWaiting();
        RECT client_area{};
        GetClientRect(Control(), &client_area);
        const int w = client_area.right, h = client_area.bottom;
        const RECT list_rect = RectOf(list);
        EXPECT_EQ(0, list_rect.left);
        EXPECT_EQ(w, list_rect.right);
        // The toolbar takes 34 pixels at the top and the call bar 80 at the bottom. In a client
        // area 360 high with both shown, the list runs from 34 to 280.
        EXPECT_EQ(c.toolbar ? 34 : 0, list_rect.top);
        EXPECT_EQ(c.buttons ? h - 80 : h, list_rect.bottom);
        HWND rebar = GetDlgItem(Control(), 59396);
        EXPECT_EQ(c.toolbar, IsWindowVisible(rebar) != FALSE);
        if (c.toolbar) {
            const RECT bar = RectOf(rebar);
            EXPECT_EQ(2, bar.left);
            EXPECT_EQ(2, bar.top);
            EXPECT_EQ(w - 2, bar.right - bar.left);
            REBARBANDINFOW band{};
            band.cbSize = sizeof band;
            // The mask asks for the ideal width alone; the other fields of the band are not filled
            // in.
            band.fMask = RBBIM_IDEALSIZE;
            SendMessageW(rebar, RB_GETBANDINFOW, 0, reinterpret_cast<LPARAM>(&band));
            const int width = LOWORD(static_cast<DWORD>(SendMessageW(Toolbar(), TB_GETBUTTONSIZE, 0, 0))) & 0xFF;
            // The ideal width is the room for the shown buttons plus 10. With buttons 23 wide that
            // is 240 for ten and 217 for nine. A rebar compares this width with the band's to
            // decide on its chevron.
            EXPECT_EQ(static_cast<UINT>((c.options ? 10 : 9) * width + 10), band.cxIdeal);
        }
        // The options button is hidden and not removed, so it can still be found by its command.
        EXPECT_EQ(!c.options, SendMessageW(Toolbar(), TB_ISBUTTONHIDDEN, kOptions, 0) != 0);
        EXPECT_EQ(c.buttons, IsWindowVisible(CallButton()) != FALSE);
        EXPECT_EQ(c.buttons, IsWindowVisible(HangUpButton()) != FALSE);
        if (c.buttons) {
            const RECT call = RectOf(CallButton()), hang = RectOf(HangUpButton());
            // The buttons stand 10 pixels to either side of the middle. The halves are whole
            // numbers: a client width of 301 gives 150, so the hang-up button starts at 160 and
            // the call button ends at 140. The odd width is among the cases for this reason.
            EXPECT_EQ(w / 2 - (call.right - call.left) - 10, call.left);
            EXPECT_EQ(w / 2 + 10, hang.left);
            // The call bar begins at h - 80, which leaves 10 pixels between the list and the
            // buttons.
            EXPECT_EQ(h - 70, call.top);
            EXPECT_EQ(h - 70, hang.top);
        }
        // The link belongs to the call bar: in the third case the balance is switched on but the
        // buttons are off, and the link must be hidden.
        EXPECT_EQ(c.buttons && c.balance, IsWindowVisible(Link()) != FALSE);
        if (c.buttons && c.balance) {
            const RECT link = RectOf(Link());
            // The link stays in the lower right corner of the control at each size.
            EXPECT_EQ(w, link.right);
            EXPECT_EQ(h, link.bottom);
        }
    }
}

TEST_F(ListWindows, TheBalanceLinkShowsTheReportedTextInLinkColour) {
    Sim(L"BALANCE 1,234.5 XBT");
    // The text has to appear just as the client sent it, with its thousands separator and its
    // currency code.
    ASSERT_TRUE(PumpUntil([&] {
        wchar_t text[64] = {};
        GetWindowTextW(Link(), text, 64);
        return std::wstring(text) == L"1,234.5 XBT";
    }));
    // The tip is searched for the key and not compared whole, so other text around it is accepted.
    EXPECT_NE(std::wstring::npos, TipOf(Link()).find(L"sMAINMENU_HELP_GET_CREDITS"));
    // The text is drawn in the link colour.
    const Capture capture(Link());
    // One pixel of the exact colour is enough, because smoothed edges of the letters may have
    // mixed shades. Both loops stop at the first hit.
    bool link_coloured = false;
    for (int y = 0; y < capture.size.cy && !link_coloured; ++y)
        for (int x = 0; x < capture.size.cx && !link_coloured; ++x) link_coloured = capture.At(x, y) == RGB(0, 0, 238);
    EXPECT_TRUE(link_coloured);
}

TEST_F(ListWindows, ToolTipsAreCutToTheirBufferAndNamesReplaceEveryPlaceholderOnce) {
    // The two lengths stand on either side of the limit: 79 characters and a terminator fill a
    // buffer of 80, and one character more no longer fits.
    const std::wstring seventy_nine(79, L'a'), eighty(80, L'b');
    UseTranslator({{L"sTOOLBAR_HINT_SEARCH", seventy_nine},
                   {L"sTOOLBAR_HINT_CHAT", eighty},
                   {L"sTOOLBAR_HINT_CONFERENCE", L"Call %s and %s"},
                   {L"LNGCALL", L"Call %s now"}});
    // The name itself holds a placeholder, which shows whether text already put in is searched
    // again.
    Sim(L"USER alice.smith DISPLAYNAME Al%sce");
    // Waiting for the new name in the list's row makes sure that the tips below are built from it
    // and not from the old one.
    ASSERT_TRUE(PumpUntil([&] { return ListHost::RowOfText(list, 3, L"Al%sce") >= 0; }));
    ASSERT_TRUE(SelectUsers(L"alice.smith"));
    EXPECT_EQ(seventy_nine, ToolbarTip(kSearch));
    // A text that is too long keeps its first 75 characters and gets three dots, 78 in all.
    EXPECT_EQ(std::wstring(75, L'b') + L"...", ToolbarTip(kChat));
    // Both placeholders of the text take the name, and the one inside the name stays as it is.
    // Searching the result again would put the name into itself.
    EXPECT_EQ(L"Call Al%sce and Al%sce", ToolbarTip(kCall));
    // This key is not in the table, so the translator gives back the key itself.
    EXPECT_EQ(L"sBUDDYMENU_VOICEMAIL", ToolbarTip(kVoicemail));
    EXPECT_EQ(L"Call Al%sce now", TipOf(CallButton()));
    // The toolbar has no command 1999, so the control leaves the text pointer null.
    EXPECT_EQ(L"(none)", ToolbarTip(1999));
}

TEST_F(ListWindows, EveryToolbarCommandReachesTheClient) {
    ASSERT_TRUE(SelectUsers(L"alice.smith"));
    struct Case {
        int command;
        // Each case fills in either this or the action and leaves the other null, which tells the
        // loop below which record to look at.
        const wchar_t* line;    // received by the client
        const wchar_t* action;  // or started
    };
    // Tell-a-friend is not in the table, because it opens a web page instead of sending the client
    // a line; the web page tests cover it.
    const Case cases[] = {
        {kAddContact, L"OPEN ADDAFRIEND", nullptr},
        {kSearch, L"OPEN SEARCH", nullptr},
        {kCall, nullptr, L"URI CALL alice.smith"},
        {kChat, L"CHAT CREATE alice.smith", nullptr},
        {kSms, nullptr, L"URI SMS alice.smith"},
        {kSendFile, L"OPEN FILETRANSFER alice.smith", nullptr},
        {kVoicemail, nullptr, L"URI VOICEMAIL alice.smith"},
        {kProfile, L"OPEN USERINFO alice.smith", nullptr},
        {kOptions, L"OPEN OPTIONS", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ClickToolbar(c.command);
        if (c.line) {
            EXPECT_TRUE(PumpUntil([&] { return ReceivedLine(c.line); }));
        }
        if (c.action) {
            // These commands start something through a URI instead of sending a line, so they get
            // a longer limit than the default.
            EXPECT_TRUE(PumpUntil([&] { return Started(c.action); }, 20000));
        }
    }
}

TEST_F(ListWindows, TheChevronShowsTheButtonsThatDoNotFitAndTheirCommandsReachTheClient) {
    // The control is made too narrow for its ten buttons, so the rebar has to offer its chevron.
    site->move(RECT{0, 0, 200, 300});
    PumpWaiting();
    HWND rebar = GetDlgItem(Control(), 59396);
    RECT band{};
    ASSERT_TRUE(SendMessageW(rebar, RB_GETRECT, 0, reinterpret_cast<LPARAM>(&band)));
    // The chevron: where the rebar's own hit test finds it, from the band's right end.
    auto on_chevron = [&](int x) {
        RBHITTESTINFO hit{};
        hit.pt = POINT{x, (band.top + band.bottom) / 2};
        SendMessageW(rebar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        return hit.flags == RBHT_CHEVRON;
    };
    // The search goes from the band's last pixel to the left and stops at the band's left edge, so
    // without a chevron the next check fails instead of looping on.
    int chevron_right = band.right - 1;
    while (chevron_right > band.left && !on_chevron(chevron_right)) --chevron_right;
    ASSERT_GT(chevron_right, band.left) << "no chevron";
    // From the right end found above, the second loop goes on to the chevron's left end; the click
    // is aimed at the middle between the two.
    int chevron_left = chevron_right;
    while (chevron_left > band.left && on_chevron(chevron_left - 1)) --chevron_left;
    // This is the part of the band left for the toolbar. With the band starting at 2 and the
    // chevron at 186 it is 184.
    const int visible = chevron_left - band.left;
    ClickWindow(rebar, POINT{(chevron_left + chevron_right) / 2, (band.top + band.bottom) / 2});

    // The popup hides when it loses the focus, which another program may take meanwhile: its
    // filled toolbar is what the press made.
    HWND popup = nullptr, inner = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        popup = FindWindowW(L"TolvoChevronDropdown", nullptr);
        inner = popup ? GetDlgItem(popup, 59552) : nullptr;
        return inner && SendMessageW(inner, TB_BUTTONCOUNT, 0, 0) > 0;
    }));
    // Every button that the band cuts off, and no leading separator.
    std::vector<int> cut;
    const int count = static_cast<int>(SendMessageW(Toolbar(), TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        SendMessageW(Toolbar(), TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        RECT item{};
        SendMessageW(Toolbar(), TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
        // A button counts as cut off when it comes within 4 pixels of the visible end. With 184
        // visible, a right edge of 180 still fits and 181 does not. Separators are left out of the
        // comparison.
        if (!(button.fsStyle & BTNS_SEP) && item.right + 4 > visible) cut.push_back(button.idCommand);
    }
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(SendMessageW(inner, TB_BUTTONCOUNT, 0, 0)); ++i) {
        TBBUTTON button{};
        SendMessageW(inner, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        // A separator at the top would have no group above it to divide off.
        if (i == 0) EXPECT_FALSE(button.fsStyle & BTNS_SEP);
        if (!(button.fsStyle & BTNS_SEP)) shown.push_back(button.idCommand);
    }
    // This has to end the test on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(kOptions, shown.back());
    // The comparison covers the order too: the popup keeps the toolbar's sequence, with no button
    // missing or shown twice.
    EXPECT_EQ(cut, shown);
    // One per row, on the screen.
    RECT first{}, last{}, placed{};
    SendMessageW(inner, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    const LRESULT options = SendMessageW(inner, TB_COMMANDTOINDEX, kOptions, 0);
    SendMessageW(inner, TB_GETITEMRECT, static_cast<WPARAM>(options), reinterpret_cast<LPARAM>(&last));
    // With a single button, first and last are the same item, so there is nothing to compare.
    if (shown.size() > 1) EXPECT_GT(last.top, first.top);
    GetWindowRect(popup, &placed);
    EXPECT_LE(placed.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(placed.bottom, GetSystemMetrics(SM_CYSCREEN));

    // The popup's button must have the same effect as the one on the toolbar: the client receives
    // the same line as in the test of all commands.
    ClickWindow(inner, POINT{(last.left + last.right) / 2, (last.top + last.bottom) / 2});
    EXPECT_TRUE(PumpUntil([&] { return ReceivedLine(L"OPEN OPTIONS"); }));
}

}  // namespace
}  // namespace TCX
