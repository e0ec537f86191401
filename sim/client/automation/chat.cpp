/*
 * Turns chat and message objects into client requests and the replies into further COM objects. A
 * chat is just its name and asks the client afresh for each topic or member read, whereas a
 * message reads through the link's cache by id. Names and texts go into command lines unescaped,
 * so they are checked before they are used. New objects share the same link.
 */
#include "sim/client/automation/chat.h"

#include "sim/client/automation/out_values.h"
#include "sim/client/automation/request_rules.h"
#include "sim/client/automation/user.h"
#include "sim/client/automation/user_collection.h"

namespace tolvo4com {

// All or nothing: the collection is made after each handle has become a user object. On a failure
// the users made so far are released by their smart pointers and *out stays null. An empty list
// gives an empty collection.
HRESULT UsersOf(const std::shared_ptr<ClientLink>& link, const std::vector<std::wstring>& handles,
                ITolvoUserCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<kit::com::ComPtr<ITolvoUser>> users;
    for (const auto& handle : handles) {
        // The handles come from a client reply and will later be words in request lines, so a
        // malformed one is the reply's error, not the caller's.
        if (!IsHandleWord(handle)) return TOLVO4COM_E_UNEXPECTED_REPLY;
        kit::com::ComPtr<ITolvoUser> user;
        HRESULT hr = MakeObject<CTolvoUser>(user.put(), link, handle);
        if (FAILED(hr)) return hr;
        users.push_back(std::move(user));
    }
    return MakeObject<CTolvoUserCollection>(out, std::move(users));
}

HRESULT MessageFromReply(const std::shared_ptr<ClientLink>& link, const Reply& reply, ITolvoMessage** out) {
    auto id = ParsePostedMessageId(reply.rest);
    // Both the head and a readable id are required; otherwise there is no message to bind an
    // object to.
    if (reply.head != L"MESSAGE" || !id) return TOLVO4COM_E_UNEXPECTED_REPLY;
    return MakeObject<CTolvoMessage>(out, link, *id);
}

// Not cached, so each call costs a round trip and sees the current chat.
HRESULT CTolvoChat::chat_data(ChatData& out) {
    Reply reply;
    HRESULT hr = link_->request_expecting(L"GET CHATDATA " + name_, L"CHATDATA", reply);
    if (FAILED(hr)) return hr;
    auto keyed = ParseKeyedRecord(reply.rest);
    // The record must name this chat; data for another one is refused before out is touched.
    if (!keyed || keyed->key != name_) return TOLVO4COM_E_UNEXPECTED_REPLY;
    out = ToChatData(keyed->record);
    return S_OK;
}

STDMETHODIMP CTolvoChat::get_Name(BSTR* pVal) { return Store(name_, pVal); }

STDMETHODIMP CTolvoChat::get_Topic(BSTR* pVal) {
    // Checked before the request, so a null pointer costs no round trip.
    if (!pVal) return E_POINTER;
    ChatData chat;
    HRESULT hr = chat_data(chat);
    if (FAILED(hr)) return hr;
    return Store(chat.topic, pVal);
}

STDMETHODIMP CTolvoChat::put_Topic(BSTR newVal) {
    const std::wstring topic = kit::com::to_wstring(newVal);
    // The topic is the tail of the command line, so text that does not fit in one line must be
    // stopped here.
    if (!IsLineText(topic)) return E_INVALIDARG;
    Reply reply;
    return link_->request_expecting(L"SET CHAT " + name_ + L" TOPIC " + topic, L"OK", reply);
}

STDMETHODIMP CTolvoChat::get_Members(ITolvoUserCollection** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    ChatData chat;
    HRESULT hr = chat_data(chat);
    if (FAILED(hr)) return hr;
    return UsersOf(link_, chat.members, pVal);
}

STDMETHODIMP CTolvoChat::SendText(BSTR Text, ITolvoMessage** ppMessage) {
    if (!ppMessage) return E_POINTER;
    *ppMessage = nullptr;
    const std::wstring text = kit::com::to_wstring(Text);
    // Empty text has its own test, so the client is not asked to post a message without a body.
    if (text.empty() || !IsLineText(text)) return E_INVALIDARG;
    Reply reply;
    // Uses request rather than request_expecting because MessageFromReply checks the head itself.
    HRESULT hr = link_->request(L"CHATMESSAGE " + name_ + L" " + text, reply);
    if (FAILED(hr)) return hr;
    return MessageFromReply(link_, reply, ppMessage);
}

STDMETHODIMP CTolvoChat::OpenWindow() {
    Reply reply;
    // The client confirms with OPEN here, not with the OK that put_Topic expects.
    return link_->request_expecting(L"OPEN CHAT " + name_, L"OPEN", reply);
}

// Fetches the message through the link, from its cache when possible, and stores the one field the
// lambda picks.
template <class Out, class Field>
HRESULT CTolvoMessage::read(Out* out, Field field) {
    if (!out) return E_POINTER;
    MessageData message;
    HRESULT hr = link_->message_data(id_, message);
    if (FAILED(hr)) return hr;
    return Store(field(message), out);
}

STDMETHODIMP CTolvoMessage::get_Id(long* pVal) { return Store(id_, pVal); }
STDMETHODIMP CTolvoMessage::get_FromHandle(BSTR* pVal) {
    return read(pVal, [](const MessageData& m) { return m.from; });
}
STDMETHODIMP CTolvoMessage::get_Body(BSTR* pVal) {
    return read(pVal, [](const MessageData& m) { return m.body; });
}
STDMETHODIMP CTolvoMessage::get_Status(TClientMessageStatus* pVal) {
    return read(pVal, [](const MessageData& m) { return static_cast<long>(m.status); });
}

STDMETHODIMP CTolvoMessage::get_Chat(ITolvoChat** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    MessageData message;
    HRESULT hr = link_->message_data(id_, message);
    if (FAILED(hr)) return hr;
    // The name becomes a word in each request of the new chat object, so it is checked before the
    // object exists.
    if (!IsHandleWord(message.chat)) return TOLVO4COM_E_UNEXPECTED_REPLY;
    return MakeObject<CTolvoChat>(pVal, link_, message.chat);
}

}  // namespace tolvo4com
