// CTEC as the client link's executor: what the link reports (attachment, call status,
// language), the directory-search replies and the search counter, and the reactions to
// calls and chat messages.
#include "emailcomponent/addressbook/call_partner_contacts.h"
#include "emailcomponent/addressbook/client_users.h"
#include "emailcomponent/client/call_state.h"
#include "emailcomponent/client/client_texts.h"
#include "emailcomponent/core/tec.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::guarded;
using kit::com::Variant;

namespace {

// The cast to the base interface makes the argument an IDispatch pointer, the form in which an
// automation event carries an object.
Variant contact_argument(IABContact* contact) { return Variant(static_cast<IDispatch*>(contact)); }

// Automation's true is -1, not 1, so a handler that compares with VARIANT_TRUE needs exactly this
// value.
Variant flag_argument(bool value) { return Variant(static_cast<short>(value ? -1 : 0)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// What the link reports

STDMETHODIMP CTEC::ResultFound(IABContact* found, IABContact* contact) { return OnResultFound(found, contact); }

STDMETHODIMP CTEC::TolvoNameChanged() {
    fire(8);
    return S_OK;
}

STDMETHODIMP CTEC::CallStatusChanged(VARIANT_BOOL in_call) {
    // The comparison turns every non-zero input into the one true value that flag_argument
    // produces.
    fire(5, {flag_argument(in_call != VARIANT_FALSE)});
    return S_OK;
}

STDMETHODIMP CTEC::ClientEvent5() { return S_OK; }

STDMETHODIMP CTEC::AttachmentChanged() {
    return guarded([&] {
        // The call brings no argument, so the current state is read from the link.
        const bool attached = client_.attached();
        // The event goes out first, so handlers run before the action table is built and the
        // friends worker starts. Losing the client only fires the event.
        fire(7, {flag_argument(attached)});
        if (attached) {
            BuildActionTable();
            // The result is dropped on purpose of the flow: S_FALSE (contacts are not created
            // automatically, or friends are already there) and failures do not change what the
            // link gets back. The start waits for the worker's signal while COM calls can enter,
            // so other calls may reach this object before it returns.
            StartFillFriends();
        }
        return S_OK;
    });
}

STDMETHODIMP CTEC::Translate(BSTR key, BSTR default_text, BSTR* text) {
    if (!text) return E_INVALIDARG;
    return guarded([&] {
        // This picks the overload that takes wide strings, not this method again.
        return kit::com::copy_to(Translate(kit::com::to_wstring(key), kit::com::to_wstring(default_text)), text);
    });
}

STDMETHODIMP CTEC::LanguageChanged(const wchar_t* language) {
    return guarded([&] {
        // A null language is handled as an empty code. Storing it in the options is best effort;
        // only the result of loading the language is returned.
        const std::wstring code = language ? language : L"";
        if (options_) options_->put_LastLanguage(Bstr(code).get());
        return load_translator_language(code);
    });
}

HRESULT CTEC::MatchFound(IABContact* searched, IABContact* found) {
    // The searched contact comes first here, the reverse of ResultFound, which takes the found one
    // first.
    fire(12, {contact_argument(searched), contact_argument(found)});
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Directory searches

STDMETHODIMP CTEC::Search(TSearchType, VARIANT_BOOL, long* pSearchID) {
    // The id is assigned as the last step, so a failure before it leaves both the counter and
    // *pSearchID unchanged.
    if (!pSearchID) return E_INVALIDARG;
    return guarded([&] {
        if (!address_book_ || !client_.client() || !client_.attached() || !options_) return E_FAIL;
        ComPtr<IABContactsCollection> clone;
        HRESULT hr = address_book_->Clone(clone.put());
        if (FAILED(hr)) return hr;
        if (!clone) return E_UNEXPECTED;
        *pSearchID = ++search_counter_;
        return S_OK;
    });
}

STDMETHODIMP CTEC::CommandReply(ITolvoCommand* command) {
    if (!command) return E_FAIL;
    return guarded([&] {
        long number = 0;
        HRESULT hr = command->get_Number(&number);
        if (FAILED(hr)) return hr;
        // Replies to other commands end here with S_OK. Command 10004 gives search 5, which is
        // then compared with each contact's internalID.
        const auto search = tec::SearchNumberOfCommand(number);
        if (!search) return S_OK;
        if (!address_book_) return E_UNEXPECTED;
        Bstr reply;
        hr = command->get_Reply(reply.put());
        if (FAILED(hr)) return hr;
        const auto users = tec::UsersOfSearchReply(reply.view());
        // This reference keeps the collection alive through the loops, even if a handler of an
        // event fired inside causes address_book_ to change.
        ComPtr<IABContactsCollection> book = address_book_;
        for (const auto& name : users) {
            long count = 0;
            // The count is read anew for each name, because handlers may have changed the book in
            // the meantime.
            hr = book->get_Count(&count);
            if (FAILED(hr)) return hr;
            for (long i = 1; i <= count; ++i) {
                ComPtr<IABContact> searched;
                long id = 0;
                Bstr tolvo_name;
                // The contact must carry the searched id and have no Tolvo name yet. The name is
                // read afresh for each user, so once a handler has stored one, later users of the
                // same reply no longer match that contact.
                if (FAILED(book->get_Item(i, searched.put())) || !searched || FAILED(searched->get_internalID(&id)) ||
                    id != *search || FAILED(searched->get_TolvoName(tolvo_name.put())) || tolvo_name.length() != 0)
                    continue;
                ComPtr<IABContact> found;
                ComPtr<ITolvoUser> user;
                // The client is tested again in each round before use. A name for which it yields
                // no user is skipped and the others still get their turn.
                if (FAILED(CreateContact(found.put())) || !found || !client_.client() ||
                    FAILED(client_.Noticed(client_.client()->get_User(Bstr(name).get(), user.put()))) || !user)
                    continue;
                if (SUCCEEDED(tec::addressbook::FillContactFromUser(user.get(), found.get())))
                    MatchFound(searched.get(), found.get());
            }
        }
        return S_OK;
    });
}

// ---------------------------------------------------------------------------------------
// Calls and chat messages

STDMETHODIMP CTEC::CallStarted(ITolvoCall* call) {
    if (!call) return E_INVALIDARG;
    if (!address_book_) return E_UNEXPECTED;
    return guarded([&] {
        Bstr handle;
        HRESULT hr = call->get_PartnerHandle(handle.put());
        if (FAILED(hr)) return hr;
        TClientCallType kind = cctUnknown;
        hr = call->get_Type(&kind);
        if (FAILED(hr)) return hr;
        // Other call types are accepted without any event.
        if (kind < 0 || kind > 3) return S_OK;
        ComPtr<IABContactsCollection> book = address_book_;
        Bstr display;
        // The result is ignored: an empty display name is acceptable, as it is only used in the
        // last step of the lookup below.
        call->get_PartnerDisplayName(display.put());
        ComPtr<IABContact> contact;
        // Each lookup runs only when the one before failed or gave null: the handle as a name in
        // the book, then as a phone number, then among the friends, and last a contact made from
        // handle and display name. If that fails too, contact is null and neither event 2 nor 11
        // is fired.
        if (FAILED(book->FindByTolvoName(handle.get(), contact.put())) || !contact)
            if (FAILED(book->FindFirstByPhoneNumber(handle.get(), contact.put())) || !contact)
                if (FAILED(tec::addressbook::ContactFromFriend(this, handle.get(), contact.put(), true)) || !contact)
                    tec::addressbook::ContactForCallPartner(this, handle.get(), display.get(), contact.put());
        const bool incoming = tec::IsIncomingCall(kind);
        if (contact) fire(incoming ? 2 : 11, {contact_argument(contact.get())});
        if (!incoming) return S_OK;
        // Event 10 needs a match by name in the book, so a caller found by phone number or among
        // the friends gets event 2 alone.
        ComPtr<IABContact> known;
        if (SUCCEEDED(book->FindByTolvoName(handle.get(), known.put())) && known)
            fire(10, {contact_argument(known.get())});
        // An incoming call returns S_FALSE whether or not event 10 was fired; it is a success
        // code.
        return S_FALSE;
    });
}

STDMETHODIMP CTEC::MessageReceived(ITolvoMessage* message, long status) {
    if (!message) return E_INVALIDARG;
    if (!address_book_) return E_FAIL;
    if (status != cmsReceived) return S_OK;
    return guarded([&] {
        Bstr from;
        HRESULT hr = message->get_FromHandle(from.put());
        if (FAILED(hr)) return hr;
        Bstr body;
        hr = message->get_Body(body.put());
        if (FAILED(hr)) return hr;
        Bstr topic;
        ComPtr<ITolvoChat> chat;
        // A chat or topic that cannot be read leaves the topic empty and does not stop the event.
        if (SUCCEEDED(message->get_Chat(chat.put())) && chat) chat->get_Topic(topic.put());
        ComPtr<IABContact> contact;
        // Unlike for calls, only the name is looked up and no contact is made: an unknown sender
        // gives S_FALSE and no event.
        hr = address_book_->FindByTolvoName(from.get(), contact.put());
        if (FAILED(hr)) return hr;
        if (!contact) return S_FALSE;
        fire(9, {contact_argument(contact.get()), Variant(body.view()), Variant(topic.view())});
        return S_OK;
    });
}
