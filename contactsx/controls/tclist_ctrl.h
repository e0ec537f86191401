// The contact list control "TCX.TCListCtrl.1" (coclass TCList): the signed-in user's
// contacts in a report list with status icons, in the columns of its template, filtered,
// sorted and selectable, driven through _DTCList and reporting through _DTCListEvents.
// Each control has its own session with the client, started when its window is made.
//
// Threads: apartment threaded; every method, event, window message and client delivery on
// the host's user-interface thread.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <optional>
#include <string>
#include <vector>

#include "TolvoContactsX.h"
#include "TolvoLanguageTranslation.h"
#include "contactsx/controls/control_shared.h"
#include "contactsx/controls/icon_list_helper.h"
#include "contactsx/controls/list_rules.h"
#include "contactsx/controls/master.h"
#include "contactsx/filters/column_helper.h"
#include "contactsx/filters/filter_helper.h"
#include "contactsx/link/tolvo_session.h"
#include "contactsx/model/selection_helper.h"
#include "contactsx/widgets/contact_list.h"
#include "contactsx/widgets/link_button.h"
#include "contactsx/widgets/list_button.h"
#include "contactsx/widgets/list_menu.h"
#include "contactsx/widgets/list_rebar.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"
#include "kit/controls/call_depth.h"
#include "kit/controls/control_base.h"

namespace TCX {

class CTCListCtrl : public kit::com::ObjectRoot<CTCListCtrl>,
                    public kit::com::Dispatch<_DTCList>,
                    public kit::controls::ControlBase<CTCListCtrl>,
                    public IMaster,
                    public Utils::CColumnHelper,
                    public Utils::TFilterHelper,
                    public Utils::TIconListHelper<225>,
                    public Utils::TSelectionHelper {
public:
    using Interfaces = kit::controls::ControlInterfaces<_DTCList, IPersistPropertyBag>;
    // OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE |
    // SIMPLEFRAME | SETCLIENTSITEFIRST
    static constexpr DWORD kMiscStatus = 0x30191;
    static constexpr uint32_t kPropertyVersion = 0x00010000;
    static constexpr UINT kListId = 1124;
    static constexpr UINT kCallButtonId = 1126;
    static constexpr UINT kHangUpButtonId = 1125;
    static constexpr UINT kReBarId = 59396;
    static constexpr UINT kToolbarId = 2258;
    static constexpr UINT kBalanceLinkId = 1130;
    static constexpr UINT_PTR kPingTimer = 2038;
    static constexpr UINT kPingPeriodMs = 30000;
    static const CLSID& class_id() { return CLSID_TCList; }
    static const IID& source_iid() { return DIID__DTCListEvents; }

    CTCListCtrl();
    ~CTCListCtrl();

    // ---- Control hooks
    void draw(HDC dc, const RECT& bounds);
    bool handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void exchange_properties(kit::controls::PropertyExchange& px);
    HRESULT load_stream(IStream* stream);
    HRESULT save_stream(IStream* stream);
    void on_properties_loaded();
    void on_in_place_activated();
    void on_position_changed();
    std::vector<CLSID> property_pages();
    DWORD window_style() const { return WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP; }
    // The three-dimensional border of appearance 1.
    DWORD window_ex_style() const { return WS_EX_CLIENTEDGE; }

    // ---- TCX::IMaster
    int CompareUsers(const Obj::CUser* first, const Obj::CUser* second, int column) override;
    void OnEnterKey(int) override {}
    void OnEscapeKey(int) override {}
    IStringTranslator& GetTranslator() override { return translator_; }

    // ---- Utils::TSelectionHelper
    void SaveSelection(std::vector<std::wstring>& keys) override;
    void RestoreSelection(const std::vector<std::wstring>& keys) override;

    // ---- The session's host members
    void FireApiAttached(TApiAttachmentStatus status);
    void FireAppOnlineStatusChanged(TAppOnlineStatus status);
    void HandleUsers(std::vector<Obj::UserRef>& users);
    void HandleDisconnected();
    void HandleConnected();
    void HandleUserProperty(const std::wstring& handle, const std::wstring& property, const std::wstring& value);
    void HandleUserChanged(const std::vector<std::wstring>& words);
    void HandleCallStatus(const std::vector<std::wstring>& words);
    void HandleChatReported(const std::vector<std::wstring>& words);
    void HandleChatProperty(const std::vector<std::wstring>& words);
    void HandleChatOpened(const std::wstring& chat);
    void HandleLoadingFinished();
    void HandleProfileProperty(const std::wstring& property, const std::wstring& value);
    void HandleClientLanguage(const std::wstring& language);

    // ---- _DTCList
    STDMETHODIMP get_UsePicture(VARIANT_BOOL* value) override;
    STDMETHODIMP put_UsePicture(VARIANT_BOOL value) override;
    STDMETHODIMP get_ControlFont(IFontDisp** value) override;
    STDMETHODIMP put_ControlFont(IFontDisp* value) override;
    STDMETHODIMP get_ForeColor(OLE_COLOR* value) override;
    STDMETHODIMP put_ForeColor(OLE_COLOR value) override;
    STDMETHODIMP get_Filter(BSTR* value) override;
    STDMETHODIMP put_Filter(BSTR value) override;
    STDMETHODIMP get_DisplayOptions(VARIANT_BOOL* value) override;
    STDMETHODIMP put_DisplayOptions(VARIANT_BOOL value) override;
    STDMETHODIMP get_ShowToolbar(VARIANT_BOOL* value) override;
    STDMETHODIMP put_ShowToolbar(VARIANT_BOOL value) override;
    STDMETHODIMP get_ShowCallButtons(VARIANT_BOOL* value) override;
    STDMETHODIMP put_ShowCallButtons(VARIANT_BOOL value) override;
    STDMETHODIMP get_ShowBalance(VARIANT_BOOL* value) override;
    STDMETHODIMP put_ShowBalance(VARIANT_BOOL value) override;
    STDMETHODIMP get_EnableContextMenu(VARIANT_BOOL* value) override;
    STDMETHODIMP put_EnableContextMenu(VARIANT_BOOL value) override;
    STDMETHODIMP get_EnableDblClkAction(VARIANT_BOOL* value) override;
    STDMETHODIMP put_EnableDblClkAction(VARIANT_BOOL value) override;
    STDMETHODIMP get_AllowMultiSelect(VARIANT_BOOL* value) override;
    STDMETHODIMP put_AllowMultiSelect(VARIANT_BOOL value) override;
    STDMETHODIMP get_ColumnFilter(BSTR* value) override;
    STDMETHODIMP put_ColumnFilter(BSTR value) override;
    STDMETHODIMP get_BackColor(OLE_COLOR* value) override;
    STDMETHODIMP put_BackColor(OLE_COLOR value) override;
    STDMETHODIMP get_ApiAttachment(::TApiAttachmentStatus* value) override;
    STDMETHODIMP put_ApiAttachment(::TApiAttachmentStatus) override { return S_OK; }
    STDMETHODIMP get_AppConnection(::TAppConnectionStatus* value) override;
    STDMETHODIMP put_AppConnection(::TAppConnectionStatus) override { return S_OK; }
    STDMETHODIMP get_AppOnlineStatus(::TAppOnlineStatus* value) override;
    STDMETHODIMP put_AppOnlineStatus(::TAppOnlineStatus) override { return S_OK; }
    STDMETHODIMP get_Friends(IUserCollection** value) override;
    STDMETHODIMP put_Friends(IUserCollection*) override { return S_OK; }
    STDMETHODIMP get_Selection(IUserCollection** value) override;
    STDMETHODIMP put_Selection(IUserCollection* value) override;
    STDMETHODIMP get_UserOnlineStatus(::TUserOnlineStatus* value) override;
    STDMETHODIMP put_UserOnlineStatus(::TUserOnlineStatus value) override;
    STDMETHODIMP get_SortByColumn(short* value) override;
    STDMETHODIMP put_SortByColumn(short value) override;
    STDMETHODIMP get_SortStyle(short* value) override;
    STDMETHODIMP put_SortStyle(short value) override;
    STDMETHODIMP get_LanguageTranslator(IDispatch** value) override;
    STDMETHODIMP put_LanguageTranslator(IDispatch* value) override;
    STDMETHODIMP AboutBox() override;
    STDMETHODIMP TolvoAttach(VARIANT_BOOL* result) override;
    STDMETHODIMP TolvoDetach(VARIANT_BOOL* result) override;
    STDMETHODIMP AddCustomAction(BSTR id, BSTR caption, BSTR icon, long flags, long* result) override;
    STDMETHODIMP OpenChat(BSTR message, VARIANT_BOOL* result) override;
    STDMETHODIMP PlaceCall(VARIANT_BOOL* result) override;
    STDMETHODIMP AddContact(VARIANT_BOOL* result) override;
    STDMETHODIMP Focus(VARIANT_BOOL* result) override;
    STDMETHODIMP SearchUser(VARIANT_BOOL* result) override;
    STDMETHODIMP SelectUsers(BSTR handles, VARIANT_BOOL* result) override;

    // For tests and the demo: the list window.
    Controls::CContactList& List() noexcept { return list_; }

    // Where the library's web pages live: HKCU "Software\Tolvo\ContactsX", "WebAddress" (the
    // maker's site, which holds the store page) and "WebUIAddress" (the client's web pages);
    // empty by default, which opens nothing.
    static constexpr wchar_t kSettingsKey[] = L"Software\\Tolvo\\ContactsX";

private:
    // One entry of the host or the client into the control: the control stays alive, and
    // its windows stay, until the outermost entry has returned.
    class Entry {
    public:
        explicit Entry(CTCListCtrl& control) { control.hold_for_call(); }

    private:
        kit::controls::CallDepth depth_;
    };
    // The update lock, raised for a scope.
    class UpdateLock {
    public:
        explicit UpdateLock(CTCListCtrl& control) : control_(control) { ++control_.update_lock_; }
        ~UpdateLock() { --control_.update_lock_; }

    private:
        CTCListCtrl& control_;
    };

    bool Ready() const { return IsReady(session_); }
    HWND ListWindow() const { return list_.Window(); }
    // A BOOL put: store, mark modified, then what the change needs.
    HRESULT PutFlag(bool& field, VARIANT_BOOL value, DISPID id, void (CTCListCtrl::*then)() = nullptr);
    // A member's body behind the exception barrier: what the client reports must never end
    // a delivery with an exception.
    template <class Body>
    static void Guard(Body&& body) {
        kit::com::guarded([&] {
            body();
            return S_OK;
        });
    }

    void CreateListWindow();
    // The toolbar in its rebar, the call bar and the balance link.
    void CreateChildWindows();
    void DestroyChildWindows();
    void CreateToolbar();
    void Layout();
    void UpdateToolbar();
    void UpdateCallButtons(const std::vector<Obj::UserRef>& given);
    void UpdateStates();
    void UpdateBalance();
    void ApplyDisplayOptions();
    bool OnToolbarTip(NMHDR* header);
    bool OnCommand(UINT id);
    void RunCommand(UINT id);
    void AnswerOrCall();
    void HangUpAll();
    void CallNumber(const std::wstring& property);
    void OpenWebPage(const std::wstring& page);
    std::wstring WebAddress(const wchar_t* name) const;
    bool Online() const { return session_.AppOnlineStatus() == aonlstOnline; }
    // The context menu and the custom actions.
    void ShowContextMenu();
    void RunCustomAction(size_t index);
    bool OnMenuItem(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void ApplyColours();
    void ApplyPicture();
    // The description of ControlFont (face, height, weight, italic, underline, strike-out,
    // character set, pitch and family); nothing while the font has none.
    std::optional<LOGFONTW> FontDescription() const;
    // The list and its header each get a font of their own built from ControlFont.
    void ApplyFont();
    void ApplySelectionStyle();
    void BuildColumns();
    void DeleteRows();
    void FillRows();
    int InsertRow(const Obj::CUser& user, int at);
    void RowText(NMLVDISPINFOW& info);
    void Sort();
    void ResortUser(const Obj::CUser& user);
    void Refill();
    void Rebuild();
    void FitColumnWidths(bool users_present);
    std::vector<int> ContentWidths() const;
    void RefreshUserCell(const Obj::CUser& user, const std::wstring& property);
    int RowOf(const Obj::CUser* user) const;
    std::vector<Obj::UserRef> SelectedUsers() const;
    bool SelectHandles(const std::vector<std::wstring>& handles);
    void SelectionChanged();
    void SetLoadingState(bool loading);
    void LowerLoadingCount();
    void HeaderSort(int column);
    bool OnListNotify(NMHDR* header, LRESULT& result);

    void UseClientLanguage(const std::wstring& language);
    bool UseTranslator(ITolvoLangTranslator* translator);

    // Events: the objects are made first; when one cannot be made, nothing is fired.
    void FireUserEvent(DISPID id, const Obj::UserRef& user);
    void FireCollectionEvent(DISPID id, const std::vector<Obj::UserRef>& users);
    void FireStatusEvent(DISPID id, int status);

    TTolvo<CTCListCtrl> session_{*this};
    Controls::CContactList list_;
    CStringTranslator translator_;
    kit::com::ComPtr<IDispatch> host_translator_;
    kit::com::ComPtr<IFontDisp> font_;

    // Persisted properties, in their exchange order.
    OLE_COLOR fore_colour_ = 0;
    OLE_COLOR back_colour_ = 0;
    bool allow_multi_select_ = true;
    short sort_by_column_ = 0;
    short sort_style_ = 0;
    bool display_options_ = true;
    bool show_toolbar_ = true;
    bool show_call_buttons_ = true;
    bool show_balance_ = true;
    bool enable_context_menu_ = true;
    bool enable_dbl_clk_action_ = true;
    bool use_picture_ = true;
    std::wstring column_filter_;
    std::wstring filter_;

    Controls::CListButton call_button_;
    Controls::CListButton hang_up_button_;
    Controls::CListReBar rebar_;
    HWND toolbar_ = nullptr;
    Controls::CLinkButton link_;
    kit::win::UniqueFont list_font_;
    kit::win::UniqueFont header_font_;
    kit::win::UniqueFont tip_font_;
    kit::win::UniqueFont link_font_;
    HIMAGELIST toolbar_images_[3] = {};
    TAvailability available_;

    int loading_count_ = 0;
    int placed_calls_ = 0;
    int update_lock_ = 0;
    bool in_sort_order_ = false;  // the rows stand in the SortByColumn order
    std::vector<const Obj::CUser*> shown_;  // the users of the rows, as the last fill made them
};

}  // namespace TCX
