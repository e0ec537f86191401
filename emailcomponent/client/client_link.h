// CClientLink: the main object's link to the running client through the client's
// automation library: the library's application object and its events (a fixed sink map),
// starting the client and waiting for it to attach, the attachment, call and voicemail
// state, the client's language, and the client commands that the main object's ITEC
// members pass on. What concerns the rest of the component goes to the main object
// through IExecutor.
//
// Threads: the main object's thread only. The library fires its events from that
// thread's message loop; the start wait pumps that loop, so events and other calls into
// the component run inside a command, re-entrantly.
#pragma once

#include <memory>
#include <string>

#include "Tolvo4COM.h"
#include "TolvoEmailComponent.h"
#include "TolvoLanguageTranslation.h"
#include "dlgs-actions-lib.h"
#include "emailcomponent/client/call_state.h"
#include "emailcomponent/client/executor.h"
#include "kit/com/com_ptr.h"
#include "kit/com/event_sink.h"

namespace tec {

// The time limits of the link (milliseconds).
inline constexpr long kAttachTimeoutBeforeAttached = 3000;
inline constexpr long kAttachTimeoutAttached = 2000;
inline constexpr unsigned long kStartWaitMs = 30000;
inline constexpr unsigned long kStartWaitStepMs = 100;
inline constexpr long kClientProtocol = 5;

class CClientLink {
public:
    CClientLink();
    ~CClientLink();
    CClientLink(const CClientLink&) = delete;
    CClientLink& operator=(const CClientLink&) = delete;

    void SetExecutor(IExecutor* executor) { executor_ = executor; }
    void SetOptions(IOptions* options) { options_ = kit::com::ComPtr<IOptions>(options); }
    void SetTranslator(ITolvoLangTranslator* translator) {
        translator_ = kit::com::ComPtr<ITolvoLangTranslator>(translator);
    }

    // Creates the library's application object, registering the library again when that
    // fails (logged); S_OK or E_FAIL, or the failure of the registration.
    HRESULT CreateClientApi();
    // Registers the library beside the client executable ("..\toolbars\Shared").
    HRESULT RegisterClientLibrary();
    ITolvo* client() const { return client_.get(); }
    bool attached() const { return attached_; }

    // Subscribes the sink (once), sets the attach time-out to 3000 ms and asks the client
    // to attach with protocol 5, without waiting.
    HRESULT SubscribeAndAttach();
    void Unsubscribe();

    // S_FALSE when attached; otherwise starts the client minimised and waits, pumping this
    // thread's messages, until it attaches or 30 s have passed (S_OK either way); the
    // failure of reading the client path or of starting it.
    HRESULT EnsureClientRunning();

    // S_OK while a call or voicemail activity goes on, S_FALSE when not, or a failure.
    HRESULT UpdateCallState();
    bool in_call() const { return in_call_; }
    VoiceFlags& voice_flags() { return voice_; }

    // The client's language (steps of the translation services): the cached one when asked
    // for and known, else the client's, else "en" with S_FALSE; a new one is announced.
    HRESULT GetClientLanguage(std::wstring& language, bool use_cached);
    // The client's language as the client gives it.
    HRESULT GetClientLanguageFromApi(std::wstring& language);
    void SetCurrentLanguage(const std::wstring& language) { language_ = language; }
    const std::wstring& cached_language() const { return language_; }

    HRESULT CurrentUserHandle(std::wstring& handle);

    // A failure of the client's application object that means the client is gone (no
    // longer attached, or no answer in time): the link reports the detached state and
    // attaches again at the next start. The result is handed back.
    HRESULT Noticed(HRESULT hr);

    // --- Client commands (ITEC members pass their arguments on) ---
    HRESULT Focus();
    HRESULT SendMessageTo(IABContactsCollection* contacts, BSTR text, BSTR topic);
    HRESULT SendSms(IABContactsCollection* contacts);
    HRESULT SendSmsTo(IABContact* contact);
    HRESULT VerifyTolvoName(BSTR handle, VARIANT_BOOL* valid);
    HRESULT HangUpCall();
    HRESULT Call(BSTR number, IABContact* contact);
    HRESULT FindOnlineStatus(BSTR user_name, TContactStatus* status);
    HRESULT FindOnlineStatusText(BSTR user_name, BSTR* text);
    HRESULT GetCurrentUserStatus(_TUserStatus* status);
    HRESULT PutCurrentUserStatus(_TUserStatus status);
    HRESULT SendInvitation(BSTR email, BSTR display_name, BSTR tolvo_name);
    HRESULT ExecuteDefaultAction(IABContact* contact);
    HRESULT AddToTolvoOut(BSTR number);
    HRESULT About(const std::wstring& version);
    HRESULT FindTolvoName(IABContact* contact, BSTR* name);
    HRESULT OpenAddEmailToContact(IABContactsCollection* contacts, BSTR email, IABContact** contact);

    // Starts the client with the client call URI of the target and the host's call-origin
    // tag: E_UNEXPECTED without options, E_INVALIDARG for an empty target.
    HRESULT CallClient(const std::wstring& target);
    // The notice for a feature this version does not have (fax numbers): E_INVALIDARG
    // without a contact; when the number cleans to something, the message box and
    // E_NOTIMPL; else E_FAIL.
    HRESULT NotSupported(BSTR number, IABContact* contact);
    // "T4OLDlgActions.DlgActions" set up with the link's options and translator.
    HRESULT CreateActionsDialog(kit::com::ComPtr<IDlgActions>& dialog);

    // Chats (call and message reactions).
    HRESULT StartChat(BSTR user_name, BSTR seed_text);
    HRESULT StartMultichat(IABContactsCollection* contacts, BSTR seed_text);

    // Drops the client object, the subscription, options, translator, executor and state.
    void Release();

private:
    struct NameRule;  // the compiled expression of Tolvo names
    using Handler = void (CClientLink::*)(DISPPARAMS*);
    struct SinkEntry {
        DISPID id;
        Handler handler;
    };
    static const SinkEntry kSinkMap[];

    void on_event(DISPID id, DISPPARAMS* params);
    void OnCommandReply(DISPPARAMS* params);
    void OnAttachmentStatus(DISPPARAMS* params);
    void OnClientEvent5(DISPPARAMS* params);
    void OnCallStatus(DISPPARAMS* params);
    void OnMessageStatus(DISPPARAMS* params);
    void OnVoicemailStatus(DISPPARAMS* params);
    void OnClientLanguageChange(DISPPARAMS* params);

    void attachment_status(long status);
    void recompute_and_notify();
    void client_gone();
    HRESULT start_client_process();
    void wait_for_attachment();
    bool library_answers();
    bool needs_client() const { return client_ && attached_; }
    HRESULT clean_number(BSTR number, IABContact* contact, std::wstring& cleaned);
    HRESULT send_sms_step(IABContact* contact);
    void seed_chat(ITolvoChat* chat, BSTR seed_text);
    // The client's user of a name that has the form of a Tolvo name (E_FAIL when not).
    HRESULT verified_user(BSTR user_name, kit::com::ComPtr<ITolvoUser>& user);

    bool attached_ = false;
    bool in_call_ = false;
    VoiceFlags voice_;
    std::wstring language_;
    kit::com::ComPtr<ITolvo> client_;
    kit::com::ComPtr<IOptions> options_;
    kit::com::ComPtr<ITolvoLangTranslator> translator_;
    IExecutor* executor_ = nullptr;
    std::shared_ptr<NameRule> name_rule_;

    kit::com::AdvisedSink events_;
    bool reattach_ = false;  // the client went without the library noticing
    int waits_ = 0;          // start waits running on this thread (nested through the pump)
};

}  // namespace tec
