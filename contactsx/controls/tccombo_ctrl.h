// The contact combo control "TCX.TCComboCtrl.1" (coclass TCCombo): one drop-down list of
// the signed-in user's contacts by name, each with its status icon, filtered and sorted,
// whose picked contact the host (or the user) calls or chats with; driven through _DTCCombo
// and reporting through _DTCComboEvents. Its session with the client starts when its
// window is made.
//
// Threads: apartment threaded; every method, event, window message and client delivery on
// the host's user-interface thread.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "TolvoContactsX.h"
#include "contactsx/controls/control_shared.h"
#include "contactsx/controls/icon_list_helper.h"
#include "contactsx/controls/master.h"
#include "contactsx/filters/column_helper.h"
#include "contactsx/filters/filter_helper.h"
#include "contactsx/link/tolvo_session.h"
#include "contactsx/widgets/contact_combo.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/controls/call_depth.h"
#include "kit/controls/control_base.h"
#include "kit/win/gdi.h"

namespace TCX {

class CTCComboCtrl : public kit::com::ObjectRoot<CTCComboCtrl>,
                     public kit::com::Dispatch<_DTCCombo>,
                     public kit::controls::ControlBase<CTCComboCtrl>,
                     public IMaster,
                     public Utils::CColumnHelper,
                     public Utils::TFilterHelper,
                     public Utils::TIconListHelper<225> {
public:
    using Interfaces = kit::controls::ControlInterfaces<_DTCCombo, IPersistPropertyBag>;
    // OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE |
    // SIMPLEFRAME | SETCLIENTSITEFIRST
    static constexpr DWORD kMiscStatus = 0x30191;
    static constexpr uint32_t kPropertyVersion = 0x00010000;
    static constexpr UINT kComboId = 1224;
    // Child, visible, vertical scroll bar, tab stop, drop-down list, owner-drawn variable,
    // auto horizontal scroll, has strings.
    static constexpr DWORD kComboStyle = 0x50210263;
    static constexpr UINT_PTR kPingTimer = 2038;
    static constexpr UINT kPingPeriodMs = 30000;
    static constexpr short kDefaultMaxRows = 15;
    static const CLSID& class_id() { return CLSID_TCCombo; }
    static const IID& source_iid() { return DIID__DTCComboEvents; }

    CTCComboCtrl();
    ~CTCComboCtrl();

    // ---- Control hooks
    void draw(HDC, const RECT&) {}
    bool handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void exchange_properties(kit::controls::PropertyExchange& px);
    HRESULT load_stream(IStream* stream);
    HRESULT save_stream(IStream* stream);
    void on_properties_loaded();
    void on_in_place_activated();
    std::vector<CLSID> property_pages();
    DWORD window_style() const { return WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP; }

    // ---- TCX::IMaster
    int CompareUsers(const Obj::CUser* first, const Obj::CUser* second, int column) override;
    void OnEnterKey(int) override {}
    void OnEscapeKey(int) override {}
    IStringTranslator& GetTranslator() override { return translator_; }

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
    void HandleProfileProperty(const std::wstring&, const std::wstring&) {}
    void HandleClientLanguage(const std::wstring&) {}

    // ---- _DTCCombo
    STDMETHODIMP get_ApiAttachment(::TApiAttachmentStatus* value) override { return GetApiAttachment(session_, value); }
    STDMETHODIMP put_ApiAttachment(::TApiAttachmentStatus) override { return S_OK; }
    STDMETHODIMP get_AppConnection(::TAppConnectionStatus* value) override { return GetAppConnection(session_, value); }
    STDMETHODIMP put_AppConnection(::TAppConnectionStatus) override { return S_OK; }
    STDMETHODIMP get_AppOnlineStatus(::TAppOnlineStatus* value) override { return GetAppOnlineStatus(session_, value); }
    STDMETHODIMP put_AppOnlineStatus(::TAppOnlineStatus) override { return S_OK; }
    STDMETHODIMP get_Friends(IUserCollection** value) override;
    STDMETHODIMP put_Friends(IUserCollection*) override { return S_OK; }
    STDMETHODIMP get_Selection(IUser** value) override;
    STDMETHODIMP put_Selection(IUser* value) override;
    STDMETHODIMP get_UserOnlineStatus(::TUserOnlineStatus* value) override { return GetUserOnlineStatus(session_, value); }
    STDMETHODIMP put_UserOnlineStatus(::TUserOnlineStatus value) override;
    STDMETHODIMP get_ControlFont(IFontDisp** value) override;
    STDMETHODIMP put_ControlFont(IFontDisp* value) override;
    STDMETHODIMP get_ForeColor(OLE_COLOR* value) override { return Get(value, fore_colour_); }
    STDMETHODIMP put_ForeColor(OLE_COLOR value) override;
    STDMETHODIMP get_BackColor(OLE_COLOR* value) override { return Get(value, back_colour_); }
    STDMETHODIMP put_BackColor(OLE_COLOR value) override;
    STDMETHODIMP get_MaxRows(short* value) override { return Get(value, max_rows_); }
    STDMETHODIMP put_MaxRows(short value) override;
    STDMETHODIMP get_SortBy(short* value) override { return Get(value, sort_by_); }
    STDMETHODIMP put_SortBy(short value) override;
    STDMETHODIMP get_SortStyle(short* value) override { return Get(value, sort_style_); }
    STDMETHODIMP put_SortStyle(short value) override;
    STDMETHODIMP get_Filter(BSTR* value) override;
    STDMETHODIMP put_Filter(BSTR value) override;
    STDMETHODIMP AboutBox() override;
    STDMETHODIMP TolvoAttach(VARIANT_BOOL* result) override;
    STDMETHODIMP TolvoDetach(VARIANT_BOOL* result) override;
    STDMETHODIMP OpenChat(BSTR message, VARIANT_BOOL* result) override;
    STDMETHODIMP PlaceCall(VARIANT_BOOL* result) override;
    STDMETHODIMP AddContact(VARIANT_BOOL* result) override { return OpenAddContact(session_, result); }
    STDMETHODIMP Focus(VARIANT_BOOL* result) override { return BringClientUp(session_, result); }
    STDMETHODIMP SearchUser(VARIANT_BOOL* result) override { return OpenSearch(session_, result); }

    // For tests and the demo: the combo window.
    Controls::CContactCombo& Combo() noexcept { return combo_; }

private:
    // One entry of the host or the client into the control: the control stays alive, and
    // its windows stay, until the outermost entry has returned.
    class Entry {
    public:
        explicit Entry(CTCComboCtrl& control) { control.hold_for_call(); }

    private:
        kit::controls::CallDepth depth_;
    };
    // The selection-event lock, raised for a scope.
    class SelectionLock {
    public:
        explicit SelectionLock(CTCComboCtrl& control) : control_(control) { ++control_.selection_lock_; }
        ~SelectionLock() { --control_.selection_lock_; }

    private:
        CTCComboCtrl& control_;
    };
    template <class Body>
    static void Guard(Body&& body) {
        kit::com::guarded([&] {
            body();
            return S_OK;
        });
    }

    HWND ComboWindow() const { return combo_.Window(); }
    void CreateComboWindow();
    void ApplyFont();
    void ApplyColours();
    void Layout();
    int ItemHeight() const;
    int ComboClientHeight() const;
    void Fill();
    void Sort();
    void RefreshIcon(const Obj::CUser& user);
    int ImageOf(const Obj::CUser& user) const;
    Obj::UserRef SelectedUser() const;
    bool SelectUser(const Obj::CUser* user);
    void OnSelChange();
    void LowerLoadingCount();
    void FireUserEvent(DISPID id, const Obj::UserRef& user, bool allow_empty);
    void FireStatusEvent(DISPID id, int status);
    void Fire(DISPID id, const std::vector<kit::com::Variant>& args) { fire_event(id, args); }

    TTolvo<CTCComboCtrl> session_{*this};
    Controls::CContactCombo combo_;
    kit::win::UniqueFont control_font_;
    kit::com::ComPtr<IFontDisp> font_;
    CStringTranslator translator_;

    // Persisted properties, in their exchange order.
    OLE_COLOR fore_colour_ = 0;
    OLE_COLOR back_colour_ = 0;
    short max_rows_ = kDefaultMaxRows;
    short sort_by_ = 0;
    short sort_style_ = 0;

    int placed_calls_ = 0;
    int selection_lock_ = 0;
    int loading_count_ = 0;
    // The combo's items: the contact of each item, and each shown contact's item.
    std::vector<const Obj::CUser*> items_;
    std::unordered_map<const Obj::CUser*, int> item_of_;
};

}  // namespace TCX
