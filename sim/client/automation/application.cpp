/*
 * Turns automation calls into text lines for the client, and what the client reports into
 * automation events. final_construct creates the link that the methods use, and the objects made
 * here are given the same link. A typical call checks its out pointer and arguments, sends one
 * line, checks the head of the reply and wraps the rest in a value or an object. In the other
 * direction the link calls fire, which builds the matching object and passes it to the connected
 * sinks. final_release closes the link.
 */
#include "sim/client/automation/application.h"

#include "sim/client/automation/call.h"
#include "sim/client/automation/chat.h"
#include "sim/client/automation/client_services.h"
#include "sim/client/automation/command.h"
#include "sim/client/automation/object_collection.h"
#include "sim/client/automation/out_values.h"
#include "sim/client/automation/request_rules.h"
#include "sim/client/automation/user.h"
#include "sim/client/protocol/line.h"
#include "sim/client/protocol/vocabulary.h"

namespace tolvo4com {

namespace {

using CallCollection = CObjectCollection<ITolvoCallCollection, ITolvoCall>;
using VoicemailCollection = CObjectCollection<ITolvoVoicemailCollection, ITolvoVoicemail>;

// The objects of the ids that "<head> <id>,<id>..." lists.
template <class Object, class Item, class Collection, class Interface>
HRESULT ObjectsOfList(const std::shared_ptr<ClientLink>& link, const wchar_t* get, const wchar_t* head,
                      Interface** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Reply reply;
    HRESULT hr = link->request_expecting(get, head, reply);
    if (FAILED(hr)) return hr;
    auto ids = ParseObjectIds(reply.rest);
    // A list that cannot be parsed fails as a whole instead of giving a shorter collection.
    if (!ids) return TOLVO4COM_E_UNEXPECTED_REPLY;
    // The items are gathered before the collection is made. When one fails, the smart pointers
    // release those already built and the caller's pointer stays null. "ACTIVECALLS 3,7" gives the
    // objects for 3 and 7, in that order.
    std::vector<kit::com::ComPtr<Item>> items;
    for (long id : *ids) {
        kit::com::ComPtr<Item> item;
        hr = MakeObject<Object>(item.put(), link, id);
        if (FAILED(hr)) return hr;
        items.push_back(std::move(item));
    }
    return MakeObject<Collection>(out, std::move(items));
}

}  // namespace

// The connection point exists before final_construct sets the sink, so fire can rely on events_.
CTolvo::CTolvo() { events_ = add_connection_point(DIID__ITolvoEvents); }

HRESULT CTolvo::final_construct() {
    HRESULT hr = ClientLink::create(link_);
    if (FAILED(hr)) return hr;
    // Set only once the link has been created; from here on its events arrive in fire.
    link_->set_sink(this);
    return S_OK;
}

void CTolvo::final_release() {
    // The link is missing when final_construct failed to create it.
    if (link_) link_->close();
}

void CTolvo::fire(const LinkEvent& event) {
    // The sinks may release this object while it fires.
    kit::com::ComPtr<ITolvo> keep(static_cast<ITolvo*>(this));
    // The objects built below share this link, so a sink may keep them and go on using them after
    // the event.
    std::shared_ptr<ClientLink> link = link_;
    using Kind = LinkEvent::Kind;
    using kit::com::Variant;
    switch (event.kind) {
    case Kind::CommandReply: {
        kit::com::ComPtr<ITolvoCommand> command;
        // If the object cannot be made, the event is dropped, as there is nobody to return the
        // error to. The call, message and voicemail cases do the same.
        if (SUCCEEDED(MakeObject<CTolvoCommand>(command.put(), event.command)))
            events_->fire(2, {Variant(static_cast<IDispatch*>(command.get()))});
        break;
    }
    case Kind::AttachmentStatus:
        events_->fire(4, {Variant(event.status)});
        break;
    case Kind::UserStatus:
        events_->fire(5, {Variant(event.status)});
        break;
    case Kind::CallStatus: {
        kit::com::ComPtr<ITolvoCall> call;
        // The event carries only an id, so each event gets a new call object. Sinks have to
        // compare ids, not interface pointers.
        if (SUCCEEDED(MakeObject<CTolvoCall>(call.put(), link, event.id)))
            events_->fire(8, {Variant(static_cast<IDispatch*>(call.get())), Variant(event.status)});
        break;
    }
    case Kind::MessageStatus: {
        kit::com::ComPtr<ITolvoMessage> message;
        if (SUCCEEDED(MakeObject<CTolvoMessage>(message.put(), link, event.id)))
            events_->fire(11, {Variant(static_cast<IDispatch*>(message.get())), Variant(event.status)});
        break;
    }
    case Kind::VoicemailStatus: {
        kit::com::ComPtr<ITolvoVoicemail> voicemail;
        if (SUCCEEDED(MakeObject<CTolvoVoicemail>(voicemail.put(), link, event.id)))
            events_->fire(15, {Variant(static_cast<IDispatch*>(voicemail.get())), Variant(event.status)});
        break;
    }
    case Kind::Language:
        events_->fire(43, {Variant(event.text)});
        break;
    }
}

STDMETHODIMP CTolvo::get_Timeout(long* pVal) { return Store(link_->timeout(), pVal); }
// The limit is kept in the link and not in this object.
STDMETHODIMP CTolvo::put_Timeout(long newVal) { return link_->set_timeout(newVal); }

// Compared with VARIANT_FALSE because callers may pass 1 for true, while VARIANT_TRUE is -1.
STDMETHODIMP CTolvo::Attach(long Protocol, VARIANT_BOOL Wait) { return link_->attach(Protocol, Wait != VARIANT_FALSE); }

STDMETHODIMP CTolvo::get_AttachmentStatus(TClientAttachStatus* pVal) { return Store(link_->attach_status(), pVal); }

STDMETHODIMP CTolvo::get_CurrentUserHandle(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    std::wstring value;
    HRESULT hr = link_->get_property(L"CURRENTUSERHANDLE", value);
    return FAILED(hr) ? hr : Store(value, pVal);
}

STDMETHODIMP CTolvo::get_CurrentUserStatus(TClientUserStatus* pVal) {
    if (!pVal) return E_POINTER;
    std::wstring value;
    HRESULT hr = link_->get_property(L"USERSTATUS", value);
    // The client answers with a word, and callers get its number. On a failed request pVal is left
    // as it was.
    return FAILED(hr) ? hr : Store(tolvo::UserStatusNumber(value), pVal);
}

STDMETHODIMP CTolvo::put_CurrentUserStatus(TClientUserStatus newVal) {
    // A number without a status word is refused before anything is sent.
    auto word = tolvo::UserStatusWord(newVal);
    if (!word) return E_INVALIDARG;
    Reply reply;
    // Success means that the client answered OK; the rest of that reply is not used.
    return link_->request_expecting(L"SET USERSTATUS " + *word, L"OK", reply);
}

STDMETHODIMP CTolvo::get_User(BSTR Handle, ITolvoUser** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    const std::wstring handle = kit::com::to_wstring(Handle);
    // The handle becomes part of later request lines, so it must be a single word. This method
    // does not ask the client whether the user exists.
    if (!IsHandleWord(handle)) return E_INVALIDARG;
    return MakeObject<CTolvoUser>(pVal, link_, handle);
}

// Shared by the friends list and the search, which differ in the line they send and the head they
// expect: "SEARCH USERS ..." is answered with "USERS ...".
HRESULT CTolvo::users_from_list(const std::wstring& line, const wchar_t* head, ITolvoUserCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Reply reply;
    HRESULT hr = link_->request_expecting(line, head, reply);
    if (FAILED(hr)) return hr;
    return UsersOf(link_, tolvo::SplitList(reply.rest), out);
}

STDMETHODIMP CTolvo::get_Friends(ITolvoUserCollection** pVal) { return users_from_list(L"GET FRIENDS", L"FRIENDS", pVal); }

STDMETHODIMP CTolvo::get_ActiveCalls(ITolvoCallCollection** pVal) {
    return ObjectsOfList<CTolvoCall, ITolvoCall, CallCollection>(link_, L"GET ACTIVECALLS", L"ACTIVECALLS", pVal);
}

STDMETHODIMP CTolvo::get_Voicemails(ITolvoVoicemailCollection** pVal) {
    return ObjectsOfList<CTolvoVoicemail, ITolvoVoicemail, VoicemailCollection>(link_, L"GET VOICEMAILS",
                                                                               L"VOICEMAILS", pVal);
}

STDMETHODIMP CTolvo::SearchUsersByEmail(BSTR Address, ITolvoUserCollection** ppUsers) {
    const std::wstring address = kit::com::to_wstring(Address);
    if (!ppUsers) return E_POINTER;
    *ppUsers = nullptr;
    // The address goes into the line as it is, so text that would not fit a single line is refused
    // here.
    if (address.empty() || !IsLineText(address)) return E_INVALIDARG;
    return users_from_list(L"SEARCH USERS " + address, L"USERS", ppUsers);
}

STDMETHODIMP CTolvo::CreateCommand(long Number, BSTR Text, BSTR ExpectedReply, VARIANT_BOOL Blocking, long Timeout,
                                   ITolvoCommand** ppCommand) {
    if (!ppCommand) return E_POINTER;
    *ppCommand = nullptr;
    // Shared state, so that the link can fill in the reply while the caller holds the command
    // object.
    auto state = std::make_shared<CommandState>();
    state->number = Number;
    state->text = kit::com::to_wstring(Text);
    state->expected_reply = kit::com::to_wstring(ExpectedReply);
    state->blocking = Blocking != VARIANT_FALSE;
    state->timeout = Timeout;
    // A timeout of 0 is accepted and only negative values are refused. Number is taken unchecked.
    if (state->text.empty() || !IsLineText(state->text) || Timeout < 0) return E_INVALIDARG;
    return MakeObject<CTolvoCommand>(ppCommand, std::move(state));
}

STDMETHODIMP CTolvo::SendCommand(ITolvoCommand* pCommand) {
    std::shared_ptr<CommandState> state = CTolvoCommand::state_of(pCommand);
    // There is no state when the pointer does not lead to one of this library's command objects.
    if (!state) return E_INVALIDARG;
    // A command may be sent again. Without the reset it would still show the previous reply until
    // the new one arrives.
    state->reply.clear();
    state->replied = false;
    state->reply_as_expected = false;
    return link_->send_command(state);
}

STDMETHODIMP CTolvo::SendChatMessage(BSTR Handle, BSTR Text, ITolvoMessage** ppMessage) {
    if (!ppMessage) return E_POINTER;
    *ppMessage = nullptr;
    const std::wstring handle = kit::com::to_wstring(Handle);
    const std::wstring text = kit::com::to_wstring(Text);
    // The text comes last in the line and may contain blanks. A blank in the handle would shift
    // the boundary, and part of it would be read as text.
    if (!IsHandleWord(handle) || text.empty() || !IsLineText(text)) return E_INVALIDARG;
    Reply reply;
    // Sent without an expected head, because MessageFromReply judges the reply.
    HRESULT hr = link_->request(L"MESSAGE " + handle + L" " + text, reply);
    if (FAILED(hr)) return hr;
    return MessageFromReply(link_, reply, ppMessage);
}

HRESULT CTolvo::chat_from_reply(const Reply& reply, ITolvoChat** out) {
    auto name = ParseCreatedChatName(reply.rest);
    // The name is used in later requests, so a name from the client has to pass the same word
    // check as a handle from a caller. Both callers have already checked and cleared out.
    if (reply.head != L"CHAT" || !name || !IsHandleWord(*name)) return TOLVO4COM_E_UNEXPECTED_REPLY;
    return MakeObject<CTolvoChat>(out, link_, *name);
}

STDMETHODIMP CTolvo::ChatWithUser(BSTR Handle, ITolvoChat** ppChat) {
    if (!ppChat) return E_POINTER;
    *ppChat = nullptr;
    const std::wstring handle = kit::com::to_wstring(Handle);
    if (!IsHandleWord(handle)) return E_INVALIDARG;
    Reply reply;
    HRESULT hr = link_->request(L"CHAT CREATE " + handle, reply);
    if (FAILED(hr)) return hr;
    return chat_from_reply(reply, ppChat);
}

STDMETHODIMP CTolvo::ChatWithUsers(ITolvoUserCollection* pUsers, ITolvoChat** ppChat) {
    if (!ppChat) return E_POINTER;
    *ppChat = nullptr;
    if (!pUsers) return E_INVALIDARG;
    long count = 0;
    HRESULT hr = pUsers->get_Count(&count);
    if (FAILED(hr)) return hr;
    std::vector<std::wstring> handles;
    // Automation collections count from 1, so the last index is count itself.
    for (long i = 1; i <= count; ++i) {
        kit::com::ComPtr<ITolvoUser> user;
        hr = pUsers->get_Item(i, user.put());
        if (FAILED(hr)) return hr;
        // The collection may be the caller's own implementation, which can report success and
        // still return no user. Its handles are checked below for the same reason.
        if (!user) return E_INVALIDARG;
        kit::com::Bstr handle;
        hr = user->get_Handle(handle.put());
        if (FAILED(hr)) return hr;
        if (!IsHandleWord(handle.view())) return E_INVALIDARG;
        handles.push_back(handle.str());
    }
    // An empty collection would send CHAT CREATE without any handle. One bad handle also refuses
    // the whole call before a line is sent.
    if (handles.empty()) return E_INVALIDARG;
    Reply reply;
    hr = link_->request(L"CHAT CREATE " + JoinHandles(handles), reply);
    if (FAILED(hr)) return hr;
    return chat_from_reply(reply, ppChat);
}

// The converter is the only one of these helper objects made without the link.
STDMETHODIMP CTolvo::get_Converter(ITolvoConverter** pVal) { return MakeObject<CTolvoConverter>(pVal); }
STDMETHODIMP CTolvo::get_Settings(ITolvoSettings** pVal) { return MakeObject<CTolvoSettings>(pVal, link_); }
STDMETHODIMP CTolvo::get_ClientWindow(ITolvoClientWindow** pVal) {
    return MakeObject<CTolvoClientWindow>(pVal, link_);
}
STDMETHODIMP CTolvo::get_Dialog(ITolvoDialog** pVal) { return MakeObject<CTolvoDialog>(pVal, link_); }

STDMETHODIMP CTolvo::get_InvitationPath(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    std::wstring value;
    HRESULT hr = link_->get_property(L"INVITATIONPATH", value);
    return FAILED(hr) ? hr : Store(value, pVal);
}

STDMETHODIMP CTolvo::get_StatusValue(long* pVal) {
    if (!pVal) return E_POINTER;
    std::wstring text;
    HRESULT hr = link_->get_property(L"STATUSVALUE", text);
    if (FAILED(hr)) return hr;
    // Text that is not a number counts as an unexpected reply, so callers do not mistake it for a
    // value of 0.
    auto value = ParseNumber(text);
    if (!value) return TOLVO4COM_E_UNEXPECTED_REPLY;
    return Store(*value, pVal);
}

namespace {
std::wstring HandleOf(BSTR handle) { return kit::com::to_wstring(handle); }
}  // namespace

STDMETHODIMP CTolvo::get_SmsNumber(BSTR Handle, BSTR* pVal) {
    // The getters from here on differ only in the field their lambda picks. ReadUserField gets the
    // handle unchecked and stores the picked value in pVal.
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return u.mobile_phone; }, pVal);
}
STDMETHODIMP CTolvo::get_Relationship(BSTR Handle, TClientRelationship* pVal) {
    // Cast to long, the type in which the automation enums are stored; get_Sex does the same.
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return static_cast<long>(u.relationship); },
                         pVal);
}
STDMETHODIMP CTolvo::get_CanLeaveVoicemail(BSTR Handle, VARIANT_BOOL* pVal) {
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return u.can_leave_voicemail; }, pVal);
}
STDMETHODIMP CTolvo::get_FullName(BSTR Handle, BSTR* pVal) {
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return u.full_name; }, pVal);
}
STDMETHODIMP CTolvo::get_Birthday(BSTR Handle, DATE* pVal) {
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return u.birthday; }, pVal);
}
STDMETHODIMP CTolvo::get_Sex(BSTR Handle, TClientUserSex* pVal) {
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return static_cast<long>(u.sex); }, pVal);
}
STDMETHODIMP CTolvo::get_Country(BSTR Handle, BSTR* pVal) {
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return u.country; }, pVal);
}
STDMETHODIMP CTolvo::get_City(BSTR Handle, BSTR* pVal) {
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return u.city; }, pVal);
}
STDMETHODIMP CTolvo::get_Homepage(BSTR Handle, BSTR* pVal) {
    return ReadUserField(link_, HandleOf(Handle), [](const UserData& u) { return u.homepage; }, pVal);
}

}  // namespace tolvo4com
