/*
 * Shows the client's contacts as rows of a report list view, keeps them in step with the session's
 * deliveries and reports to the host through events. Contacts live in users_; a row holds just a
 * plain pointer to its contact in its item parameter, and its texts and icon are worked out from
 * that. A change of content runs through columns, rows and sort in that order, under an UpdateLock
 * that mutes SelectionChanged until the list is whole again. The list window is built before the
 * session connects, and WM_DESTROY ends the session before it takes the windows down.
 */
#include "contactsx/controls/tclist_ctrl.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "contactsx/automation/call_chat.h"
#include "contactsx/automation/user.h"
#include "contactsx/automation/user_collection.h"
#include "contactsx/controls/control_shared.h"
#include "contactsx/controls/dlg_about.h"
#include "contactsx/controls/tclist_prop_page.h"
#include "contactsx/link/line_grammar.h"
#include "contactsx/model/user_fields.h"
#include "contactsx/model/user_status.h"
#include "contactsx/model/vocabulary.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/com/module.h"

namespace TCX {
namespace {

namespace W = Words;

// Hosts bind their handlers to these numbers, so they are part of the control's contract: a
// changed value would send an event to another handler or to none.
constexpr DISPID kOnApiAttached = 1;
constexpr DISPID kOnSelectionChanged = 3;
constexpr DISPID kOnAppConnected = 4;
constexpr DISPID kOnAppOnlineStatusChanged = 5;
constexpr DISPID kDoubleClick = 6;
constexpr DISPID kReturnClick = 7;
constexpr DISPID kEscClick = 8;
constexpr DISPID kOnUserOnlineStatusChanged = 9;
constexpr DISPID kOnCallStatusChanged = 10;
constexpr DISPID kOnCallPlaced = 11;
constexpr DISPID kOnChatOpened = 12;
constexpr DISPID kOnLoadingFinished = 13;

// A column template is a run of bracketed field names in upper case, the form that both loading
// and put_ColumnFilter bring a host's text into before it is expanded.
const wchar_t kDefaultColumns[] = L"[HANDLE][FULLNAME][DISPLAYNAME][TOLVOME][COUNTRY][CITY]";
// Stands in for an empty template, so that the list still has a column to show.
const wchar_t kEmptyColumns[] = L"[FULLNAME]";
// In pixels. 205 is the starting width of a text column and also the width FitColumnWidths cuts a
// wider one back to, unless it is the last.
constexpr int kTextColumnWidth = 205;
constexpr int kIconColumnWidth = 18;
// The list's styles: child, visible, tab stop, always show the selection, report view.
constexpr DWORD kListStyle = 0x50010009;

// Text that is nothing but blanks gives an empty string, which callers treat as no value; inner
// blanks stay, so " a b " gives "a b".
std::wstring Trim(const std::wstring& text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return L"";
    const auto last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The mapping runs in place, which LCMapStringW allows for upper-casing. Empty text is passed over
// because the call refuses a source length of 0.
std::wstring Upper(std::wstring text) {
    if (!text.empty())
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()), text.data(),
                     static_cast<int>(text.size()));
    return text;
}

// The handles of a SelectUsers text: split at ",", CR and LF, trimmed, "tolvo:" dropped.
std::vector<std::wstring> HandlesOf(const std::wstring& text) {
    // For "tolvo:anna, bob" followed by CR LF the pieces are "tolvo:anna", " bob" and two empty
    // ones, and the result is "anna" and "bob". Order and duplicates are kept as given.
    std::vector<std::wstring> handles;
    size_t start = 0;
    // The loop also runs with start equal to the size, which substr allows: in "a," the second
    // pass starts at 2, finds an empty piece and ends.
    while (start <= text.size()) {
        const size_t end = text.find_first_of(L",\r\n", start);
        std::wstring piece = Trim(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        const auto& prefix = W::HANDLE_PREFIX;
        // The length test comes first because the comparison reads as many characters of the piece
        // as the prefix has. Upper and lower case count as the same.
        if (piece.size() >= prefix.size() &&
            CompareStringOrdinal(piece.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                 static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL)
            piece.erase(0, prefix.size());
        // Drops the gaps between separators, and also a piece that was the bare prefix and is
        // empty now that the prefix is gone.
        if (!piece.empty()) handles.push_back(piece);
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return handles;
}

}  // namespace

// Gives the colours and the columns the same defaults as exchange_properties, so a control that
// never loads any properties starts out alike.
CTCListCtrl::CTCListCtrl() : column_filter_(kDefaultColumns) {
    set_initial_size(360, 260);
    fore_colour_ = GetSysColor(COLOR_WINDOWTEXT);
    back_colour_ = GetSysColor(COLOR_WINDOW);
}

// Repeats the teardown of WM_DESTROY for a control that goes without that message, so these calls
// have to bear being made twice. The session goes first, so that no delivery finds the windows
// half gone.
CTCListCtrl::~CTCListCtrl() {
    session_.DisconnectApi();
    DestroyChildWindows();
    list_.Destroy();
}

// ---------------------------------------------------------------------------------------
// Persistence

void CTCListCtrl::exchange_properties(kit::controls::PropertyExchange& px) {
    // Loading and saving both run through this one list of calls, which keeps names, order and
    // types the same in both directions. Changing any of them changes what is stored, and
    // kPropertyVersion is what marks the stored form.
    px.exchange_font(L"ControlFont", font_, DefaultControlFont());
    px.exchange_colour(L"ForeColor", fore_colour_, GetSysColor(COLOR_WINDOWTEXT));
    px.exchange_colour(L"BackColor", back_colour_, GetSysColor(COLOR_WINDOW));
    px.exchange(L"AllowMultiSelect", allow_multi_select_, true);
    px.exchange(L"SortByColumn", sort_by_column_, short{0});
    px.exchange(L"SortStyle", sort_style_, short{0});
    px.exchange(L"DisplayOptions", display_options_, true);
    px.exchange(L"ShowToolbar", show_toolbar_, true);
    px.exchange(L"ShowCallButtons", show_call_buttons_, true);
    px.exchange(L"ShowBalance", show_balance_, true);
    px.exchange(L"EnableContextMenu", enable_context_menu_, true);
    px.exchange(L"EnableDblClkAction", enable_dbl_clk_action_, true);
    px.exchange(L"UsePicture", use_picture_, true);
    px.exchange(L"ColumnFilter", column_filter_, kDefaultColumns);
    px.exchange(L"Filter", filter_, L"");
}

HRESULT CTCListCtrl::load_stream(IStream* stream) {
    return kit::controls::load_versioned_stream(stream, kPropertyVersion,
                                                [this](kit::controls::PropertyExchange& px) { exchange_properties(px); });
}

HRESULT CTCListCtrl::save_stream(IStream* stream) {
    return kit::controls::save_versioned_stream(stream, kPropertyVersion,
                                                [this](kit::controls::PropertyExchange& px) { exchange_properties(px); });
}

// Stored values out of range take their defaults, and the filter text is parsed (a text
// that does not parse is dropped).
void CTCListCtrl::on_properties_loaded() {
    // Brings the text into the form put_ColumnFilter compares against; without this, setting the
    // same columns again could count as a change and rebuild the list.
    column_filter_ = Upper(Trim(column_filter_));
    std::vector<std::wstring> fields;
    // Expanded into a local list just to learn how many columns there will be; Fields() follows
    // later, in BuildColumns. With three fields, a stored sort column of 3 is the first that falls
    // back to 0.
    ExpandTemplate(column_filter_.empty() ? kEmptyColumns : column_filter_, fields);
    if (sort_by_column_ < 0 || static_cast<size_t>(sort_by_column_) >= fields.size()) sort_by_column_ = 0;
    if (sort_style_ != 0 && sort_style_ != 1) sort_style_ = 0;
    // The second parse, of the now empty text, makes the filter in force agree with the stored
    // text again.
    if (!ParseFilter(filter_)) {
        filter_.clear();
        ParseFilter(filter_);
    }
    // Properties can arrive before the list exists. Nothing is lost then, because CreateListWindow
    // applies the same settings from the members.
    if (!ListWindow()) return;
    UpdateLock lock(*this);
    ApplyColours();
    ApplyFont();
    ApplySelectionStyle();
    list_.picture = use_picture_;
    // BuildColumns deletes the rows and sets the fields that FillRows filters by, so it has to
    // come first; the sort needs the rows in place.
    BuildColumns();
    FillRows();
    Sort();
}

// ---------------------------------------------------------------------------------------
// Window

void CTCListCtrl::draw(HDC dc, const RECT& bounds) {
    kit::win::UniqueBrush brush(CreateSolidBrush(TranslateColour(back_colour_)));
    FillRect(dc, &bounds, brush.get());
    // A grey outline marks the control's extent for as long as no list window stands in it.
    if (!ListWindow()) FrameRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

// The second test keeps a repeated activation from making a second list and connecting the session
// again.
void CTCListCtrl::on_in_place_activated() {
    if (window() && !ListWindow()) CreateListWindow();
}

void CTCListCtrl::on_position_changed() { Layout(); }

std::vector<CLSID> CTCListCtrl::property_pages() { return {CLSID_TCListPropPage, kStockFontPage}; }

// Builds the list, fills it and then connects. Icons come before rows because InsertRow looks up
// an image index, and the session comes last so that a delivery made while connecting finds a
// finished list. Entry holds the control through host events on the way. If the list cannot be
// created, the session is not connected either.
void CTCListCtrl::CreateListWindow() {
    Entry entry(*this);
    HINSTANCE module = kit::com::Module::instance();
    RECT area{};
    GetClientRect(window(), &area);
    if (!list_.Create(window(), area, kListId, kListStyle | (allow_multi_select_ ? 0 : LVS_SINGLESEL), this, module))
        return;
    ListView_SetExtendedListViewStyle(ListWindow(), LVS_EX_FULLROWSELECT);
    if (CreateIconList())
        for (const int id : kStatusIcons) AddIcon(module, id);
    list_.SetRowImages(IconList());
    list_.picture = use_picture_;
    // TolvoAttach may have been called before there was a window, so the loading mark is taken
    // from the count rather than assumed to be off.
    list_.loading = loading_count_ > 0;
    ApplyColours();
    ApplyFont();
    CreateChildWindows();
    {
        UpdateLock lock(*this);
        BuildColumns();
        FillRows();
        Sort();
    }
    session_.ConnectApi();
    Layout();
}

void CTCListCtrl::ApplyColours() {
    // An OLE_COLOR can name a system colour instead of a fixed one, so it is translated at the
    // point of use and the property keeps the value the host gave.
    const COLORREF text = TranslateColour(fore_colour_), back = TranslateColour(back_colour_);
    list_.SetColours(text, back);
    if (!ListWindow()) return;
    ListView_SetBkColor(ListWindow(), back);
    ListView_SetTextColor(ListWindow(), text);
    InvalidateRect(ListWindow(), nullptr, TRUE);
}

void CTCListCtrl::ApplyPicture() {
    list_.picture = use_picture_;
    list_.Redraw(true);
}

// Gives nothing when there is no font object or it yields no handle. The handle belongs to the
// font object, so it is described here and never deleted; the windows get fonts made from the
// description.
std::optional<LOGFONTW> CTCListCtrl::FontDescription() const {
    HFONT font = nullptr;
    if (auto face = font_.try_query<IFont>()) face->get_hFont(&font);
    LOGFONTW description{};
    if (!font || !GetObjectW(font, sizeof description, &description)) return std::nullopt;
    return description;
}

void CTCListCtrl::ApplyFont() {
    if (!ListWindow()) return;
    const auto description = FontDescription();
    if (!description) return;
    kit::win::UniqueFont list_font(CreateFontIndirectW(&*description));
    kit::win::UniqueFont header_font(CreateFontIndirectW(&*description));
    // Both fonts are made before either is handed out, so a failure leaves the windows and the
    // members with the fonts they had.
    if (!list_font || !header_font) return;
    // The list view hands its font on to the header, so the header's own comes after it.
    SendMessageW(ListWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(list_font.get()), TRUE);
    if (HWND header = ListView_GetHeader(ListWindow()))
        SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(header_font.get()), TRUE);
    // The fonts in use until now go only once the windows hold the new ones.
    list_font_ = std::move(list_font);
    header_font_ = std::move(header_font);
}

// Switches the style on the live window, so that columns, rows and the session stay as they are
// when the host changes the property.
void CTCListCtrl::ApplySelectionStyle() {
    if (!ListWindow()) return;
    LONG style = GetWindowLongW(ListWindow(), GWL_STYLE);
    style = allow_multi_select_ ? (style & ~LVS_SINGLESEL) : (style | LVS_SINGLESEL);
    SetWindowLongW(ListWindow(), GWL_STYLE, style);
}

// True means the message is answered and result holds the reply; false passes it on to the base,
// also after work has been done here, as for WM_SIZE.
bool CTCListCtrl::handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_SIZE:
            Layout();
            return false;
        case WM_ERASEBKGND: {
            // Paints the part of the control that no child window covers. The TRUE reply tells
            // Windows that the background is done.
            RECT client{};
            GetClientRect(window(), &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
            result = TRUE;
            return true;
        }
        case WM_COMMAND:
            // Menu items, toolbar buttons and the call buttons all arrive here, told apart by
            // their id. For a control lparam is its window and for a menu it is zero, which is why
            // the reflection below tests it.
            if (!OnCommand(LOWORD(wparam))) return false;
            // A button's click still reaches the button.
            if (lparam && (LOWORD(wparam) == kCallButtonId || LOWORD(wparam) == kHangUpButtonId))
                SendMessageW(reinterpret_cast<HWND>(lparam), kit::controls::reflected(WM_COMMAND), wparam, lparam);
            result = 0;
            return true;
        case WM_INITMENUPOPUP:
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
            return OnMenuItem(message, wparam, lparam, result);
        case WM_SETFOCUS:
            // The control's own window takes no keys; with the focus on the list, arrow keys,
            // Return and Escape come back as the notifications handled in OnListNotify.
            if (ListWindow()) SetFocus(ListWindow());
            return false;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lparam);
            // Tooltip requests are tried first because they come from the tip's window and would
            // fail the test for the list below.
            if (header->code == TTN_GETDISPINFOW && OnToolbarTip(header)) {
                result = 0;
                return true;
            }
            return header->idFrom == kListId && header->hwndFrom == ListWindow() && OnListNotify(header, result);
        }
        case WM_TIMER:
            // The timer runs from HandleConnected until the client disconnects or the window goes;
            // a timer with another id is left to the base.
            if (wparam != kPingTimer) return false;
            SendKeepAlive(session_);
            result = 0;
            return true;
        case WM_DESTROY:
            // The session hears no more of the client; the children go, then the base.
            KillTimer(window(), kPingTimer);
            session_.DisconnectApi();
            DestroyChildWindows();
            list_.Destroy();
            DestroyIconList();
            return false;
    }
    return false;
}

// Answers each notification of the list and returns true for all of them, so nothing travels on.
// Cases that can run host code take an Entry, here or in the event helper they call, because a
// handler may close the control.
bool CTCListCtrl::OnListNotify(NMHDR* header, LRESULT& result) {
    switch (header->code) {
        case LVN_ITEMCHANGED:
            // Windows reports each changed row by itself, so one click can come through twice,
            // once for the row left and once for the row taken. Bulk changes hold an UpdateLock to
            // avoid a flood of events.
            SelectionChanged();
            result = 0;
            return true;
        case LVN_DELETEALLITEMS:
            result = TRUE;  // no notification per row: the rows own nothing
            return true;
        case LVN_GETDISPINFOW:
            RowText(*reinterpret_cast<NMLVDISPINFOW*>(header));
            result = 0;
            return true;
        case NM_RCLICK: {
            // The menu stays open in a message loop of its own, in which client deliveries and
            // host calls still arrive, so the control must be held until it closes.
            Entry entry(*this);
            Guard([&] { ShowContextMenu(); });
            result = 0;
            return true;
        }
        case LVN_COLUMNCLICK:
            HeaderSort(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
            result = 0;
            return true;
        case NM_RETURN: {
            // With several rows selected the topmost one is reported, and with none Return passes
            // without an event.
            const auto selected = SelectedUsers();
            if (!selected.empty()) FireUserEvent(kReturnClick, selected.front());
            result = 0;
            return true;
        }
        case LVN_KEYDOWN:
            if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_ESCAPE) {
                Entry entry(*this);
                fire_event(kEscClick);
            }
            result = 0;
            return true;
        case NM_DBLCLK: {
            const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
            // A double click beside the rows has an item index of -1 and is ignored.
            if (enable_dbl_clk_action_ && activate->iItem >= 0) {
                LVITEMW item{};
                item.mask = LVIF_PARAM;
                item.iItem = activate->iItem;
                if (ListView_GetItem(ListWindow(), &item)) {
                    // FindObject turns the plain pointer into a counted reference, so the contact
                    // outlives a handler that makes the list refill.
                    if (const Obj::CUser* user = LoadedUser(reinterpret_cast<const void*>(item.lParam)))
                        FireUserEvent(kDoubleClick, users_.FindObject(user));
                }
            }
            result = 0;
            return true;
        }
    }
    // The control is the list's only listener: the rest get the default answer here,
    // without a reflection to the list that would go unanswered.
    result = 0;
    return true;
}

// ---------------------------------------------------------------------------------------
// Columns, rows, sorting, selection

void CTCListCtrl::BuildColumns() {
    // The replacement is stored, so after an empty template the host reads "[FULLNAME]" back from
    // ColumnFilter.
    if (column_filter_.empty()) column_filter_ = kEmptyColumns;
    // Done even without a window, because Fields() also serves put_SortByColumn, which checks its
    // value against the number of fields.
    ExpandTemplate(column_filter_);
    if (!ListWindow()) return;
    HWND list = ListWindow();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    // The cells belong to the old columns, so the rows go too; whoever calls this has to fill and
    // sort afterwards.
    DeleteRows();
    // The column at index 0 is deleted until none is left, since each deletion moves the others
    // down by one.
    HWND header = ListView_GetHeader(list);
    while (header && Header_GetItemCount(header) > 0) ListView_DeleteColumn(list, 0);
    const auto& fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // Headings are translated here, when a column is made; that is why a new translator needs
        // a Rebuild and not just a redraw.
        std::wstring heading = translator_.Translate(fields[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        // These are starting widths, which FitColumnWidths adjusts next. A column whose heading
        // translates to nothing is passed over there and keeps the width set here.
        column.cx = i == 0 ? kIconColumnWidth : kTextColumnWidth;
        column.pszText = heading.data();
        column.iSubItem = static_cast<int>(i);
        ListView_InsertColumn(list, static_cast<int>(i), &column);
    }
    FitColumnWidths(false);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// A row's texts are the user's field values, given when the view asks (LVN_GETDISPINFO):
// a fill inserts one item per user and no text at all.
int CTCListCtrl::InsertRow(const Obj::CUser& user, int at) {
    // The result is the index the row got, or -1 if the view refused it. The stored pointer is the
    // row's sole link to its contact and does not own it.
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = at;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.lParam = reinterpret_cast<LPARAM>(&user);
    item.iImage = ImageIndexOf(StatusIconId(DisplayState(user)));
    return ListView_InsertItem(ListWindow(), &item);
}

// Serves a cell's text while the view is painting, straight from the contact, so a changed field
// needs a redraw and no copying into the list.
void CTCListCtrl::RowText(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    // The buffer is emptied first, so each early return below leaves an empty cell and not old
    // characters.
    item.pszText[0] = 0;
    const auto& fields = Fields();
    const Obj::CUser* user = LoadedUser(reinterpret_cast<const void*>(item.lParam));
    // Column 0 shows the status icon and has no text. A pointer that LoadedUser does not accept
    // leaves the cell empty instead of being followed.
    if (!user || item.iSubItem <= 0 || static_cast<size_t>(item.iSubItem) >= fields.size()) return;
    const std::wstring& value = FieldValue(*user, fields[static_cast<size_t>(item.iSubItem)]);
    // Room is kept for the closing zero: with a buffer of 260 and a value of 300 characters, 259
    // are copied and the zero goes to index 259.
    const size_t length = std::min(value.size(), static_cast<size_t>(item.cchTextMax) - 1);
    std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(length), item.pszText);
    item.pszText[length] = 0;
}

// The list of shown contacts is emptied along with the rows, or ContentWidths would go on
// measuring contacts that have no row any more.
void CTCListCtrl::DeleteRows() {
    shown_.clear();
    if (ListWindow()) ListView_DeleteAllItems(ListWindow());
}

void CTCListCtrl::FillRows() {
    HWND list = ListWindow();
    if (!list) return;
    // Rows go in as users_ has them, so until the next Sort there is no order in which ResortUser
    // could look for a single row's place.
    in_sort_order_ = false;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    DeleteRows();
    // In a list of this kind the count adds no rows; it lets the view reserve memory once instead
    // of growing with each insertion.
    ListView_SetItemCount(list, static_cast<int>(users_.size()));
    const auto& fields = Fields();
    int at = 0;
    for (const auto& user : users_) {
        bool shown = true;
        // A contact has to pass in each text column, and the first failure ends the loop. Counting
        // starts at 1 because column 0 is the icon; a filter on a field without a column is not
        // consulted.
        for (size_t column = 1; shown && column < fields.size(); ++column)
            shown = MatchesFilter(fields[column], FieldValue(*user, fields[column]));
        // The index moves on only after a successful insertion, so the rows stay gapless. shown_
        // gets the contacts in this order, not in sort order, which is enough for measuring.
        if (shown && InsertRow(*user, at) >= 0) {
            ++at;
            shown_.push_back(user.get());
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Sorts by the column the host chose, not by the one a user last clicked, and notes that the list
// now stands in that order, which lets ResortUser move one row instead of sorting again.
void CTCListCtrl::Sort() {
    if (!ListWindow() || sort_by_column_ < 0 || static_cast<size_t>(sort_by_column_) >= Fields().size()) return;
    list_.SortByColumn(sort_by_column_);
    in_sort_order_ = true;
}

// The keeper is declared after the lock and so ends before it: the selection comes back while
// SelectionChanged is still muted. It is kept by handle, which outlives both the rows and their
// order.
void CTCListCtrl::Refill() {
    UpdateLock lock(*this);
    Utils::CSelectionKeeper keep(*this);
    FillRows();
    Sort();
}

// The full round for a change that touches the headings. Refill is the cheaper choice when the
// columns stay as they are.
void CTCListCtrl::Rebuild() {
    UpdateLock lock(*this);
    Utils::CSelectionKeeper keep(*this);
    DeleteRows();
    BuildColumns();
    FillRows();
    Sort();
    FitColumnWidths(false);
}

// Has two modes: with no contacts the heading decides a column's width, and with contacts the
// widest text does. Either result is then limited, so 15 becomes 16, 120 stays and 300 becomes
// 205, except that the last column keeps its 300.
void CTCListCtrl::FitColumnWidths(bool users_present) {
    HWND list = ListWindow();
    if (!list) return;
    const auto& fields = Fields();
    const std::vector<int> content = users_present ? ContentWidths() : std::vector<int>();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        // A column without a heading, such as one that shows just an icon, keeps its present
        // width.
        if (translator_.Translate(fields[i]).empty()) continue;
        const int column = static_cast<int>(i);
        int width = content.empty() ? 0 : content[i];
        if (!users_present) {
            // The view works out the width itself and it is then read back. For the last column
            // this setting takes up the remaining width of the list, a reason for leaving that
            // column out of the upper limit.
            ListView_SetColumnWidth(list, column, LVSCW_AUTOSIZE_USEHEADER);
            width = ListView_GetColumnWidth(list, column);
        }
        if (width <= 15) width = 16;
        else if (width >= 206 && i + 1 < fields.size()) width = kTextColumnWidth;
        // Setting a width costs the view a new layout, so an unchanged one is not set again.
        if (width != ListView_GetColumnWidth(list, column)) ListView_SetColumnWidth(list, column, width);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// What the list view's own sizing to content gives each column (the widest of its texts
// and the padding around a cell's text), measured once per text on one device context.
std::vector<int> CTCListCtrl::ContentWidths() const {
    constexpr int kCellPadding = 12;
    HWND list = ListWindow();
    const auto& fields = Fields();
    std::vector<int> widths(fields.size(), 0);
    HDC dc = GetDC(list);
    // Without a device context the widths stay 0, which FitColumnWidths raises to 16.
    if (!dc) return widths;
    // A fresh device context holds the system font, so the list's own font is selected or the
    // widths would not match what is drawn.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    // A text's extent is the sum of its characters' advance widths, each asked for once.
    std::unordered_map<wchar_t, int> advance;
    // "anna" asks the device for two widths, a and n, and adds up four. If both are 7 wide the
    // text gives 28, and with the padding its cell needs 40.
    auto extent = [&](const std::wstring& text) {
        int width = 0;
        for (const wchar_t c : text) {
            auto found = advance.find(c);
            if (found == advance.end()) {
                SIZE size{};
                GetTextExtentPoint32W(dc, &c, 1, &size);
                found = advance.emplace(c, static_cast<int>(size.cx)).first;
            }
            width += found->second;
        }
        return width;
    };
    // Contacts hidden by the filter do not widen a column, and column 0 stays at 0 because it has
    // no text.
    for (const Obj::CUser* user : shown_) {
        for (size_t i = 1; i < fields.size(); ++i) {
            widths[i] = std::max(widths[i], extent(FieldValue(*user, fields[i])) + kCellPadding);
        }
    }
    // The old font goes back before the context is released, so the list's font is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return widths;
}

// Sorting moves the rows, so an index is looked up afresh by the stored pointer and not
// remembered. The result is -1 for a null contact and for one the filter hides.
int CTCListCtrl::RowOf(const Obj::CUser* user) const {
    if (!ListWindow() || !user) return -1;
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(user);
    return ListView_FindItem(ListWindow(), -1, &find);
}

// Brings one cell up to date after a contact's property changed, and does nothing when the contact
// has no row or the property no column. The property has to be set on the contact first, since
// both branches read it from there.
void CTCListCtrl::RefreshUserCell(const Obj::CUser& user, const std::wstring& property) {
    const int row = RowOf(&user);
    if (row < 0) return;
    const auto& fields = Fields();
    // Column 0 stands for the status icon, which any status property changes; other properties are
    // looked up among the text columns.
    size_t column = 0;
    if (!IsStatusProperty(property)) {
        // The search starts at the second field because the first column shows no text. With no
        // fields it starts at the end, as one step further would leave the vector.
        column = std::find(fields.begin() + (fields.empty() ? 0 : 1), fields.end(), property) - fields.begin();
        if (column >= fields.size()) return;
    }
    // A new image makes the view report a changed item, which must not count as a change of
    // selection.
    UpdateLock lock(*this);
    if (column == 0) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iImage = ImageIndexOf(StatusIconId(DisplayState(user)));
        ListView_SetItem(ListWindow(), &item);
    } else {
        // The cell shows the user's value as it is now.
        ListView_RedrawItems(ListWindow(), row, row);
    }
}

// After one user's sort value changed: in a list that stands in its sort order, only that
// row moves (to the place a full sort would give it); otherwise the whole list is sorted.
void CTCListCtrl::ResortUser(const Obj::CUser& user) {
    HWND list = ListWindow();
    const int row = RowOf(&user);
    // A single move needs rows that already stand in the property's order. After a fresh fill or a
    // header click on another column they do not, and the full sort runs.
    if (!list || row < 0 || !in_sort_order_ || list_.sort_column != sort_by_column_) {
        Sort();
        return;
    }
    const int count = ListView_GetItemCount(list);
    // Positive when the contact belongs below the given row. In a descending list the sign turns
    // round, so the search can treat both directions alike.
    auto order = [&](int other) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = other;
        ListView_GetItem(list, &item);
        const int compared = CompareUsers(&user, reinterpret_cast<const Obj::CUser*>(item.lParam), sort_by_column_);
        return list_.ascending ? compared : -compared;
    };
    // The first row after which the user no longer sorts later, skipping the row itself.
    int low = 0, high = count;
    // With 5 rows and the contact in row 1 now due last: slot 2 probes row 3, later, low 3; slot 4
    // would probe row 5, past the end, high 4; slot 3 probes row 4, later, low 4. The row is
    // deleted and inserted at 4, the new end.
    while (low < high) {
        const int middle = (low + high) / 2;
        const int probe = middle >= row ? middle + 1 : middle;
        if (probe >= count) {
            high = middle;
            continue;
        }
        if (order(probe) > 0) low = middle + 1;
        else high = middle;
    }
    // The place found is the one it has, so the row and its state are left alone.
    if (low == row) return;
    // Deleting the row loses its selection and focus, so they are read first and given to the new
    // row. Callers hold an UpdateLock, or this would look like two changes of selection. shown_
    // needs no change, as the contacts shown are the same.
    const UINT state = ListView_GetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_DeleteItem(list, row);
    const int placed = InsertRow(user, low);
    if (placed >= 0 && state) ListView_SetItemState(list, placed, state, LVIS_SELECTED | LVIS_FOCUSED);
}

// Orders two rows for list_ and for ResortUser, always ascending; the direction is applied
// outside. An unknown column makes all rows equal.
int CTCListCtrl::CompareUsers(const Obj::CUser* first, const Obj::CUser* second, int column) {
    const auto& fields = Fields();
    if (column < 0 || static_cast<size_t>(column) >= fields.size()) return 0;
    const Obj::CUser* a = LoadedUser(first);
    const Obj::CUser* b = LoadedUser(second);
    // A pointer that LoadedUser does not accept sorts first and is not read.
    if (!a) return -1;
    if (!b) return 1;
    const int order = CompareByField(fields[static_cast<size_t>(column)], *a, *b);
    // Contacts with equal fields, such as two from the same city, are ordered by user name. This
    // gives the binary search in ResortUser a settled order to rely on.
    return order ? order : CompareByField(W::USERNAME_FIELD, *a, *b);
}

// A click on the column sorted by turns the direction round; a click on another one sorts it
// ascending. The SortByColumn property is left alone, so the user's choice is not stored.
void CTCListCtrl::HeaderSort(int column) {
    if (column == list_.sort_column) {
        list_.ascending = !list_.ascending;
    } else {
        list_.sort_column = column;
        list_.ascending = true;
    }
    list_.SortByColumn(column);
    // Only a click on the property's own column leaves the list in the order ResortUser expects.
    in_sort_order_ = column == sort_by_column_;
    if (use_picture_) list_.Redraw();
}

// Gives the selected contacts from top to bottom, as counted references that stay valid if the
// list is refilled while they are in use. Without a window there are none.
std::vector<Obj::UserRef> CTCListCtrl::SelectedUsers() const {
    std::vector<Obj::UserRef> selected;
    HWND list = ListWindow();
    if (!list) return selected;
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (!ListView_GetItem(list, &item)) continue;
        if (const Obj::CUser* user = LoadedUser(reinterpret_cast<const void*>(item.lParam)))
            selected.push_back(users_.FindObject(user));
    }
    return selected;
}

// Handles stand for the selection because they still fit after the contacts have been replaced.
// OpenChat and PlaceCall use the same list as their targets; contacts without a handle are left
// out.
void CTCListCtrl::SaveSelection(std::vector<std::wstring>& keys) {
    keys.clear();
    for (const auto& user : SelectedUsers()) {
        const std::wstring& handle = user->GetOrEmpty(W::HANDLE);
        if (!handle.empty()) keys.push_back(handle);
    }
}

void CTCListCtrl::RestoreSelection(const std::vector<std::wstring>& keys) {
    UpdateLock lock(*this);
    SelectHandles(keys);
}

// Replaces the selection with the rows of the given handles. A handle that is unknown or hidden by
// the filter is passed over without notice; false just means that there is no list. Callers hold
// an UpdateLock and report once at the end.
bool CTCListCtrl::SelectHandles(const std::vector<std::wstring>& handles) {
    HWND list = ListWindow();
    if (!list) return false;
    // Only the selected rows and the focused one have a state to clear.
    std::vector<int> marked;
    // The rows are gathered before any is changed, since the walk looks for the very state that
    // the next loop clears.
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        marked.push_back(row);
    // The focused row need not be selected, so it is added separately. It may be -1, which the
    // next loop skips.
    marked.push_back(ListView_GetNextItem(list, -1, LVNI_FOCUSED));
    for (const int row : marked)
        if (row >= 0) ListView_SetItemState(list, row, 0, static_cast<UINT>(-1));
    for (const auto& handle : handles) {
        if (handle.empty()) continue;
        const int row = RowOf(users_.Find(handle).get());
        if (row >= 0) ListView_SetItemState(list, row, LVIS_SELECTED, static_cast<UINT>(-1));
    }
    return true;
}

// The one place that follows a change of selection. While an UpdateLock is held nothing happens,
// so code that changes the selection under a lock has to call this afterwards if the host should
// hear of it.
void CTCListCtrl::SelectionChanged() {
    if (update_lock_ > 0) return;
    const auto selected = SelectedUsers();
    // Brought up to date before the buttons and the event, so that a host's handler meets a
    // control that already fits the new selection.
    available_ = ComputeAvailability(selected);
    UpdateToolbar();
    UpdateCallButtons(selected);
    FireCollectionEvent(kOnSelectionChanged, selected);
}

void CTCListCtrl::SetLoadingState(bool loading) {
    list_.loading = loading;
    list_.Redraw(true);
}

// Counts the loads under way: TolvoAttach raises it, and a finished load or a failed request
// lowers it. The loading display goes with the last one, and a finish that nobody counted is
// ignored.
void CTCListCtrl::LowerLoadingCount() {
    if (loading_count_ <= 0) return;
    if (--loading_count_ == 0) SetLoadingState(false);
}

// ---------------------------------------------------------------------------------------
// Events

void CTCListCtrl::FireUserEvent(DISPID id, const Obj::UserRef& user) {
    // Entry keeps the control alive while handlers run, and the local wrapper holds the automation
    // object until they have returned. If no wrapper can be made the event is dropped.
    Entry entry(*this);
    kit::com::ComPtr<IUser> wrapper;
    if (FAILED(COM::CUser::Create(user, wrapper))) return;
    fire_event(id, {kit::com::Variant(static_cast<IDispatch*>(wrapper.get()))});
}

// An empty selection is reported too, with a collection built from no contacts, so the host hears
// when the last row is deselected.
void CTCListCtrl::FireCollectionEvent(DISPID id, const std::vector<Obj::UserRef>& users) {
    Entry entry(*this);
    kit::com::ComPtr<IUserCollection> collection;
    if (FAILED(COM::CUserCollection::Create(users, collection))) return;
    fire_event(id, {kit::com::Variant(static_cast<IDispatch*>(collection.get()))});
}

void CTCListCtrl::FireStatusEvent(DISPID id, int status) {
    Entry entry(*this);
    fire_event(id, {kit::com::Variant(static_cast<long>(status))});
}

// ---------------------------------------------------------------------------------------
// The session's host members

// The toolbar and the call bar follow the link's state as well as the selection.
void CTCListCtrl::FireApiAttached(TApiAttachmentStatus status) {
    // The buttons are updated before the event, because a handler may detach the session or close
    // the control.
    UpdateStates();
    FireStatusEvent(kOnApiAttached, status);
}

void CTCListCtrl::FireAppOnlineStatusChanged(TAppOnlineStatus status) {
    UpdateStates();
    FireStatusEvent(kOnAppOnlineStatusChanged, status);
}

void CTCListCtrl::HandleUsers(std::vector<Obj::UserRef>& users) {
    Entry entry(*this);
    Guard([&] {
        // Lock, keeper, then new contacts: the keeper has to save the selection while the old
        // contacts are there, and it restores it before the lock ends.
        UpdateLock lock(*this);
        Utils::CSelectionKeeper keep(*this);
        AssignUsers(users);
        // Follows the assignment directly, because the rows still point at the contacts of the
        // previous list until they are filled again.
        FillRows();
        Sort();
    });
}

void CTCListCtrl::HandleDisconnected() {
    Entry entry(*this);
    Guard([&] {
        if (window()) KillTimer(window(), kPingTimer);
        {
            UpdateLock lock(*this);
            // The rows go before the contacts they point at.
            DeleteRows();
            AssignUsers({});
        }
        // The lock kept SelectionChanged from running when the rows went, so the availability that
        // belonged to the old selection is reset by hand before the buttons are updated.
        available_ = TAvailability();
        UpdateStates();
        FireStatusEvent(kOnAppConnected, session_.AppConnection());
    });
}

void CTCListCtrl::HandleConnected() {
    Entry entry(*this);
    Guard([&] {
        UpdateStates();
        FireStatusEvent(kOnAppConnected, session_.AppConnection());
        // If the request cannot be made, no finished load will follow to lower the count, so it is
        // lowered here and the loading display does not stay for good.
        if (!RequestAfterConnect(session_, true)) LowerLoadingCount();
        // Setting a timer with the same window and id replaces the old one, so connecting again
        // does not double the pings.
        if (window()) SetTimer(window(), kPingTimer, kPingPeriodMs, nullptr);
    });
}

void CTCListCtrl::HandleUserProperty(const std::wstring& handle, const std::wstring& property,
                                     const std::wstring& value) {
    Entry entry(*this);
    Guard([&] {
        const auto user = users_.Find(handle);
        // News about a stranger or about a property the list does not deal with changes nothing.
        if (!user || !IsListedUserProperty(property)) return;
        // The value is stored first because the cell, the sort and the event below all read the
        // contact and not the argument.
        user->Set(property, value);
        RefreshUserCell(*user, property);
        {
            // Moving the row takes its selection away and gives it back, which the host should not
            // see as two events.
            UpdateLock lock(*this);
            ResortUser(*user);
        }
        // Other properties end here. The event goes out after the row has moved, so a handler sees
        // the list in its new order.
        if (property != W::ONLINESTATUS) return;
        kit::com::ComPtr<IUser> wrapper;
        if (FAILED(COM::CUser::Create(user, wrapper))) return;
        // The second argument is worked out from the contact's display state, the same source as
        // the row's icon, so event and icon agree.
        fire_event(kOnUserOnlineStatusChanged,
                   {kit::com::Variant(static_cast<IDispatch*>(wrapper.get())),
                    kit::com::Variant(static_cast<long>(OnlineStatusFromDisplayState(DisplayState(*user))))});
    });
}

void CTCListCtrl::HandleUserChanged(const std::vector<std::wstring>& words) {
    Entry entry(*this);
    Guard([&] {
        // The first word is the contact's handle. If it is one of the listed contacts the whole
        // list is asked for again, and the answer arrives through HandleUsers.
        if (words.empty() || !users_.Find(words[0])) return;
        RequestContacts(session_);
    });
}

void CTCListCtrl::HandleCallStatus(const std::vector<std::wstring>& words) {
    Entry entry(*this);
    Guard([&] {
        const TCallReport report = ApplyCallStatus(calls_, words);
        // A report that leads to no known call updates nothing and raises no event.
        if (!report.call) return;
        UpdateCallButtons({});
        FireCallEvents(report, placed_calls_, kOnCallPlaced, kOnCallStatusChanged,
                       [this](DISPID id, const std::vector<kit::com::Variant>& args) { fire_event(id, args); });
    });
}

void CTCListCtrl::HandleChatReported(const std::vector<std::wstring>& words) {
    Guard([&] { ChatReported(words); });
}

void CTCListCtrl::HandleChatProperty(const std::vector<std::wstring>& words) {
    Guard([&] { ChatProperty(words); });
}

void CTCListCtrl::HandleChatOpened(const std::wstring& name) {
    Entry entry(*this);
    Guard([&] {
        FireChatOpened(chats_, name, kOnChatOpened,
                       [this](DISPID id, const std::vector<kit::com::Variant>& args) { fire_event(id, args); });
    });
}

void CTCListCtrl::HandleLoadingFinished() {
    Entry entry(*this);
    Guard([&] {
        // A load that no TolvoAttach counted raises no event. A counted one raises it before the
        // count drops, so the list is still marked as loading while the handler runs.
        if (loading_count_ > 0) fire_event(kOnLoadingFinished);
        // The texts are complete by now, so this is when measuring them pays; with no contacts the
        // headings decide the widths.
        FitColumnWidths(!users_.empty());
        LowerLoadingCount();
    });
}

void CTCListCtrl::HandleProfileProperty(const std::wstring& property, const std::wstring& value) {
    Guard([&] {
        // The profile is made with the first property that arrives, so until then there is none.
        if (!profile_) profile_ = MakeRef<Obj::CProfile>();
        profile_->Set(property, value);
        // The amount and its currency arrive as separate properties, so either of them refreshes
        // the display.
        if (property == W::PSTN_BALANCE || property == W::PSTN_BALANCE_CURRENCY) UpdateBalance();
    });
}

void CTCListCtrl::HandleClientLanguage(const std::wstring& language) {
    Entry entry(*this);
    Guard([&] {
        UseClientLanguage(language);
    });
}

// ---------------------------------------------------------------------------------------
// Translator

bool CTCListCtrl::UseTranslator(ITolvoLangTranslator* translator) {
    translator_.SetTranslator(translator);
    // The headings were translated when the columns were made, so the columns are built anew; the
    // selection survives through the keeper in Rebuild.
    Rebuild();
    return true;
}

void CTCListCtrl::UseClientLanguage(const std::wstring& language) {
    // A translator given by the host takes precedence, and the client's language is ignored for as
    // long as it is set.
    if (host_translator_) return;
    kit::com::ComPtr<ITolvoLangTranslator> translator(translator_.Translator());
    if (translator) {
        // A translator that already has this language is left as it is, which spares a load and a
        // rebuild whenever the client repeats its language.
        kit::com::Bstr current;
        if (SUCCEEDED(translator->get_LanguageID(current.put())) &&
            CompareStringW(LOCALE_USER_DEFAULT, 0, current.view().data(), static_cast<int>(current.length()),
                           language.c_str(), static_cast<int>(language.size())) == CSTR_EQUAL)
            return;
    } else {
        CLSID clsid;
        // The translator is a separate component. Where it is not registered the headings stay as
        // they are and nothing is reported.
        if (FAILED(CLSIDFromProgID(L"TolvoLanguageTranslation.CSVTableTranslator", &clsid))) return;
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ITolvoLangTranslator, translator.put_void())))
            return;
    }
    const kit::com::Bstr code(language), table(L"");
    // A failed load returns before the rebuild, so the columns are left as they were.
    if (FAILED(translator->Load(code.get(), table.get()))) return;
    UseTranslator(translator.get());
}

STDMETHODIMP CTCListCtrl::get_LanguageTranslator(IDispatch** value) {
    if (!value) return E_POINTER;
    return host_translator_.copy_to(value);
}

STDMETHODIMP CTCListCtrl::put_LanguageTranslator(IDispatch* value) {
    return kit::com::guarded([&] {
        Entry entry(*this);
        if (value != host_translator_.get()) host_translator_ = kit::com::ComPtr<IDispatch>(value);
        // Null takes the host's translator away again, and then the call at the end goes on to use
        // the client's language; with one set, that call returns at once.
        if (host_translator_) {
            if (auto translator = host_translator_.try_query<ITolvoLangTranslator>()) UseTranslator(translator.get());
        }
        // The client's language, unless the host gave a translator.
        UseClientLanguage(session_.UILanguage());
        return S_OK;
    });
}

// ---------------------------------------------------------------------------------------
// _DTCList: properties

HRESULT CTCListCtrl::PutFlag(bool& field, VARIANT_BOOL value, DISPID id, void (CTCListCtrl::*then)()) {
    // The field is stored before the container is told, so a host that reads the property back on
    // the notice gets the new value. Any value but VARIANT_FALSE counts as true. The id is the
    // property's dispatch id, and then applies the change; it is null where the flag is just read
    // later.
    return kit::com::guarded([&] {
        field = value != VARIANT_FALSE;
        property_changed(id);
        if (then) (this->*then)();
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::get_UsePicture(VARIANT_BOOL* value) { return Get(value, Bool(use_picture_)); }
STDMETHODIMP CTCListCtrl::put_UsePicture(VARIANT_BOOL value) {
    return PutFlag(use_picture_, value, 4, &CTCListCtrl::ApplyPicture);
}

STDMETHODIMP CTCListCtrl::get_ControlFont(IFontDisp** value) {
    if (!value) return E_POINTER;
    return font_.copy_to(value);
}
STDMETHODIMP CTCListCtrl::put_ControlFont(IFontDisp* value) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!value) return E_INVALIDARG;
        // A font of the control's own, from the description given.
        kit::com::ComPtr<IFont> clone;
        auto given = kit::com::ComPtr<IFontDisp>(value).try_query<IFont>();
        if (!given || FAILED(given->Clone(clone.put()))) return E_INVALIDARG;
        // Replaced only once the copy exists, so a refused value leaves the font in use untouched.
        font_ = clone.try_query<IFontDisp>();
        ApplyFont();
        property_changed(5);
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::get_ForeColor(OLE_COLOR* value) { return Get(value, fore_colour_); }
STDMETHODIMP CTCListCtrl::put_ForeColor(OLE_COLOR value) {
    return kit::com::guarded([&] {
        fore_colour_ = value;
        property_changed(6);
        ApplyColours();
        return S_OK;
    });
}
STDMETHODIMP CTCListCtrl::get_BackColor(OLE_COLOR* value) { return Get(value, back_colour_); }
STDMETHODIMP CTCListCtrl::put_BackColor(OLE_COLOR value) {
    return kit::com::guarded([&] {
        back_colour_ = value;
        property_changed(16);
        ApplyColours();
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::get_Filter(BSTR* value) { return kit::com::copy_to(FilterText(), value); }
STDMETHODIMP CTCListCtrl::put_Filter(BSTR value) {
    return kit::com::guarded([&] {
        Entry entry(*this);
        const std::wstring text = kit::com::to_wstring(value);
        // A text that does not parse is not reported as an error: the call succeeds, and the
        // stored text and the rows stay as they were.
        if (!ParseFilter(text)) return S_OK;
        filter_ = text;
        property_changed(7);
        Refill();
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::get_DisplayOptions(VARIANT_BOOL* value) { return Get(value, Bool(display_options_)); }
STDMETHODIMP CTCListCtrl::put_DisplayOptions(VARIANT_BOOL value) {
    return PutFlag(display_options_, value, 8, &CTCListCtrl::ApplyDisplayOptions);
}
STDMETHODIMP CTCListCtrl::get_ShowToolbar(VARIANT_BOOL* value) { return Get(value, Bool(show_toolbar_)); }
STDMETHODIMP CTCListCtrl::put_ShowToolbar(VARIANT_BOOL value) { return PutFlag(show_toolbar_, value, 9, &CTCListCtrl::Layout); }
STDMETHODIMP CTCListCtrl::get_ShowCallButtons(VARIANT_BOOL* value) { return Get(value, Bool(show_call_buttons_)); }
STDMETHODIMP CTCListCtrl::put_ShowCallButtons(VARIANT_BOOL value) { return PutFlag(show_call_buttons_, value, 10, &CTCListCtrl::Layout); }
STDMETHODIMP CTCListCtrl::get_ShowBalance(VARIANT_BOOL* value) { return Get(value, Bool(show_balance_)); }
STDMETHODIMP CTCListCtrl::put_ShowBalance(VARIANT_BOOL value) { return PutFlag(show_balance_, value, 11, &CTCListCtrl::Layout); }
STDMETHODIMP CTCListCtrl::get_EnableContextMenu(VARIANT_BOOL* value) { return Get(value, Bool(enable_context_menu_)); }
STDMETHODIMP CTCListCtrl::put_EnableContextMenu(VARIANT_BOOL value) {
    return PutFlag(enable_context_menu_, value, 12);
}
STDMETHODIMP CTCListCtrl::get_EnableDblClkAction(VARIANT_BOOL* value) {
    return Get(value, Bool(enable_dbl_clk_action_));
}
STDMETHODIMP CTCListCtrl::put_EnableDblClkAction(VARIANT_BOOL value) {
    return PutFlag(enable_dbl_clk_action_, value, 13);
}
STDMETHODIMP CTCListCtrl::get_AllowMultiSelect(VARIANT_BOOL* value) { return Get(value, Bool(allow_multi_select_)); }
STDMETHODIMP CTCListCtrl::put_AllowMultiSelect(VARIANT_BOOL value) {
    return PutFlag(allow_multi_select_, value, 14, &CTCListCtrl::ApplySelectionStyle);
}

STDMETHODIMP CTCListCtrl::get_ColumnFilter(BSTR* value) { return kit::com::copy_to(column_filter_, value); }
STDMETHODIMP CTCListCtrl::put_ColumnFilter(BSTR value) {
    return kit::com::guarded([&] {
        Entry entry(*this);
        const std::wstring text = Upper(Trim(kit::com::to_wstring(value)));
        // Unchanged text costs no rebuild and so keeps the selection, though the property change
        // is still reported below.
        if (text != column_filter_) {
            column_filter_ = text;
            UpdateLock lock(*this);
            BuildColumns();
            FillRows();
            Sort();
        }
        property_changed(15);
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::get_ApiAttachment(::TApiAttachmentStatus* value) { return GetApiAttachment(session_, value); }
STDMETHODIMP CTCListCtrl::get_AppConnection(::TAppConnectionStatus* value) { return GetAppConnection(session_, value); }
STDMETHODIMP CTCListCtrl::get_AppOnlineStatus(::TAppOnlineStatus* value) { return GetAppOnlineStatus(session_, value); }

// Gives all loaded contacts, including those the filter hides. The caller owns the reference that
// detach hands over.
STDMETHODIMP CTCListCtrl::get_Friends(IUserCollection** value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    return kit::com::guarded([&] {
        kit::com::ComPtr<IUserCollection> collection;
        HRESULT hr = COM::CUserCollection::Create(users_.items(), collection);
        if (SUCCEEDED(hr)) *value = collection.detach();
        return hr;
    });
}

STDMETHODIMP CTCListCtrl::get_Selection(IUserCollection** value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    // Without a window there is no selection to speak of: the result is null and the call still
    // succeeds.
    if (!ListWindow()) return S_OK;
    return kit::com::guarded([&] {
        kit::com::ComPtr<IUserCollection> collection;
        HRESULT hr = COM::CUserCollection::Create(SelectedUsers(), collection);
        if (SUCCEEDED(hr)) *value = collection.detach();
        return hr;
    });
}

// Matches by handle and not by object, so contacts taken from another control's collection work
// too. Null is accepted and changes nothing.
STDMETHODIMP CTCListCtrl::put_Selection(IUserCollection* value) {
    if (!value) return S_OK;
    return kit::com::guarded([&] {
        Entry entry(*this);
        std::vector<std::wstring> handles;
        long count = 0;
        if (SUCCEEDED(value->get_Count(&count))) {
            // Automation collections count from 1. An item that is missing or gives no handle is
            // skipped and the rest still counts.
            for (long i = 1; i <= count; ++i) {
                kit::com::ComPtr<IUser> user;
                kit::com::Bstr handle;
                if (FAILED(value->get_Item(i, user.put())) || !user || FAILED(user->get_Handle(handle.put())))
                    continue;
                handles.push_back(handle.str());
            }
        }
        {
            UpdateLock lock(*this);
            SelectHandles(handles);
        }
        if (!ListWindow()) return S_OK;
        set_dirty();
        // Called after the lock has ended, so that the whole change gives the host one event,
        // however many rows it touched.
        SelectionChanged();
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::get_UserOnlineStatus(::TUserOnlineStatus* value) {
    return GetUserOnlineStatus(session_, value);
}

STDMETHODIMP CTCListCtrl::put_UserOnlineStatus(::TUserOnlineStatus value) {
    return PutUserOnlineStatus(session_, value, [this] { set_dirty(); });
}

STDMETHODIMP CTCListCtrl::get_SortByColumn(short* value) { return Get(value, sort_by_column_); }
STDMETHODIMP CTCListCtrl::put_SortByColumn(short value) {
    return kit::com::guarded([&] {
        // A value outside the present columns is ignored and still answered with S_OK: with six
        // columns 0 to 5 are taken.
        if (value < 0 || static_cast<size_t>(value) >= Fields().size()) return S_OK;
        sort_by_column_ = value;
        property_changed(23);
        UpdateLock lock(*this);
        Sort();
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::get_SortStyle(short* value) { return Get(value, sort_style_); }
STDMETHODIMP CTCListCtrl::put_SortStyle(short value) {
    return kit::com::guarded([&] {
        if (value != 0 && value != 1) return S_OK;
        sort_style_ = value;
        property_changed(24);
        UpdateLock lock(*this);
        Sort();
        return S_OK;
    });
}

// ---------------------------------------------------------------------------------------
// _DTCList: methods

STDMETHODIMP CTCListCtrl::AboutBox() {
    return kit::com::guarded([&] {
        // The box runs its own message loop, in which the host could close the control, so the
        // control is held until it returns.
        Entry entry(*this);
        TDlgAbout<TListAboutTraits>::Show(kit::com::Module::instance());
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::TolvoAttach(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        Entry entry(*this);
        *result = VARIANT_FALSE;
        // Without a proxy there is nothing to attach to; the host learns that from the result, not
        // from an error code.
        if (!session_.Proxy()) return S_OK;
        session_.Attach();
        // The display changes only on the step from 0 to 1. Two attach calls raise the count to 2
        // and need two finished loads to clear it.
        if (++loading_count_ == 1) SetLoadingState(true);
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::TolvoDetach(VARIANT_BOOL* result) {
    Entry entry(*this);
    return DetachSession(session_, result);
}

STDMETHODIMP CTCListCtrl::OpenChat(BSTR message, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        std::vector<std::wstring> handles;
        // The chat goes to all selected contacts at once. The result is false when the control is
        // not ready, nothing is selected or the session refuses, tested in that order.
        SaveSelection(handles);
        *result = Bool(Ready() && !handles.empty() && session_.CreateChat(kit::com::to_wstring(message), handles, true));
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::PlaceCall(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        std::vector<std::wstring> handles;
        SaveSelection(handles);
        const bool placed = Ready() && !handles.empty() && session_.CallUsers(handles);
        // Counted on success only; HandleCallStatus passes the number on when it works out the
        // call events.
        if (placed) ++placed_calls_;
        *result = Bool(placed);
        return S_OK;
    });
}

STDMETHODIMP CTCListCtrl::AddContact(VARIANT_BOOL* result) { return OpenAddContact(session_, result); }

STDMETHODIMP CTCListCtrl::Focus(VARIANT_BOOL* result) { return BringClientUp(session_, result); }

STDMETHODIMP CTCListCtrl::SearchUser(VARIANT_BOOL* result) { return OpenSearch(session_, result); }

STDMETHODIMP CTCListCtrl::SelectUsers(BSTR text, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        Entry entry(*this);
        *result = VARIANT_FALSE;
        // Unlike put_Selection this needs a ready session, and without one the present selection
        // stays.
        if (!Ready()) return S_OK;
        {
            UpdateLock lock(*this);
            SelectHandles(HandlesOf(kit::com::to_wstring(text)));
        }
        if (!ListWindow()) return S_OK;
        // Reached once the list has taken the new selection. The true result means just that, and
        // not that each handle was found, since SelectHandles passes over unknown ones.
        set_dirty();
        SelectionChanged();
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

}  // namespace TCX
