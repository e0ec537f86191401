// CClientLink: chats with one user and with several contacts, seeded from an e-mail.
#include "emailcomponent/client/client_link.h"
#include "emailcomponent/client/client_texts.h"
#include "emailcomponent/core/text_tools.h"
#include "kit/com/bstr.h"

namespace tec {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::to_view;

namespace {

// Missing options, a failed getter and a value other than VARIANT_TRUE all read as false, so an
// option counts as on only when it was really read.
bool option(IOptions* options, HRESULT (STDMETHODCALLTYPE IOptions::*getter)(VARIANT_BOOL*)) {
    VARIANT_BOOL value = VARIANT_FALSE;
    return options && SUCCEEDED((options->*getter)(&value)) && value == VARIANT_TRUE;
}

}  // namespace

void CClientLink::seed_chat(ITolvoChat* chat, BSTR seed_text) {
    if (SysStringLen(seed_text) == 0) return;
    const ChatSeed seed = PlanChatSeed(to_view(seed_text), option(options_.get(), &IOptions::get_EmailBodyToChat),
                                       option(options_.get(), &IOptions::get_SubjectToTopic));
    // The results of both client calls are dropped: a topic or message that fails does not keep
    // the chat window from being opened.
    if (seed.topic) chat->put_Topic(Bstr(*seed.topic).get());
    if (seed.message) {
        ComPtr<ITolvoMessage> message;
        chat->SendText(Bstr(*seed.message).get(), message.put());
    }
}

HRESULT CClientLink::StartChat(BSTR user_name, BSTR seed_text) {
    if (SysStringLen(user_name) == 0) return E_INVALIDARG;
    EnsureClientRunning();
    if (!needs_client()) return E_FAIL;
    const std::wstring name = WithoutTolvoScheme(to_view(user_name));
    std::wstring own;
    HRESULT hr = CurrentUserHandle(own);
    if (FAILED(hr)) return hr;
    // Only the exact same spelling counts as the user's own handle; S_FALSE tells the caller that
    // no chat was started.
    if (name == own) return S_FALSE;
    ComPtr<ITolvoChat> chat;
    hr = Noticed(client_->ChatWithUser(Bstr(name).get(), chat.put()));
    if (FAILED(hr)) return hr;
    if (!chat) return E_FAIL;
    // Seeding comes before OpenWindow, so the topic and message have been handed over by the time
    // the window is asked for.
    seed_chat(chat.get(), seed_text);
    chat->OpenWindow();
    return S_OK;
}

HRESULT CClientLink::StartMultichat(IABContactsCollection* contacts, BSTR seed_text) {
    if (!contacts) return E_INVALIDARG;
    EnsureClientRunning();
    if (!needs_client()) return E_FAIL;
    ComPtr<ITolvoUserCollection> users;
    HRESULT hr = CoCreateInstance(CLSID_TolvoUserCollection, nullptr, CLSCTX_ALL, IID_ITolvoUserCollection,
                                  users.put_void());
    if (FAILED(hr)) return hr;
    if (!users) return E_FAIL;
    std::wstring own;
    hr = CurrentUserHandle(own);
    if (FAILED(hr)) return hr;
    long count = 0;
    hr = contacts->get_Count(&count);
    if (FAILED(hr)) return hr;
    long named = 0;
    // The collection counts from 1. A contact that cannot be read is skipped and does not end the
    // loop.
    for (long i = 1; i <= count; ++i) {
        ComPtr<IABContact> contact;
        Bstr tolvo_name;
        if (FAILED(contacts->get_Item(i, contact.put())) || !contact ||
            FAILED(contact->get_TolvoName(tolvo_name.put())))
            continue;
        const std::wstring name = WithoutTolvoScheme(tolvo_name.view());
        // Leaves out contacts without a name, names with a "+" anywhere (a number such as "+4930"
        // is not a chat handle) and the user's own handle.
        if (name.empty() || name.find(L'+') != std::wstring::npos || name == own) continue;
        ++named;
        ComPtr<ITolvoUser> user;
        if (FAILED(CoCreateInstance(CLSID_TolvoUser, nullptr, CLSCTX_ALL, IID_ITolvoUser, user.put_void())) || !user ||
            FAILED(user->put_Handle(Bstr(name).get())))
            continue;
        users->Add(user.get());
    }
    // Nobody passed the filter, so the client is not asked for a chat and the caller gets S_FALSE
    // instead of an error.
    if (named == 0) return S_FALSE;
    ComPtr<ITolvoChat> chat;
    hr = Noticed(client_->ChatWithUsers(users.get(), chat.put()));
    if (FAILED(hr)) return hr;
    if (!chat) return E_UNEXPECTED;
    seed_chat(chat.get(), seed_text);
    chat->OpenWindow();
    return S_OK;
}

}  // namespace tec
