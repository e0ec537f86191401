// A control's session with the client: owns the control's proxy to the dispatcher, keeps
// the state of the link (attach status, handshake, the client's connection and online
// status, version, language, current user), runs the attach handshake with its version
// check, sends command lines, counts the replies still pending under each command id,
// keeps the one-shot triggers that chain opening a chat, and turns every line into calls of
// its host T through a fixed set of members:
//
//   FireApiAttached(TApiAttachmentStatus)        FireAppOnlineStatusChanged(TAppOnlineStatus)
//   HandleUsers(std::vector<Obj::UserRef>&)      HandleDisconnected()      HandleConnected()
//   HandleUserProperty(handle, property, value)  HandleUserChanged(words)
//   HandleCallStatus(words)   HandleChatReported(words)   HandleChatProperty(words)
//   HandleChatOpened(chat)    HandleLoadingFinished()
//   HandleProfileProperty(property, value)       HandleClientLanguage(language)
//
// A host may destroy its control (and so this session) from inside any of these calls, and
// a modal loop inside them may deliver further lines: the session keeps its proxy alive
// across each delivery and touches nothing of itself once it is gone.
//
// Threads: the host's user-interface thread only; no lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contactsx/link/api_interfaces.h"
#include "contactsx/link/client_launch.h"
#include "contactsx/link/client_uri.h"
#include "contactsx/link/command_manager.h"
#include "contactsx/link/event_manager.h"
#include "contactsx/link/line_grammar.h"
#include "contactsx/link/notification_rules.h"
#include "contactsx/link/session_status.h"
#include "contactsx/link/tolvo_api_dispatcher.h"
#include "contactsx/link/version_refusal.h"
#include "contactsx/model/vocabulary.h"

namespace TCX {

template <class T>
class TTolvo : public ITolvoMessageProcessor,
               public Trigger::TCommandManager<std::wstring>,
               public Trigger::TEventManager<triggerid_type, triggerid_type, std::wstring, 0> {
public:
    explicit TTolvo(T& host) : host_(host) {}
    virtual ~TTolvo() {
        *alive_ = false;
        DisconnectApi();
    }
    TTolvo(const TTolvo&) = delete;
    TTolvo& operator=(const TTolvo&) = delete;

    // The control's window was created: a proxy of its own (the first in the process starts
    // the transport). False when no proxy could be had.
    bool ConnectApi() {
        if (!holder_) holder_ = std::make_shared<TolvoDispatchedAPIHolder>();
        if (!holder_->Proxy()) return false;
        proxy_ = holder_->Proxy();
        proxy_->SetProcessor(this);
        return true;
    }
    // A way to the client that the caller owns and keeps alive while it is used, in place
    // of the dispatcher's proxy (a host with a link of its own, tests).
    void UseApi(ITolvoAPI* api) {
        DisconnectApi();
        proxy_ = api;
        if (proxy_) proxy_->SetProcessor(this);
    }
    // The control's window is going: the proxy and holder are let go (the last holder in the
    // process stops the dispatcher and the transport).
    void DisconnectApi() {
        if (proxy_) proxy_->SetProcessor(nullptr);
        proxy_ = nullptr;
        holder_.reset();
    }

    // The host's TolvoAttach and TolvoDetach.
    void Attach() {
        if (proxy_) proxy_->Discover();
    }
    void Detach() { OnAttachStatus(kAttachAvailable); }

    bool SendCommandLine(const std::vector<std::wstring>& words) {
        if (!proxy_ || attach_status_ != kAttachSuccess) return false;
        const std::wstring id = CurrentCommandId();
        std::wstring line = id;
        bool any_word = false;
        for (const auto& word : words) {
            if (word.empty()) continue;
            if (!line.empty()) line += L' ';
            line += word;
            any_word = true;
        }
        if (!any_word || !proxy_->Send(line)) return false;
        CountUp(id);
        return true;
    }
    bool SendCommand(const std::wstring& verb, const std::wstring& object) { return SendCommandLine({verb, object}); }
    bool SendCommand3(const std::wstring& verb, const std::wstring& object, const std::wstring& argument) {
        return SendCommandLine({verb, object, argument});
    }
    bool SendSetCallStatus(const std::wstring& call_id, const std::wstring& status) {
        return SendCommandLine({Words::SET, Words::CALL, call_id, Words::STATUS, status});
    }

    bool CreateChat(const std::wstring& message, const std::vector<std::wstring>& handles, bool chat_opened) {
        if (handles.empty()) return false;
        Add(trigOpenChat, trigChat, std::wstring());
        if (chat_opened) Add(trigChatOpened, trigOpenChat, std::wstring());
        if (!message.empty()) Add(trigChatMessage, trigChat, message);
        return SendCommand3(Words::CHAT, Words::CREATE, Join(handles, Words::HANDLE_LIST_SEPARATOR));
    }
    bool CallUsers(const std::vector<std::wstring>& handles) {
        if (handles.empty()) return false;
        if (handles.size() == 1) {
            const auto uri = CallUri(handles[0]);
            return uri && LaunchClientWithUri(*uri);
        }
        return SendCommand(Words::CALL, Join(handles, Words::HANDLE_LIST_SEPARATOR));
    }
    bool SendVoicemail(const std::wstring& handle) {
        const auto uri = VoicemailUri(handle);
        return uri && LaunchClientWithUri(*uri);
    }
    bool SendSms(const std::vector<std::wstring>& handles) {
        const auto uri = SmsUri(handles);
        return uri && LaunchClientWithUri(*uri);
    }
    bool SendFile(const std::vector<std::wstring>& handles) {
        return SendCommand3(Words::OPEN, Words::FILETRANSFER, Join(handles, Words::HANDLE_LIST_SEPARATOR));
    }

    void SetAppOnlineStatus(TAppOnlineStatus status) {
        if (status == app_online_status_) return;
        app_online_status_ = status;
        host_.FireAppOnlineStatusChanged(status);
    }

    bool IsApiAttached() const { return proxy_ && attach_status_ == kAttachSuccess; }
    bool IsClientOnline() const { return IsApiAttached() && established_ && app_online_status_ == aonlstOnline; }

    const std::wstring& ClientVersion() const noexcept { return client_version_; }
    const std::wstring& UILanguage() const noexcept { return ui_language_; }
    const std::wstring& CurrentUserHandle() const noexcept { return current_user_handle_; }
    const std::wstring& UserStatus() const noexcept { return user_status_; }
    ITolvoAPI* Proxy() const noexcept { return proxy_; }
    int AttachStatus() const noexcept { return attach_status_; }
    bool Established() const noexcept { return established_; }
    TApiAttachmentStatus ApiAttachment() const noexcept { return api_attachment_; }
    TAppOnlineStatus AppOnlineStatus() const noexcept { return app_online_status_; }
    TAppConnectionStatus AppConnection() const noexcept { return app_connection_; }

    // Every attach status resets the link as the control sees it.
    void OnAttachStatus(int status) override {
        const Alive alive = alive_;
        const auto keep = holder_;
        std::vector<Obj::UserRef> none;
        host_.HandleUsers(none);
        if (!*alive) return;
        if (app_online_status_ != aonlstShutDown) {
            app_online_status_ = aonlstShutDown;
            host_.FireAppOnlineStatusChanged(aonlstShutDown);
            if (!*alive) return;
        }
        established_ = false;
        app_connection_ = appConnectBroken;
        host_.HandleDisconnected();
        if (!*alive) return;
        client_version_.clear();
        ui_language_.clear();
        api_attachment_ = ApiAttachmentFromCode(status);
        attach_status_ = status;
        host_.FireApiAttached(api_attachment_);
        if (!*alive) return;
        if (status == kAttachSuccess) SendCommand(Words::GET, Words::TOLVOVERSION);
    }

    void OnMessage(const std::wstring& line) override {
        const Alive alive = alive_;
        const auto keep = holder_;
        const auto split = SplitMessage(line);
        if (!split) return;
        Push(split->id);
        DispatchNotification(alive, split->head, split->rest);
        if (!*alive) return;
        Pop(split->id);
        const auto released = Release(split->id);
        if (released.finished && split->id == Words::LOADING) host_.HandleLoadingFinished();
    }

private:
    using Alive = std::shared_ptr<bool>;

    void DispatchNotification(const Alive& alive, const std::wstring& head, const std::wstring& rest) {
        namespace W = Words;
        if (head == W::AUTH_CONTACTS_PROFILES) {
            if (!IsApiAttached()) return;
            auto users = ParseProfileList(rest);
            host_.HandleUsers(users);
        } else if (head == W::CONNSTATUS) {
            if (!IsApiAttached()) return;
            if (rest == W::LOGGEDOUT)
                OnAttachStatus(kAttachNotAvailable);
            else
                SetAppOnlineStatus(AppOnlineStatusFromWord(rest));
        } else if (head == W::CALL) {
            const auto words = SplitWords(rest);
            if (words.size() == 3 && words[1] == W::STATUS) host_.HandleCallStatus(words);
        } else if (head == W::CHAT) {
            if (!IsApiAttached()) return;
            HandleChat(alive, SplitWords(rest));
        } else if (head == W::OPEN) {
            const auto words = SplitWords(rest);
            std::wstring unused;
            if (words.size() >= 2 && words[0] == W::CHAT && Take(trigChatOpened, trigOpenChat, unused))
                host_.HandleChatOpened(words[1]);
        } else if (head == W::USER) {
            if (!IsApiAttached()) return;
            const auto words = SplitWords(rest);
            const auto user = ClassifyUserNotification(words);
            if (user.kind == UserNotification::Property)
                host_.HandleUserProperty(user.handle, user.property, user.value);
            else if (user.kind == UserNotification::Changed)
                host_.HandleUserChanged(words);
        } else if (head == W::TOLVOVERSION) {
            HandleVersion(alive, rest);
        } else if (head == W::UI_LANGUAGE) {
            ui_language_ = rest;
            host_.HandleClientLanguage(rest);
            if (!*alive) return;
            established_ = true;
            app_connection_ = appConnectEstablished;
            host_.HandleConnected();
        } else if (head == W::CURRENTUSERHANDLE) {
            if (IsApiAttached()) current_user_handle_ = rest;
        } else if (head == W::USERSTATUS) {
            user_status_ = rest;
        } else if (head == W::PROFILE) {
            const auto words = SplitWords(rest);
            if (words.size() == 2 && (words[0] == W::PSTN_BALANCE || words[0] == W::PSTN_BALANCE_CURRENCY))
                host_.HandleProfileProperty(words[0], words[1]);
        }
    }

    void HandleChat(const Alive& alive, const std::vector<std::wstring>& words) {
        if (words.size() != 3) return;
        if (words[1] != Words::NAME && words[1] != Words::STATUS) {
            host_.HandleChatProperty(words);
            return;
        }
        std::wstring text;
        if (Take(trigOpenChat, trigChat, text)) {
            SendCommand3(Words::OPEN, Words::CHAT, words[1] == Words::NAME ? words[2] : words[0]);
            host_.HandleChatReported(words);
            if (!*alive) return;
        }
        if (Take(trigChatMessage, trigChat, text) && !text.empty()) {
            SendCommand3(Words::CHATMESSAGE, words[0], text);
            host_.HandleChatReported(words);
        }
    }

    void HandleVersion(const Alive& alive, const std::wstring& version) {
        if (IsSupportedClientVersion(version)) {
            client_version_ = version;
            SendCommand(Words::GET, Words::UI_LANGUAGE);
            return;
        }
        // The box's modal loop may deliver further lines, or its host may go meanwhile.
        ShowVersionRefusal(version);
        if (!*alive) return;
        SetAppOnlineStatus(aonlstShutDown);
        if (!*alive) return;
        established_ = false;
        app_connection_ = appConnectBroken;
        host_.HandleDisconnected();
    }

    T& host_;
    Alive alive_ = std::make_shared<bool>(true);
    std::wstring client_version_;
    std::wstring ui_language_;
    std::wstring current_user_handle_;
    std::wstring user_status_;
    ITolvoAPI* proxy_ = nullptr;
    std::shared_ptr<TolvoDispatchedAPIHolder> holder_;
    int attach_status_ = kAttachNotAvailable;
    bool established_ = false;
    TApiAttachmentStatus api_attachment_ = apiAttachAvailable;
    TAppOnlineStatus app_online_status_ = aonlstShutDown;
    TAppConnectionStatus app_connection_ = appConnectBroken;
};

}  // namespace TCX
