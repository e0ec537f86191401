// A test host for the session: records every call the session makes of its host, in order,
// and does in HandleConnected and HandleUserChanged what both controls do (the follow-up
// requests and the contact list under "#LOADING"), so the whole handshake runs. A test can
// act from inside any host call (destroy the host, open a modal loop) through `on_call`.
//
// Threads: the test's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "contactsx/link/tolvo_session.h"
#include "contactsx/model/handle_list.h"
#include "contactsx/model/user_status.h"

namespace TCX::testing {

class RecordingHost {
public:
    // list: also asks for the balance, as the list control does.
    explicit RecordingHost(bool list = true) : list_(list) {}

    TTolvo<RecordingHost> session{*this};
    std::vector<std::wstring> calls;
    THandleList<Obj::CUser> users;
    int loading_count = 0;
    int loading_finished = 0;
    // Runs after each call is recorded, with its record.
    std::function<void(const std::wstring& call)> on_call;

    // The calls whose record starts with the prefix.
    std::vector<std::wstring> CallsStartingWith(const std::wstring& prefix) const {
        std::vector<std::wstring> found;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        return found;
    }

    void FireApiAttached(TApiAttachmentStatus status) { Record(L"FireApiAttached " + std::to_wstring(status)); }
    void FireAppOnlineStatusChanged(TAppOnlineStatus status) {
        Record(L"FireAppOnlineStatusChanged " + std::to_wstring(status));
    }
    void HandleUsers(std::vector<Obj::UserRef>& list) {
        users.Assign(list);
        Record(L"HandleUsers " + std::to_wstring(list.size()));
    }
    void HandleDisconnected() { Record(L"HandleDisconnected"); }
    void HandleConnected() {
        Record(L"HandleConnected");
        namespace W = Words;
        session.SendCommand(W::GET, W::CONNSTATUS);
        if (session.SendCommand(W::GET, W::CURRENTUSERHANDLE)) session.SendCommand(W::GET, W::USERSTATUS);
        if (list_ && session.SendCommand3(W::GET, W::PROFILE, W::PSTN_BALANCE))
            session.SendCommand3(W::GET, W::PROFILE, W::PSTN_BALANCE_CURRENCY);
        RequestContacts();
    }
    void HandleUserProperty(const std::wstring& handle, const std::wstring& property, const std::wstring& value) {
        if (const auto user = users.Find(handle)) user->Set(property, value);
        Record(L"HandleUserProperty " + handle + L" " + property + L" " + value);
    }
    void HandleUserChanged(const std::vector<std::wstring>& words) {
        Record(L"HandleUserChanged " + Join(words, L" "));
        if (!words.empty() && users.Find(words[0])) {
            ++loading_count;
            RequestContacts();
        }
    }
    void HandleCallStatus(const std::vector<std::wstring>& words) { Record(L"HandleCallStatus " + Join(words, L" ")); }
    void HandleChatReported(const std::vector<std::wstring>& words) {
        Record(L"HandleChatReported " + Join(words, L" "));
    }
    void HandleChatProperty(const std::vector<std::wstring>& words) {
        Record(L"HandleChatProperty " + Join(words, L" "));
    }
    void HandleChatOpened(const std::wstring& chat) { Record(L"HandleChatOpened " + chat); }
    void HandleLoadingFinished() {
        if (loading_count > 0) {
            --loading_count;
            ++loading_finished;
        }
        Record(L"HandleLoadingFinished");
    }
    void HandleProfileProperty(const std::wstring& property, const std::wstring& value) {
        Record(L"HandleProfileProperty " + property + L" " + value);
    }
    void HandleClientLanguage(const std::wstring& language) { Record(L"HandleClientLanguage " + language); }

private:
    void RequestContacts() {
        session.Push(Words::LOADING);
        const bool sent = session.SendCommand(Words::GET, Words::AUTH_CONTACTS_PROFILES);
        session.Pop(Words::LOADING);
        if (!sent && loading_count > 0) --loading_count;
    }
    void Record(const std::wstring& call) {
        calls.push_back(call);
        // A copy: the hook may destroy this host.
        if (const auto hook = on_call) hook(call);
    }

    bool list_;
};

}  // namespace TCX::testing
