// What the list and the combo control have in common: the automation results (BOOL as
// TRUE -1 and FALSE 0), the default font, colour translation, the status icons of their
// image lists, the stock font page, the members whose body is one for both controls
// (TolvoDetach, the status getters, UserOnlineStatus) over a control's session, and the
// bookkeeping of a CALL notification.
//
// Threads: the host's user-interface thread only.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "TolvoContactsX.h"
#include "contactsx/automation/call_chat.h"
#include "contactsx/controls/master.h"
#include "contactsx/link/api_interfaces.h"
#include "contactsx/model/user_status.h"
#include "contactsx/model/vocabulary.h"
#include "kit/com/com_ptr.h"
#include "kit/com/guard.h"
#include "kit/com/variant.h"

namespace TCX {

inline VARIANT_BOOL Bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

inline HRESULT Result(VARIANT_BOOL* out, bool value) {
    if (!out) return E_POINTER;
    *out = Bool(value);
    return S_OK;
}

template <class T, class V>
HRESULT Get(T* out, V value) {
    if (!out) return E_POINTER;
    *out = static_cast<T>(value);
    return S_OK;
}

// Tahoma, 9 points, normal weight, character set 0.
FONTDESC DefaultControlFont();
// An OLE colour as RGB (no palette); black when it cannot be translated.
COLORREF TranslateColour(OLE_COLOR colour);
// The control's GDI font of a font object; null when it has none.
HFONT FontHandle(IFontDisp* font);

// The system's stock font page.
extern const CLSID kStockFontPage;
// The status icons, in the order they are added (image 0 is icon 225).
extern const int kStatusIcons[12];

// The properties a USER notification may change in a control.
bool IsListedUserProperty(const std::wstring& name);
bool IsEndOfCall(const std::wstring& status);

// A CALL notification (call id, "STATUS", status keyword) applied to a control's calls.
struct TCallReport {
    Obj::CallRef call;  // none: the notification changed nothing
    bool created = false;
    bool ended = false;
};
TCallReport ApplyCallStatus(THandleList<Obj::CCall>& calls, const std::vector<std::wstring>& words);

// The events of a report: for a new call while a PlaceCall waits, `placed` (and one wait
// less); then `changed` with the call's status. `fire` (DISPID, arguments) fires an event.
template <class Fire>
void FireCallEvents(const TCallReport& report, int& placed_calls, DISPID placed, DISPID changed, Fire&& fire) {
    if (!report.call) return;
    if (report.created && placed_calls > 0) {
        kit::com::ComPtr<ICall> wrapper;
        if (SUCCEEDED(COM::CCall::Create(report.call, wrapper)))
            fire(placed, std::vector<kit::com::Variant>{kit::com::Variant(static_cast<IDispatch*>(wrapper.get()))});
        --placed_calls;
    }
    kit::com::ComPtr<ICall> wrapper;
    if (FAILED(COM::CCall::Create(report.call, wrapper))) return;
    fire(changed, std::vector<kit::com::Variant>{
                      kit::com::Variant(static_cast<IDispatch*>(wrapper.get())),
                      kit::com::Variant(static_cast<long>(CallStatusFromKeyword(report.call->GetOrEmpty(Words::STATUS))))});
}

// ---- Members whose body is one for both controls.

// A proxy, attach status 0 and the handshake through: the client may be asked.
template <class Session>
bool IsReady(const Session& session) {
    return session.Proxy() && session.AttachStatus() == kAttachSuccess && session.Established();
}

// The keep-alive of timer 2038: a client that vanished is noticed here.
template <class Session>
void SendKeepAlive(Session& session) {
    ITolvoAPI* proxy = session.Proxy();
    if (!proxy || session.AttachStatus() != kAttachSuccess) return;
    if (!proxy->Send(Words::PING)) session.OnAttachStatus(kAttachNotAvailable);
}

// The contact list, asked for under "#LOADING"; false when it could not be sent.
template <class Session>
bool RequestContacts(Session& session) {
    session.Push(Words::LOADING);
    const bool sent = session.SendCommand(Words::GET, Words::AUTH_CONTACTS_PROFILES);
    session.Pop(Words::LOADING);
    return sent;
}

// What both controls ask for once connected, the balance only when `balance`, the contact
// list last; false when the contact list could not be asked for.
template <class Session>
bool RequestAfterConnect(Session& session, bool balance) {
    session.SendCommand(Words::GET, Words::CONNSTATUS);
    if (session.SendCommand(Words::GET, Words::CURRENTUSERHANDLE)) session.SendCommand(Words::GET, Words::USERSTATUS);
    if (balance && session.SendCommand3(Words::GET, Words::PROFILE, Words::PSTN_BALANCE))
        session.SendCommand3(Words::GET, Words::PROFILE, Words::PSTN_BALANCE_CURRENCY);
    return RequestContacts(session);
}

// AddContact, Focus and SearchUser: the client's windows, when it may be asked.
template <class Session>
HRESULT OpenAddContact(Session& session, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded(
        [&] { return Result(result, IsReady(session) && session.SendCommand(Words::OPEN, Words::ADDAFRIEND)); });
}
template <class Session>
HRESULT BringClientUp(Session& session, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        return Result(result, IsReady(session) && session.SendCommand3(Words::SET, Words::WINDOWSTATE, Words::NORMAL));
    });
}
template <class Session>
HRESULT OpenSearch(Session& session, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded(
        [&] { return Result(result, IsReady(session) && session.SendCommand(Words::OPEN, Words::SEARCH)); });
}

// OnChatOpened for a known chat; `fire` (DISPID, arguments) fires it.
template <class Fire>
void FireChatOpened(THandleList<Obj::CChat>& chats, const std::wstring& name, DISPID id, Fire&& fire) {
    const auto chat = chats.Find(name);
    if (!chat) return;
    kit::com::ComPtr<IChat> wrapper;
    if (FAILED(COM::CChat::Create(chat, wrapper))) return;
    fire(id, std::vector<kit::com::Variant>{kit::com::Variant(static_cast<IDispatch*>(wrapper.get()))});
}

// TolvoDetach: the session hears "available, not attached" when it has a proxy; always TRUE.
template <class Session>
HRESULT DetachSession(Session& session, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    return kit::com::guarded([&] {
        if (session.Proxy()) session.Detach();
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

template <class Session>
HRESULT GetApiAttachment(const Session& session, ::TApiAttachmentStatus* value) {
    return Get(value, session.ApiAttachment());
}
template <class Session>
HRESULT GetAppConnection(const Session& session, ::TAppConnectionStatus* value) {
    return Get(value, session.AppConnection());
}
template <class Session>
HRESULT GetAppOnlineStatus(const Session& session, ::TAppOnlineStatus* value) {
    return Get(value, session.AppOnlineStatus());
}

// Unknown unless the client is online; then the status of the client's last USERSTATUS.
template <class Session>
HRESULT GetUserOnlineStatus(const Session& session, ::TUserOnlineStatus* value) {
    if (!value) return E_POINTER;
    *value = ::uonlstUnknown;
    if (session.IsClientOnline())
        *value = static_cast<::TUserOnlineStatus>(OnlineStatusFromDisplayState(UserStatusFromKeyword(session.UserStatus())));
    return S_OK;
}

// Asks the client for another status; the stored one changes with the client's report.
// `sent` runs when the request went out.
template <class Session, class Sent>
HRESULT PutUserOnlineStatus(Session& session, ::TUserOnlineStatus value, Sent&& sent) {
    return kit::com::guarded([&] {
        const std::wstring& keyword = UserStatusKeyword(value);
        if (keyword != session.UserStatus() && session.SendCommand3(Words::SET, Words::USERSTATUS, keyword)) sent();
        return S_OK;
    });
}

}  // namespace TCX
