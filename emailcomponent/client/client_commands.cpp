// CClientLink: the client commands that the main object's ITEC members pass on.
#include "emailcomponent/client/client_link.h"

#include <shellapi.h>

#include <boost/regex.hpp>

#include "emailcomponent/addressbook/tolvo_name.h"
#include "emailcomponent/client/client_texts.h"
#include "emailcomponent/core/client_start.h"
#include "emailcomponent/core/dialogs.h"
#include "emailcomponent/core/registry_text.h"
#include "emailcomponent/core/text_tools.h"
#include "kit/com/bstr.h"

namespace tec {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::to_view;
using kit::com::to_wstring;

// Defined here so that the regex type stays out of the class's header; VerifyTolvoName creates the
// one instance on first use.
struct CClientLink::NameRule {
    boost::wregex expression;
};

namespace {

constexpr std::wstring_view kScheme = L"tolvo:";
constexpr HRESULT kNotAttached = static_cast<HRESULT>(0x80040001L);
// The form of a Tolvo name: letters, digits, ",", "_", ".", "-", or "+" and digits.
constexpr wchar_t kNameRule[] = LR"(^([a-zA-Z0-9,_\.\-]+)|(\+[0-9]+)$)";
constexpr wchar_t kInvitationServiceValue[] = L"InvitationService";
constexpr wchar_t kInvitationServiceDefault[] = L"https://www.tolvo.com";


// On failure text keeps its former value, so callers that go on regardless see what they put in,
// usually an empty string.
template <class Get>
HRESULT read_text(Get get, std::wstring& text) {
    Bstr value;
    HRESULT hr = get(value.put());
    if (SUCCEEDED(hr)) text = value.str();
    return hr;
}

// Runs act on every item 1 to Count of a client collection that can be read.
template <class Item, class Collection, class Act>
void for_each_item(Collection* items, Act act) {
    // count stays 0 when get_Count fails, which turns the loop into a no-op, so its result need
    // not be tested.
    long count = 0;
    items->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        ComPtr<Item> item;
        if (SUCCEEDED(items->get_Item(i, item.put())) && item) act(item.get());
    }
}

// An offline user with call forwarding on, else one who takes voicemail, else plainly offline.
TContactStatus offline_status(ITolvoUser* user) {
    VARIANT_BOOL forwarding = VARIANT_FALSE, voicemail = VARIANT_FALSE;
    if (SUCCEEDED(user->get_IsCallForwardActive(&forwarding)) && forwarding == VARIANT_TRUE)
        return csOfflineCallForward;
    if (SUCCEEDED(user->get_CanLeaveVoicemail(&voicemail)) && voicemail == VARIANT_TRUE)
        return csOfflineVoicemail;
    return csOffline;
}

HRESULT naked_tolvo_name_of(IABContact* contact, std::wstring& name) {
    HRESULT hr = read_text([&](BSTR* out) { return contact->get_TolvoName(out); }, name);
    if (SUCCEEDED(hr)) name = WithoutTolvoScheme(name);
    return hr;
}

}  // namespace

// ---------------------------------------------------------------------------------------

HRESULT CClientLink::clean_number(BSTR number, IABContact* contact, std::wstring& cleaned) {
    // Without an executor the number passes through unchanged. With one, cleaned is set even when
    // the clean-up fails; the callers here ignore the HRESULT and take an empty cleaned as the
    // sign that there is nothing to dial.
    if (!executor_) {
        cleaned = to_wstring(number);
        return S_OK;
    }
    Bstr out;
    HRESULT hr = executor_->CleanUpNumber(number, contact, out.put());
    cleaned = out.str();
    return hr;
}

// Places the call by starting the client with a URI, not through client_. The toolbar host name
// from the options goes into that URI as the origin tag, so a call needs readable options.
HRESULT CClientLink::CallClient(const std::wstring& target) {
    if (!options_) return E_UNEXPECTED;
    if (target.empty()) return E_INVALIDARG;
    std::wstring host;
    HRESULT hr = read_text([&](BSTR* out) { return options_->get_ToolbarHostName(out); }, host);
    if (FAILED(hr)) return hr;
    return StartClientWithUri(ClientCallUri(target, CallOriginTag(host)));
}

// Never succeeds: the message box and E_NOTIMPL come only when the number cleans up to something;
// otherwise the caller gets an error without a box.
HRESULT CClientLink::NotSupported(BSTR number, IABContact* contact) {
    if (!contact) return E_INVALIDARG;
    std::wstring cleaned;
    clean_number(number, contact, cleaned);
    if (cleaned.empty()) return E_FAIL;
    MessageBoxW(nullptr, L"ERROR: This feature is not supported in this version!", L"Tolvo Toolbars",
                MB_OK | MB_ICONERROR);
    return E_NOTIMPL;
}

HRESULT CClientLink::CreateActionsDialog(ComPtr<IDlgActions>& dialog) {
    if (!options_ || !translator_) return E_INVALIDARG;
    // The temporary IDispatch pointer lives until the end of the full expression, so it is valid
    // for the whole call.
    return tec::CreateActionsDialog(options_.get(), ComPtr<IDispatch>(translator_.get()).get(), dialog);
}

// ---------------------------------------------------------------------------------------
// Dialog commands

HRESULT CClientLink::About(const std::wstring& version) {
    ComPtr<IDlgActions> dialog;
    HRESULT hr = CreateActionsDialog(dialog);
    if (FAILED(hr)) return hr;
    if (!dialog) return E_FAIL;
    return dialog->OpenAbout(Bstr(version).get());
}

HRESULT CClientLink::FindTolvoName(IABContact* contact, BSTR* name) {
    if (!contact || !name) return E_INVALIDARG;
    ComPtr<IDlgActions> dialog;
    HRESULT hr = CreateActionsDialog(dialog);
    if (FAILED(hr)) return hr;
    if (!dialog) return E_FAIL;
    return dialog->OpenFindTolvoUser(contact, ComPtr<IDispatch>(client_.get()).get(), name);
}

HRESULT CClientLink::OpenAddEmailToContact(IABContactsCollection* contacts, BSTR email, IABContact** contact) {
    if (!contacts || !contact) return E_INVALIDARG;
    ComPtr<IDlgActions> dialog;
    HRESULT hr = CreateActionsDialog(dialog);
    if (FAILED(hr)) return hr;
    if (!dialog) return E_FAIL;
    ComPtr<IABContact> chosen;
    hr = dialog->OpenAddEmailToContact(contacts, email, chosen.put());
    if (FAILED(hr)) return hr;
    *contact = chosen.get();
    // chosen releases its own reference on return, so the caller needs one of its own. A dialog
    // that succeeds without a choice yields a null contact and S_OK.
    if (*contact) (*contact)->AddRef();
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Client commands

HRESULT CClientLink::Focus() {
    EnsureClientRunning();
    // The two failures are kept apart: E_ABORT when there is no client object, kNotAttached when
    // there is one but the link is not attached to it.
    if (!client_) return E_ABORT;
    if (!attached_) return kNotAttached;
    ComPtr<ITolvoClientWindow> window;
    HRESULT hr = Noticed(client_->get_ClientWindow(window.put()));
    if (FAILED(hr)) return hr;
    if (!window) return E_FAIL;
    return Noticed(window->Focus());
}

HRESULT CClientLink::SendMessageTo(IABContactsCollection* contacts, BSTR text, BSTR topic) {
    if (!contacts || SysStringLen(text) == 0) return E_INVALIDARG;
    if (!needs_client()) return E_UNEXPECTED;
    long count = 0;
    HRESULT hr = contacts->get_Count(&count);
    if (FAILED(hr)) return hr;
    // The client check is repeated before each contact, so losing the client midway ends the loop.
    // Contacts that cannot be read or written to are skipped, and the result is still S_OK.
    for (long i = 1; i <= count && needs_client(); ++i) {
        ComPtr<IABContact> contact;
        std::wstring name;
        if (FAILED(contacts->get_Item(i, contact.put())) || !contact ||
            FAILED(naked_tolvo_name_of(contact.get(), name)))
            continue;
        ComPtr<ITolvoMessage> message;
        if (FAILED(Noticed(client_->SendChatMessage(Bstr(name).get(), text, message.put()))) || !message) continue;
        if (SysStringLen(topic) == 0) continue;
        // The topic can only be set after sending, because the chat is reached through the message
        // that was sent.
        ComPtr<ITolvoChat> chat;
        if (SUCCEEDED(message->get_Chat(chat.put())) && chat) chat->put_Topic(topic);
    }
    return S_OK;
}

HRESULT CClientLink::SendSms(IABContactsCollection* contacts) {
    if (!contacts) return E_INVALIDARG;
    if (!needs_client()) return E_FAIL;
    long count = 0;
    HRESULT hr = contacts->get_Count(&count);
    if (FAILED(hr)) return hr;
    for (long i = 1; i <= count; ++i) {
        ComPtr<IABContact> contact;
        // The result for each contact is dropped, so one who has no number for an SMS does not
        // stop the others.
        if (SUCCEEDED(contacts->get_Item(i, contact.put())) && contact) SendSmsTo(contact.get());
    }
    return S_OK;
}

// Tries the contact's mobile numbers in order first, and only when none of them starts the client
// falls back to the Tolvo name.
HRESULT CClientLink::SendSmsTo(IABContact* contact) {
    if (!contact) return E_INVALIDARG;
    ComPtr<IPhoneNumberCollection> numbers;
    HRESULT hr = contact->get_PhoneNumbers(numbers.put());
    if (FAILED(hr)) return hr;
    if (!numbers) return E_UNEXPECTED;
    long count = 0;
    // A count that cannot be read is no error here; it just leads on to the Tolvo name.
    if (SUCCEEDED(numbers->get_Count(&count))) {
        for (long i = 1; i <= count; ++i) {
            ComPtr<IPhoneNumber> number;
            VARIANT_BOOL mobile = VARIANT_FALSE;
            Bstr to_call;
            if (FAILED(numbers->get_Item(i, number.put())) || !number || FAILED(number->get_IsMobile(&mobile)) ||
                mobile != VARIANT_TRUE || FAILED(number->get_NumberToCall(to_call.put())) || to_call.length() == 0)
                continue;
            std::wstring cleaned;
            clean_number(to_call.get(), contact, cleaned);
            // The first number that starts the client ends the search; after a failed start the
            // next mobile number is tried.
            if (!cleaned.empty() && SUCCEEDED(StartClientWithUri(ClientSmsUri(cleaned)))) return S_OK;
        }
    }
    std::wstring name;
    hr = naked_tolvo_name_of(contact, name);
    if (FAILED(hr)) return hr;
    if (name.empty()) return S_FALSE;
    // Only this fallback asks the client object for anything, so the running client is ensured
    // here and not at the top, where the mobile numbers can do without it.
    EnsureClientRunning();
    if (!needs_client()) return E_FAIL;
    ComPtr<ITolvoUserInfo> info;
    if (FAILED(client_.query(info)) || !info) return E_UNEXPECTED;
    Bstr sms_text;
    hr = Noticed(info->get_SmsNumber(Bstr(name).get(), sms_text.put()));
    if (FAILED(hr)) return hr;
    // The SMS number is only tested for being there; the URI below carries the name, not this
    // text.
    if (sms_text.length() == 0) return E_FAIL;
    return SUCCEEDED(StartClientWithUri(ClientSmsUri(name))) ? S_OK : S_FALSE;
}

HRESULT CClientLink::VerifyTolvoName(BSTR handle, VARIANT_BOOL* valid) {
    if (!valid) return E_INVALIDARG;
    *valid = VARIANT_FALSE;
    if (SysStringLen(handle) == 0) return S_FALSE;
    // Removes the prefixes and checks the length, which the expression does not do. "tolvo:abc"
    // leaves 3 characters and gives S_FALSE; "tolvo:ab c" has a fitting length but a space, and
    // gives S_OK with valid false.
    const auto body = addressbook::tolvo_name_body(to_view(handle));
    if (!body) return S_FALSE;
    const std::wstring_view name = *body;
    // The expression is compiled once and kept for later calls. If compiling throws, name_rule_
    // stays null and the next call tries again.
    if (!name_rule_) {
        try {
            name_rule_ = std::make_shared<NameRule>(NameRule{boost::wregex(kNameRule, boost::regex::perl)});
        } catch (const std::bad_alloc&) {
            return E_UNEXPECTED;
        } catch (const boost::regex_error&) {
            return E_ABORT;
        }
    }
    // regex_match must cover the whole name, so it does not matter that each alternative of the
    // rule carries only one anchor. Boost throws a runtime_error when a match grows too complex,
    // and such a name counts as not valid.
    try {
        *valid = boost::regex_match(name.begin(), name.end(), name_rule_->expression) ? VARIANT_TRUE : VARIANT_FALSE;
    } catch (const std::runtime_error&) {
        *valid = VARIANT_FALSE;
    }
    return S_OK;
}

// Ends active calls first, then whatever the voice flags say is under way. With playing alone set,
// playback is stopped and no key is pressed; with recording or blank set, the client window gets
// the "NO" key.
HRESULT CClientLink::HangUpCall() {
    if (!needs_client()) return S_FALSE;
    ComPtr<ITolvoCallCollection> calls;
    if (SUCCEEDED(Noticed(client_->get_ActiveCalls(calls.put()))) && calls)
        for_each_item<ITolvoCall>(calls.get(), [](ITolvoCall* call) { call->End(); });
    // Taken before anything is stopped, so that the reset below depends on the state at the start
    // of the hang-up.
    const bool was_busy = voice_.any();
    bool press_no = voice_.blank;
    // An open blank voicemail is dismissed by the key alone, so the voicemails are not searched
    // for playback. Otherwise the key is needed only while recording.
    if (!voice_.blank) {
        ComPtr<ITolvoVoicemailCollection> voicemails;
        if (voice_.playing && client_ && SUCCEEDED(Noticed(client_->get_Voicemails(voicemails.put()))) && voicemails)
            for_each_item<ITolvoVoicemail>(voicemails.get(), [](ITolvoVoicemail* played) { played->StopPlayback(); });
        press_no = voice_.recording;
    }
    if (press_no && client_) {
        ComPtr<ITolvoClientWindow> window;
        if (SUCCEEDED(Noticed(client_->get_ClientWindow(window.put()))) && window) {
            Bstr key(L"NO");
            // Press and release belong together; without the release the client would be left with
            // a key held down.
            window->PressKey(key.get());
            window->ReleaseKey(key.get());
        }
    }
    if (was_busy) {
        // The flags are cleared here without waiting for the client's own status, and listeners
        // are told only if a flag was set before.
        voice_ = VoiceFlags{};
        recompute_and_notify();
    }
    return S_OK;
}

HRESULT CClientLink::Call(BSTR number, IABContact* contact) {
    EnsureClientRunning();
    if (!needs_client()) return E_FAIL;
    const std::wstring_view text = to_view(number);
    // The marker is looked for anywhere in the text, not just at its start, and before any
    // clean-up could remove it.
    if (text.find(L"fax:") != std::wstring_view::npos) return NotSupported(number, contact);
    // Without a number the contact decides: the Tolvo name comes first, then the first phone
    // number; later phone numbers are not tried.
    if (text.empty()) {
        if (!contact) return E_INVALIDARG;
        std::wstring name;
        HRESULT hr = naked_tolvo_name_of(contact, name);
        if (FAILED(hr)) return hr;
        std::wstring own;
        hr = CurrentUserHandle(own);
        if (FAILED(hr)) return hr;
        // The user's own name is treated like a missing one, so such a contact is called by phone
        // number instead.
        if (!name.empty() && name != own) return CallClient(name);
        ComPtr<IPhoneNumberCollection> numbers;
        hr = contact->get_PhoneNumbers(numbers.put());
        if (FAILED(hr)) return hr;
        if (!numbers) return E_FAIL;
        long count = 0;
        hr = numbers->get_Count(&count);
        if (FAILED(hr)) return hr;
        if (count == 0) return S_FALSE;
        ComPtr<IPhoneNumber> first;
        hr = numbers->get_Item(1, first.put());
        if (FAILED(hr)) return hr;
        if (!first) return E_UNEXPECTED;
        Bstr to_call;
        hr = first->get_NumberToCall(to_call.put());
        if (FAILED(hr)) return hr;
        std::wstring cleaned;
        clean_number(to_call.get(), contact, cleaned);
        if (cleaned.empty()) return E_FAIL;
        return CallClient(cleaned);
    }
    std::wstring cleaned;
    if (contact) clean_number(number, contact, cleaned);
    if (cleaned.empty()) return E_FAIL;
    return CallClient(cleaned);
}

// Callers must have checked the client already, since client_ is used here without a test.
HRESULT CClientLink::verified_user(BSTR user_name, ComPtr<ITolvoUser>& user) {
    std::wstring name = to_wstring(user_name);
    if (!StartsWithNoCase(name, kScheme)) name = std::wstring(kScheme) + name;
    VARIANT_BOOL valid = VARIANT_FALSE;
    // Both tests are needed: VerifyTolvoName returns S_FALSE, which counts as success, for a name
    // of the wrong length, and only valid tells that it failed.
    if (FAILED(VerifyTolvoName(Bstr(name).get(), &valid)) || valid != VARIANT_TRUE) return E_FAIL;
    HRESULT hr = Noticed(client_->get_User(Bstr(WithoutTolvoScheme(name)).get(), user.put()));
    if (FAILED(hr)) return hr;
    return user ? S_OK : E_UNEXPECTED;
}

// The first answer wins, in the order blocked, pending, online status, so a blocked user is
// reported as blocked even when online.
HRESULT CClientLink::FindOnlineStatus(BSTR user_name, TContactStatus* status) {
    if (!status) return E_INVALIDARG;
    if (SysStringLen(user_name) == 0) {
        *status = csInvalid;
        return S_FALSE;
    }
    if (!needs_client()) {
        *status = csOffline;
        return S_FALSE;
    }
    ComPtr<ITolvoUser> user;
    HRESULT hr = verified_user(user_name, user);
    if (FAILED(hr)) return hr;
    VARIANT_BOOL blocked = VARIANT_FALSE;
    hr = Noticed(user->get_IsBlocked(&blocked));
    if (FAILED(hr)) return hr;
    if (blocked == VARIANT_TRUE) {
        *status = csBlocked;
        return S_OK;
    }
    TClientRelationship relationship = crelUnknown;
    hr = Noticed(user->get_Relationship(&relationship));
    if (FAILED(hr)) return hr;
    // Relationships -1 to 2 are reported as pending without looking at the online status; a value
    // of 3 goes on to it.
    if (relationship >= -1 && relationship <= 2) {
        *status = csPending;
        return S_OK;
    }
    TClientOnlineStatus online = colsUnknown;
    hr = Noticed(user->get_OnlineStatus(&online));
    if (FAILED(hr)) return hr;
    // Offline is split by what can still reach the user, call forwarding before voicemail. The
    // statuses 1 to 6 are carried over by value, and others become csUnknown.
    if (online == colsOffline) {
        *status = offline_status(user.get());
    } else if (online >= 1 && online <= 6) {
        *status = static_cast<TContactStatus>(online);  // the same values 1 to 6
    } else {
        *status = csUnknown;
    }
    return S_OK;
}

HRESULT CClientLink::FindOnlineStatusText(BSTR user_name, BSTR* text) {
    if (!text || SysStringLen(user_name) == 0) return E_INVALIDARG;
    if (!needs_client()) return E_UNEXPECTED;
    ComPtr<ITolvoUser> user;
    HRESULT hr = verified_user(user_name, user);
    if (FAILED(hr)) return hr;
    ComPtr<ITolvoConverter> converter;
    hr = Noticed(client_->get_Converter(converter.put()));
    if (FAILED(hr)) return hr;
    if (!converter) return E_UNEXPECTED;
    // Passes the key together with an English fallback text to the executor; without an executor
    // the translated texts fail, while the converter's texts still work.
    auto translated = [&](const wchar_t* key, const wchar_t* fallback, Bstr& out) {
        if (!executor_) return E_UNEXPECTED;
        return executor_->Translate(Bstr(key).get(), Bstr(fallback).get(), out.put());
    };
    Bstr result;
    VARIANT_BOOL blocked = VARIANT_FALSE;
    TClientRelationship relationship = crelUnknown;
    // Same order as in FindOnlineStatus, but here a failed read of the blocked flag or the
    // relationship is no error and falls through to the next test.
    if (SUCCEEDED(user->get_IsBlocked(&blocked)) && blocked == VARIANT_TRUE) {
        hr = translated(L"sSTATUS_BLOCKED", L"Blocked", result);
    } else if (SUCCEEDED(user->get_Relationship(&relationship)) && relationship >= -1 && relationship <= 2) {
        hr = converter->RelationshipText(relationship, result.put());
    } else {
        TClientOnlineStatus online = colsUnknown;
        hr = Noticed(user->get_OnlineStatus(&online));
        if (FAILED(hr)) return hr;
        hr = converter->OnlineStatusText(online, result.put());
        if (FAILED(hr)) return hr;
        // The converter's text stands for a plainly offline user and is replaced only when
        // forwarding or voicemail is available.
        if (online == colsOffline) {
            const TContactStatus offline = offline_status(user.get());
            if (offline == csOfflineCallForward)
                hr = translated(L"sSTATUS_OFFLINE_CF", L"Offline with Call Forwarding", result);
            else if (offline == csOfflineVoicemail)
                hr = translated(L"sSTATUS_OFFLINE_VM", L"Offline with Voice Mail", result);
        }
    }
    // The caller's text is written only on success; detach then hands over ownership, and the
    // caller must free the string.
    if (FAILED(hr)) return hr;
    *text = result.detach();
    return S_OK;
}

HRESULT CClientLink::GetCurrentUserStatus(_TUserStatus* status) {
    if (!status) return E_INVALIDARG;
    if (!needs_client()) {
        *status = _cusUnknown;
        return E_FAIL;
    }
    // Values 0 to 7 are the same in both enumerations and are cast across; anything else, such as
    // 8, becomes _cusUnknown.
    TClientUserStatus own = cusUnknown;
    HRESULT hr = Noticed(client_->get_CurrentUserStatus(&own));
    if (FAILED(hr)) return hr;
    *status = own >= 0 && own <= 7 ? static_cast<_TUserStatus>(own) : _cusUnknown;
    return S_OK;
}

HRESULT CClientLink::PutCurrentUserStatus(_TUserStatus status) {
    if (!needs_client()) return E_FAIL;
    // A status outside 0 to 7 is refused, not mapped to a default as on reading, so _cusUnknown
    // reaches the client only if its value lies in that range.
    if (status < 0 || status > 7) return E_UNEXPECTED;
    return Noticed(client_->put_CurrentUserStatus(static_cast<TClientUserStatus>(status)));
}

HRESULT CClientLink::SendInvitation(BSTR email, BSTR display_name, BSTR tolvo_name) {
    if (SysStringLen(email) == 0 || SysStringLen(tolvo_name) == 0) return E_INVALIDARG;
    if (!needs_client()) return E_UNEXPECTED;
    std::wstring path;
    HRESULT hr = Noticed(read_text([&](BSTR* out) { return client_->get_InvitationPath(out); }, path));
    if (FAILED(hr)) return hr;
    if (path.empty()) return E_UNEXPECTED;
    std::wstring language;
    hr = GetClientLanguage(language, true);
    if (FAILED(hr)) return hr;
    std::wstring service;
    std::wstring key;
    // The user's registry may name another service. A missing options object, key or value leaves
    // service empty, and the default below takes over.
    if (options_ && SUCCEEDED(read_text([&](BSTR* out) { return options_->get_RegKey(out); }, key)) && !key.empty())
        RegOpenReadString(HKEY_CURRENT_USER, key.c_str(), kInvitationServiceValue, service);
    if (service.empty()) service = kInvitationServiceDefault;
    const std::wstring address =
        InvitationAddress(service, path, language, to_view(tolvo_name), to_view(email), to_view(display_name));
    // The result of the shell is not looked at, so S_OK means that the address was handed over,
    // not that a page opened.
    ShellExecuteW(nullptr, L"open", address.c_str(), L"", L"", SW_SHOWNORMAL);
    return S_OK;
}

HRESULT CClientLink::ExecuteDefaultAction(IABContact* contact) {
    if (!contact) return E_INVALIDARG;
    std::wstring name;
    HRESULT hr = read_text([&](BSTR* out) { return contact->get_TolvoName(out); }, name);
    if (FAILED(hr)) return hr;
    if (name.empty()) return S_FALSE;
    // The name is the URI; its target part cannot add a query or a second target.
    const size_t scheme = StartsWithNoCase(name, kScheme) ? kScheme.size() : 0;
    // An existing scheme is copied as written and only the rest is encoded, since encoding the
    // scheme's colon could spoil the URI: "TOLVO:abcd" splits into "TOLVO:" and "abcd". A name
    // without a scheme is encoded whole.
    const std::wstring uri = name.substr(0, scheme) + EncodeUriTarget(std::wstring_view(name).substr(scheme));
    return SUCCEEDED(StartClientWithUri(uri)) ? S_OK : E_FAIL;
}

HRESULT CClientLink::AddToTolvoOut(BSTR number) {
    if (!needs_client()) return E_UNEXPECTED;
    if (SysStringLen(number) == 0) return E_INVALIDARG;
    ComPtr<ITolvoUser> user;
    // The number itself serves as the user handle, without clean-up or a name check, and the
    // contact is then added by requesting a relationship with that user.
    HRESULT hr = Noticed(client_->get_User(number, user.put()));
    if (FAILED(hr)) return hr;
    if (!user) return E_UNEXPECTED;
    return Noticed(user->put_Relationship(crelRequested));
}

}  // namespace tec
