/*
 * Shows the client's contacts in an owner-drawn combo box and reports its events to the host. The
 * session calls the Handle members, which update the model containers first and then touch rows or
 * fire events. Fill rebuilds the rows from users_, keeping items_ (row to contact) and item_of_
 * (contact to row) in step with the box. Both tables hold bare pointers into users_, so a new
 * contact list must be followed by Fill. Changes of selection made by the code itself run under a
 * SelectionLock, which keeps OnSelChange silent.
 */
#include "contactsx/controls/tccombo_ctrl.h"

#include <algorithm>

#include "contactsx/automation/user.h"
#include "contactsx/automation/user_collection.h"
#include "contactsx/controls/combo_rules.h"
#include "contactsx/controls/dlg_about.h"
#include "contactsx/controls/tccombo_prop_page.h"
#include "contactsx/model/user_fields.h"
#include "contactsx/model/user_status.h"
#include "contactsx/model/vocabulary.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/com/module.h"
#include "kit/com/variant.h"

namespace TCX {
namespace {

namespace W = Words;

// Event ids as the host's sinks receive them through IDispatch::Invoke, so renumbering one breaks
// clients already built against the control.
constexpr DISPID kOnApiAttached = 1;
constexpr DISPID kOnAppConnected = 2;
constexpr DISPID kOnAppOnlineStatusChanged = 3;
constexpr DISPID kOnSelectionChanged = 4;
constexpr DISPID kOnUserOnlineStatusChanged = 5;
constexpr DISPID kOnCallStatusChanged = 6;
constexpr DISPID kOnCallPlaced = 7;
constexpr DISPID kOnChatOpened = 8;
constexpr DISPID kOnLoadingFinished = 9;

// Ids the property setters pass to property_changed, by which the host learns which value to read
// again.
constexpr DISPID kControlFontId = 7;
constexpr DISPID kForeColorId = 8;
constexpr DISPID kBackColorId = 9;
constexpr DISPID kMaxRowsId = 10;
constexpr DISPID kSortById = 11;
constexpr DISPID kSortStyleId = 12;
constexpr DISPID kFilterId = 13;

}  // namespace

CTCComboCtrl::CTCComboCtrl() {
    set_initial_size(300, 22);
    fore_colour_ = GetSysColor(COLOR_WINDOWTEXT);
    back_colour_ = GetSysColor(COLOR_WINDOW);
    combo_.owner = this;
    ExpandTemplate(kComboColumns);
}

// The session goes first, so that no notice arrives for a combo box already destroyed. The
// containers in IMaster are still whole here, because a base is destroyed after this body.
CTCComboCtrl::~CTCComboCtrl() {
    session_.DisconnectApi();
    combo_.Destroy();
}

// ---------------------------------------------------------------------------------------
// Persistence

void CTCComboCtrl::exchange_properties(kit::controls::PropertyExchange& px) {
    // One list serves both loading and saving, so a property added here goes both ways. The filter
    // is not among the stored values.
    px.exchange_font(L"ControlFont", font_, DefaultControlFont());
    px.exchange_colour(L"ForeColor", fore_colour_, GetSysColor(COLOR_WINDOWTEXT));
    px.exchange_colour(L"BackColor", back_colour_, GetSysColor(COLOR_WINDOW));
    px.exchange(L"MaxRows", max_rows_, kDefaultMaxRows);
    px.exchange(L"SortBy", sort_by_, short{0});
    px.exchange(L"SortStyle", sort_style_, short{0});
}

HRESULT CTCComboCtrl::load_stream(IStream* stream) {
    return kit::controls::load_versioned_stream(stream, kPropertyVersion,
                                                [this](kit::controls::PropertyExchange& px) { exchange_properties(px); });
}

HRESULT CTCComboCtrl::save_stream(IStream* stream) {
    return kit::controls::save_versioned_stream(stream, kPropertyVersion,
                                                [this](kit::controls::PropertyExchange& px) { exchange_properties(px); });
}

// Stored values are taken as they are (a stored SortBy outside the columns sorts nothing);
// loading sorts nothing.
void CTCComboCtrl::on_properties_loaded() {
    // Loading may come before the window exists. Nothing is lost then, since CreateComboWindow
    // applies the same font, colours and layout later.
    if (!ComboWindow()) return;
    ApplyFont();
    ApplyColours();
    Layout();
}

std::vector<CLSID> CTCComboCtrl::property_pages() { return {CLSID_TCComboPropPage, kStockFontPage}; }

// ---------------------------------------------------------------------------------------
// Window

void CTCComboCtrl::on_in_place_activated() {
    // Activation can happen more than once, and the second test keeps an existing box from being
    // created again.
    if (window() && !ComboWindow()) CreateComboWindow();
}

// The order matters: the icon list is handed to the box before Fill adds rows with image indexes,
// and Layout comes last because it measures items in the font set earlier. If the box cannot be
// created, the session is not connected either.
void CTCComboCtrl::CreateComboWindow() {
    Entry entry(*this);
    HINSTANCE module = kit::com::Module::instance();
    RECT area{};
    GetClientRect(window(), &area);
    if (!combo_.Create(window(), area, kComboId, kComboStyle, module)) return;
    ApplyFont();
    ApplyColours();
    if (CreateIconList())
        for (const int id : kStatusIcons) AddIcon(module, id);
    combo_.images = IconList();
    ExpandTemplate(kComboColumns);
    Fill();
    // Connected only now because the session's notices use the box: HandleUsers, for one, calls
    // Fill and Layout.
    session_.ConnectApi();
    Layout();
}

// Gives the box a font made from the description of font_, not the handle inside the font object,
// so its life is the control's own to manage. A failure at any step leaves the previous font in
// use.
void CTCComboCtrl::ApplyFont() {
    if (!ComboWindow()) return;
    LOGFONTW description{};
    HFONT given = FontHandle(font_.get());
    if (!given || !GetObjectW(given, sizeof description, &description)) return;
    kit::win::UniqueFont font(CreateFontIndirectW(&description));
    if (!font) return;
    // WM_SETFONT does not hand over ownership. The box must be using the new font before the
    // assignment below deletes the old one.
    SendMessageW(ComboWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    control_font_ = std::move(font);
}

// Works without a window too, so colours set early are ready when the box is created. An OLE_COLOR
// may name a system colour by index, hence the translation before a brush is made of it.
void CTCComboCtrl::ApplyColours() {
    combo_.text_colour = TranslateColour(fore_colour_);
    combo_.back_colour = TranslateColour(back_colour_);
    combo_.back_brush.reset(CreateSolidBrush(combo_.back_colour));
    if (ComboWindow()) InvalidateRect(ComboWindow(), nullptr, TRUE);
}

// Asks for the height of a list item, then for that of the selection field (-1), and falls back to
// a constant, so Layout has a number to work with even when both requests fail.
int CTCComboCtrl::ItemHeight() const {
    LRESULT height = SendMessageW(ComboWindow(), CB_GETITEMHEIGHT, 0, 0);
    if (height == CB_ERR) height = SendMessageW(ComboWindow(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    return height == CB_ERR ? Controls::CContactCombo::kMinimumItemHeight : static_cast<int>(height);
}

int CTCComboCtrl::ComboClientHeight() const {
    RECT client{};
    GetClientRect(ComboWindow(), &client);
    return client.bottom - client.top;
}

// The combo window over the control's width, as tall as its list of MaxRows items.
void CTCComboCtrl::Layout() {
    // The result depends on the font, through ItemHeight, and on max_rows_, so code that changes
    // either one calls this afterwards.
    if (!window() || !ComboWindow()) return;
    RECT client{};
    GetClientRect(window(), &client);
    MoveWindow(ComboWindow(), client.left, client.top, client.right - client.left,
               ComboWindowHeight(max_rows_, ItemHeight(), ComboClientHeight()), TRUE);
}

// True means the message is answered with `result`; false passes it on, even where work was done
// here, as for WM_SIZE and WM_DESTROY.
bool CTCComboCtrl::handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_SIZE:
            Layout();
            return false;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window(), &client);
            FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
            result = TRUE;
            return true;
        }
        // The box's drawing requests go straight to it (no search for the child by its id).
        case WM_MEASUREITEM:
            if (wparam != kComboId || !ComboWindow()) return false;
            combo_.MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
            result = TRUE;
            return true;
        case WM_DRAWITEM:
            if (wparam != kComboId || !ComboWindow()) return false;
            combo_.DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
            result = TRUE;
            return true;
        case WM_COMMAND:
            // The window handle is compared as well because the other two tests are not enough: an
            // accelerator with the same id also arrives with 1 in the high word, which is the
            // value of CBN_SELCHANGE, but with a null lparam.
            if (LOWORD(wparam) != kComboId || HIWORD(wparam) != CBN_SELCHANGE ||
                reinterpret_cast<HWND>(lparam) != ComboWindow())
                return false;
            // Windows sends CBN_SELCHANGE for a choice by the user, not for CB_SETCURSEL, so
            // put_Selection calls OnSelChange itself.
            OnSelChange();
            result = 0;
            return true;
        case WM_TIMER:
            if (wparam != kPingTimer) return false;
            SendKeepAlive(session_);
            result = 0;
            return true;
        case WM_DESTROY:
            // The session hears no more of the client; the combo window goes, then the base.
            KillTimer(window(), kPingTimer);
            session_.DisconnectApi();
            combo_.Destroy();
            // Cleared before DestroyIconList so that the box object does not keep a handle to a
            // destroyed list.
            combo_.images = nullptr;
            items_.clear();
            item_of_.clear();
            DestroyIconList();
            return false;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Items, sorting, selection

int CTCComboCtrl::ImageOf(const Obj::CUser& user) const { return ImageIndexOf(StatusIconId(DisplayState(user))); }

// Rebuilds the rows from users_ and the filter. The tables are emptied before the window test, so
// even without a window no pointer to a dropped contact stays in them. The selection is not kept:
// Sort, which needs it, saves and restores it around the call.
void CTCComboCtrl::Fill() {
    items_.clear();
    item_of_.clear();
    combo_.Clear();
    HWND combo = ComboWindow();
    if (!combo) return;
    SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    // Reserves memory ahead of many insertions, at 32 characters a name: 100 contacts reserve 100
    // * 32 * 2 = 6400 bytes. It is no limit, as the box allocates more when names are longer.
    SendMessageW(combo, CB_INITSTORAGE, users_.size(), static_cast<LPARAM>(users_.size() * 32 * sizeof(wchar_t)));
    items_.reserve(users_.size());
    item_of_.reserve(users_.size());
    const auto& fields = Fields();
    for (const auto& user : users_) {
        bool shown = true;
        // Column 0 is not tested. The others must all match, and the first mismatch ends the loop,
        // so with three fields columns 1 and 2 decide.
        for (size_t column = 1; shown && column < fields.size(); ++column)
            shown = MatchesFilter(fields[column], FieldValue(*user, fields[column]));
        if (!shown) continue;
        const int index = combo_.AddItem(FieldValue(*user, W::USERNAME_FIELD), ImageOf(*user));
        // A contact the box did not take gets no entry in either table, which keeps the later rows
        // matched to their contacts.
        if (index < 0) continue;
        // Relies on rows being appended: with rows 0 and 1 present, index 2 grows the table to
        // three entries. A lower index would shorten the table and cut off the contacts after it,
        // so a box that sorts by itself does not fit this code.
        items_.resize(static_cast<size_t>(index) + 1, nullptr);
        items_[static_cast<size_t>(index)] = user.get();
        item_of_[user.get()] = index;
    }
    SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    // Turning redraw back on paints nothing by itself, so the whole box is invalidated.
    InvalidateRect(combo, nullptr, TRUE);
}

// Reorders users_ itself, not just the rows, so get_Friends also returns the new order. When there
// are no sort keys, everything stays as it was.
void CTCComboCtrl::Sort() {
    if (!ComboWindow()) return;
    SelectionLock lock(*this);
    // Remembered as a contact, since row numbers change with the sort. The counted reference keeps
    // it alive while the list is replaced.
    const Obj::UserRef selected = SelectedUser();
    const std::vector<std::wstring> keys = ComboSortKeys(sort_by_, sort_style_, Fields());
    if (keys.empty()) return;
    std::vector<Obj::UserRef> sorted = users_.items();
    SortContacts(sorted, keys);
    AssignUsers(std::move(sorted));
    Fill();
    SelectUser(selected.get());
}

// A contact hidden by the filter has no row, and nothing is done for it.
void CTCComboCtrl::RefreshIcon(const Obj::CUser& user) {
    const auto found = item_of_.find(&user);
    if (found == item_of_.end() || found->second < 0) return;
    combo_.SetItemImage(found->second, ImageOf(user));
    HWND combo = ComboWindow();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // The drop-down list is a window of its own, so redrawing the box would leave an open list
    // with the old icon.
    if (GetComboBoxInfo(combo, &info) && info.hwndList && IsWindowVisible(info.hwndList))
        RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Turns the selected row into a counted reference from users_. The result is empty when no row is
// selected, the row is past the table, or its entry is null.
Obj::UserRef CTCComboCtrl::SelectedUser() const {
    const int index = combo_.Selection();
    if (index < 0 || static_cast<size_t>(index) >= items_.size() || !items_[static_cast<size_t>(index)]) return {};
    return users_.FindObject(items_[static_cast<size_t>(index)]);
}

// A null contact, or one without a row, asks the box for row -1. An index past the last row is
// treated the same way.
bool CTCComboCtrl::SelectUser(const Obj::CUser* user) {
    int index = -1;
    if (user) {
        const auto found = item_of_.find(user);
        if (found != item_of_.end()) index = found->second;
    }
    if (index >= combo_.Count()) index = -1;
    return combo_.Select(index);
}

// Fires even when nothing is selected, with a wrapper for an empty user. The lock is a count, so
// locks may nest and the event stays off until the last one ends.
void CTCComboCtrl::OnSelChange() {
    if (selection_lock_ > 0) return;
    FireUserEvent(kOnSelectionChanged, SelectedUser(), true);
}

// LoadedUser looks the pointers up without following them, so row data that names no loaded
// contact reaches the comparison as null.
int CTCComboCtrl::CompareUsers(const Obj::CUser* first, const Obj::CUser* second, int column) {
    return CompareComboContacts(LoadedUser(first), LoadedUser(second), column, sort_style_, Fields());
}

// The count of attaches still waiting for their contacts. TolvoAttach raises it; the test keeps a
// surplus report from taking it below zero.
void CTCComboCtrl::LowerLoadingCount() {
    if (loading_count_ > 0) --loading_count_;
}

// ---------------------------------------------------------------------------------------
// Events

void CTCComboCtrl::FireUserEvent(DISPID id, const Obj::UserRef& user, bool allow_empty) {
    Entry entry(*this);
    kit::com::ComPtr<IUser> wrapper;
    if (FAILED(COM::CUser::Create(user, wrapper, allow_empty))) return;
    fire_event(id, {kit::com::Variant(static_cast<IDispatch*>(wrapper.get()))});
}

void CTCComboCtrl::FireStatusEvent(DISPID id, int status) {
    Entry entry(*this);
    fire_event(id, {kit::com::Variant(static_cast<long>(status))});
}

// ---------------------------------------------------------------------------------------
// The session's host members

void CTCComboCtrl::FireApiAttached(TApiAttachmentStatus status) { FireStatusEvent(kOnApiAttached, status); }

void CTCComboCtrl::FireAppOnlineStatusChanged(TAppOnlineStatus status) {
    FireStatusEvent(kOnAppOnlineStatusChanged, status);
}

// AssignUsers takes its list by value, so the caller's vector is copied and stays intact. Layout
// follows because the item height may only be known properly once there are rows.
void CTCComboCtrl::HandleUsers(std::vector<Obj::UserRef>& users) {
    Entry entry(*this);
    Guard([&] {
        SelectionLock lock(*this);
        AssignUsers(users);
        Fill();
        Layout();
    });
}

void CTCComboCtrl::HandleDisconnected() {
    Entry entry(*this);
    Guard([&] {
        if (window()) KillTimer(window(), kPingTimer);
        {
            // This inner block ends the lock before the event fires. A host that sets the
            // selection in its handler therefore still gets its selection event, and it finds the
            // contact list already empty.
            SelectionLock lock(*this);
            AssignUsers({});
            Fill();
        }
        FireStatusEvent(kOnAppConnected, session_.AppConnection());
    });
}

void CTCComboCtrl::HandleConnected() {
    Entry entry(*this);
    Guard([&] {
        FireStatusEvent(kOnAppConnected, session_.AppConnection());
        // When the request returns false, the attach counted by TolvoAttach is taken back.
        if (!RequestAfterConnect(session_, false)) LowerLoadingCount();
        // Setting a timer with the same id replaces the old one, so connecting again does not
        // double the keep-alive messages.
        if (window()) SetTimer(window(), kPingTimer, kPingPeriodMs, nullptr);
    });
}

void CTCComboCtrl::HandleUserProperty(const std::wstring& handle, const std::wstring& property,
                                      const std::wstring& value) {
    Entry entry(*this);
    Guard([&] {
        const auto user = users_.Find(handle);
        if (!user || !IsListedUserProperty(property)) return;
        // Stored before the icon is refreshed, because the image is worked out from the user's
        // properties. The filter is not run again here; that waits for the next Fill.
        user->Set(property, value);
        RefreshIcon(*user);
        if (property != W::ONLINESTATUS) return;
        kit::com::ComPtr<IUser> wrapper;
        if (FAILED(COM::CUser::Create(user, wrapper))) return;
        // The status sent is derived from the display state of the updated user, not from the text
        // in `value`.
        fire_event(kOnUserOnlineStatusChanged,
                   {kit::com::Variant(static_cast<IDispatch*>(wrapper.get())),
                    kit::com::Variant(static_cast<long>(OnlineStatusFromDisplayState(DisplayState(*user))))});
    });
}

void CTCComboCtrl::HandleUserChanged(const std::vector<std::wstring>& words) {
    Entry entry(*this);
    Guard([&] {
        // A change to a listed contact asks for the whole list again; contacts that are not listed
        // cause no request.
        if (!words.empty() && users_.Find(words[0])) RequestContacts(session_);
    });
}

void CTCComboCtrl::HandleCallStatus(const std::vector<std::wstring>& words) {
    Entry entry(*this);
    Guard([&] {
        // ApplyCallStatus brings calls_ up to date before any event is fired. placed_calls_ counts
        // the calls started through PlaceCall.
        FireCallEvents(ApplyCallStatus(calls_, words), placed_calls_, kOnCallPlaced, kOnCallStatusChanged,
                       [this](DISPID id, const std::vector<kit::com::Variant>& args) { Fire(id, args); });
    });
}

// A report for an unknown chat name adds the chat, while HandleChatProperty ignores unknown names.
// Both ignore notices of fewer than three words.
void CTCComboCtrl::HandleChatReported(const std::vector<std::wstring>& words) {
    Guard([&] { ChatReported(words); });
}

void CTCComboCtrl::HandleChatProperty(const std::vector<std::wstring>& words) {
    Guard([&] { ChatProperty(words); });
}

void CTCComboCtrl::HandleChatOpened(const std::wstring& name) {
    Entry entry(*this);
    Guard([&] {
        FireChatOpened(chats_, name, kOnChatOpened,
                       [this](DISPID id, const std::vector<kit::com::Variant>& args) { Fire(id, args); });
    });
}

void CTCComboCtrl::HandleLoadingFinished() {
    Entry entry(*this);
    Guard([&] {
        // Fires only while an attach is waiting: TolvoAttach takes the count from 0 to 1, the
        // first report fires and lowers it to 0, and a further report fires nothing.
        if (loading_count_ > 0) fire_event(kOnLoadingFinished);
        LowerLoadingCount();
    });
}

// ---------------------------------------------------------------------------------------
// _DTCCombo: properties

STDMETHODIMP CTCComboCtrl::get_Friends(IUserCollection** value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    return kit::com::guarded([&] {
        kit::com::ComPtr<IUserCollection> collection;
        // Takes all loaded contacts, including those the filter hides from the box.
        HRESULT hr = COM::CUserCollection::Create(users_.items(), collection);
        // The caller receives the reference and must release it. On failure it keeps the null set
        // above.
        if (SUCCEEDED(hr)) *value = collection.detach();
        return hr;
    });
}

STDMETHODIMP CTCComboCtrl::get_Selection(IUser** value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!ComboWindow()) return S_OK;
    return kit::com::guarded([&] {
        kit::com::ComPtr<IUser> user;
        HRESULT hr = COM::CUser::Create(SelectedUser(), user, true);
        if (SUCCEEDED(hr)) *value = user.detach();
        return hr;
    });
}

// The contact is matched by its handle, not by object identity, so a user object obtained earlier
// still works while its handle is listed. Null, or a handle not found, asks for no row; if the
// handle cannot be read, the selection is left alone.
STDMETHODIMP CTCComboCtrl::put_Selection(IUser* value) {
    return kit::com::guarded([&] {
        Entry entry(*this);
        std::wstring handle;
        if (value) {
            kit::com::Bstr text;
            if (FAILED(value->get_Handle(text.put()))) return S_OK;
            handle = text.str();
        }
        const Obj::UserRef user = handle.empty() ? Obj::UserRef() : users_.Find(handle);
        bool selected = false;
        {
            // The lock covers only the change itself. It must be gone before OnSelChange below,
            // which would otherwise fire nothing.
            SelectionLock lock(*this);
            selected = SelectUser(user.get());
        }
        if (!selected) return S_OK;
        set_dirty();
        OnSelChange();
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::put_UserOnlineStatus(::TUserOnlineStatus value) {
    return PutUserOnlineStatus(session_, value, [this] { set_dirty(); });
}

STDMETHODIMP CTCComboCtrl::get_ControlFont(IFontDisp** value) {
    if (!value) return E_POINTER;
    return font_.copy_to(value);
}

STDMETHODIMP CTCComboCtrl::put_ControlFont(IFontDisp* value) {
    return kit::com::guarded([&]() -> HRESULT {
        if (!value) return E_INVALIDARG;
        // A font of the control's own, from the description given.
        kit::com::ComPtr<IFont> clone;
        auto given = kit::com::ComPtr<IFontDisp>(value).try_query<IFont>();
        // With a clone, later changes the host makes to its own font object do not reach the
        // control.
        if (!given || FAILED(given->Clone(clone.put()))) return E_INVALIDARG;
        font_ = clone.try_query<IFontDisp>();
        ApplyFont();
        Layout();
        property_changed(kControlFontId);
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::put_ForeColor(OLE_COLOR value) {
    return kit::com::guarded([&] {
        fore_colour_ = value;
        property_changed(kForeColorId);
        ApplyColours();
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::put_BackColor(OLE_COLOR value) {
    return kit::com::guarded([&] {
        back_colour_ = value;
        property_changed(kBackColorId);
        ApplyColours();
        return S_OK;
    });
}

// In run mode a list taller than the screen is refused; in design mode, or before the
// windows exist, the value is only stored.
STDMETHODIMP CTCComboCtrl::put_MaxRows(short value) {
    return kit::com::guarded([&] {
        if (!IsMaxRowsInRange(value)) return S_OK;
        if (ambient_user_mode() && window() && ComboWindow()) {
            HDC dc = GetDC(window());
            const int screen = dc ? GetDeviceCaps(dc, VERTRES) : 0;
            if (dc) ReleaseDC(window(), dc);
            // A height equal to the screen's is refused as well. Without a device context `screen`
            // is 0, so no height from 0 up passes. A refusal still returns S_OK, so the host
            // learns of it only by reading the property back.
            if (ComboWindowHeight(value, ItemHeight(), ComboClientHeight()) >= screen) return S_OK;
            max_rows_ = value;
            property_changed(kMaxRowsId);
            Layout();
            return S_OK;
        }
        max_rows_ = value;
        property_changed(kMaxRowsId);
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::put_SortBy(short value) {
    return kit::com::guarded([&] {
        // The negative test must come first, as the cast would turn -1 into a huge number. With
        // five fields, 0 to 4 are taken; other values change nothing and return S_OK.
        if (value < 0 || static_cast<size_t>(value) >= Fields().size()) return S_OK;
        Entry entry(*this);
        sort_by_ = value;
        property_changed(kSortById);
        Sort();
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::put_SortStyle(short value) {
    return kit::com::guarded([&] {
        // Only 0 and 1 are taken; another value leaves the style and the order unchanged.
        if (value != 0 && value != 1) return S_OK;
        Entry entry(*this);
        sort_style_ = value;
        property_changed(kSortStyleId);
        Sort();
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::get_Filter(BSTR* value) { return kit::com::copy_to(FilterText(), value); }

STDMETHODIMP CTCComboCtrl::put_Filter(BSTR value) {
    return kit::com::guarded([&] {
        Entry entry(*this);
        // Text that ParseFilter refuses changes no rows and gives no error.
        if (!ParseFilter(kit::com::to_wstring(value))) return S_OK;
        property_changed(kFilterId);
        SelectionLock lock(*this);
        // The filter decides only which rows are made. users_ keeps the hidden contacts, so a
        // wider filter brings them back without a request to the client.
        Fill();
        return S_OK;
    });
}

// ---------------------------------------------------------------------------------------
// _DTCCombo: methods

STDMETHODIMP CTCComboCtrl::AboutBox() {
    return kit::com::guarded([&] {
        Entry entry(*this);
        TDlgAbout<TComboAboutTraits>::Show(kit::com::Module::instance());
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::TolvoAttach(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        Entry entry(*this);
        *result = VARIANT_FALSE;
        if (!session_.Proxy()) return S_OK;
        // A true result says only that the attach was requested; its outcome reaches the host
        // later through the FireApiAttached event.
        session_.Attach();
        ++loading_count_;
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::TolvoDetach(VARIANT_BOOL* result) {
    Entry entry(*this);
    return DetachSession(session_, result);
}

STDMETHODIMP CTCComboCtrl::OpenChat(BSTR message, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        // The selection is read once and tested before its handle is used. With no selection or no
        // ready session the result is false, still with S_OK.
        const Obj::UserRef user = SelectedUser();
        *result = Bool(IsReady(session_) && user &&
                       session_.CreateChat(kit::com::to_wstring(message), {user->GetOrEmpty(W::HANDLE)}, true));
        return S_OK;
    });
}

STDMETHODIMP CTCComboCtrl::PlaceCall(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        const Obj::UserRef user = SelectedUser();
        const bool placed = IsReady(session_) && user && session_.CallUsers({user->GetOrEmpty(W::HANDLE)});
        // Counted only when the session accepted the call, so that HandleCallStatus is not given a
        // call that never started.
        if (placed) ++placed_calls_;
        *result = Bool(placed);
        return S_OK;
    });
}

}  // namespace TCX
