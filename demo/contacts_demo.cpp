// The demo of the contacts control's link to the client: two controls' sessions in one
// process, attached to the simulated client, printing what happens as a user would see it.
#include <windows.h>
#include <ole2.h>
#include <tlhelp32.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "contactsx/link/tolvo_session.h"
#include "contactsx/model/handle_list.h"
#include "contactsx/model/user_fields.h"
#include "contactsx/model/user_status.h"
#include "kit/win/handle.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"
#include "demo/console.h"

namespace {

using demo::print;
using demo::pump_until;

// Takes the numbers TCX::DisplayState returns; one outside 1 to 11 prints as "?" and does not stop
// the demo.
const wchar_t* state_text(int state) {
    switch (state) {
    case 1: return L"no handle";
    case 2: return L"blocked";
    case 3: return L"not authorised";
    case 4: return L"offline";
    case 5: return L"online";
    case 6: return L"away";
    case 7: return L"not available";
    case 8: return L"do not disturb";
    case 9: return L"TolvoOut";
    case 10: return L"TolvoMe";
    case 11: return L"offline, calls forwarded";
    default: return L"?";
    }
}

// Stands where a control will: keeps the users, does what both controls do when the link is
// up (the follow-up requests and the contact list under "#LOADING"), prints its events.
class DemoHost {
public:
    DemoHost(std::wstring name, bool list) : name_(std::move(name)), list_(list) {}

    // Gets this host by reference and reports to its Fire and Handle methods. Members are built in
    // declaration order, so name_ and list_ do not exist yet while the session is constructed; a
    // callback made at that moment could not use say().
    TCX::TTolvo<DemoHost> session{*this};
    TCX::THandleList<TCX::Obj::CUser> users;
    // Set by HandleLoadingFinished. run() pumps messages until it is true before it reads users.
    bool loaded = false;
    std::wstring opened_chat;
    std::vector<std::wstring> chat_reports;
    // Like opened_chat, filled by a callback while messages are pumped and watched by run() as the
    // condition of a wait.
    std::vector<std::wstring> calls;

    void FireApiAttached(TCX::TApiAttachmentStatus status) {
        say(L"OnApiAttached " + std::to_wstring(status) + (status == TCX::apiAttachSuccess ? L" (attached)" : L""));
    }
    void FireAppOnlineStatusChanged(TCX::TAppOnlineStatus status) {
        say(L"OnAppOnlineStatusChanged " + std::to_wstring(status));
    }
    void HandleUsers(std::vector<TCX::Obj::UserRef>& list) { users.Assign(list); }
    void HandleDisconnected() {}
    void HandleConnected() {
        namespace W = TCX::Words;
        say(L"OnAppConnected: client " + session.ClientVersion() + L", language " + session.UILanguage());
        session.SendCommand(W::GET, W::CONNSTATUS);
        // Each follow-up request here depends on the one before it: USERSTATUS is asked if the
        // CURRENTUSERHANDLE command returned true, and the currency if the balance command did.
        if (session.SendCommand(W::GET, W::CURRENTUSERHANDLE)) session.SendCommand(W::GET, W::USERSTATUS);
        if (list_ && session.SendCommand3(W::GET, W::PROFILE, W::PSTN_BALANCE))
            session.SendCommand3(W::GET, W::PROFILE, W::PSTN_BALANCE_CURRENCY);
        // Push and Pop enclose just the contact list request, so the requests above go out without
        // the LOADING word.
        session.Push(W::LOADING);
        session.SendCommand(W::GET, W::AUTH_CONTACTS_PROFILES);
        session.Pop(W::LOADING);
    }
    void HandleUserProperty(const std::wstring& handle, const std::wstring& property, const std::wstring& value) {
        // A property of a handle that is not in users is dropped without a line; no user is
        // created here.
        const auto user = users.Find(handle);
        if (!user) return;
        // Stored before DisplayState is asked, so that the printed state already takes the new
        // value into account.
        user->Set(property, value);
        const int state = TCX::DisplayState(*user);
        say(L"USER " + handle + L" " + property + L" " + value + L": now " + state_text(state) + L" (display state " +
            std::to_wstring(state) + L", icon " + std::to_wstring(TCX::StatusIconId(state)) + L")");
    }
    void HandleUserChanged(const std::vector<std::wstring>&) {}
    void HandleCallStatus(const std::vector<std::wstring>& words) {
        // Reads the first and the third word, so words must hold at least three. For example,
        // {"12", "STATUS", "RINGING"} is kept as "12 RINGING".
        calls.push_back(words[0] + L" " + words[2]);
        say(L"CALL " + words[0] + L" STATUS " + words[2]);
    }
    void HandleChatReported(const std::vector<std::wstring>& words) {
        chat_reports.push_back(TCX::Join(words, L" "));
        say(L"chat reported: " + chat_reports.back());
    }
    void HandleChatProperty(const std::vector<std::wstring>&) {}
    void HandleChatOpened(const std::wstring& chat) {
        opened_chat = chat;
        say(L"OnChatOpened " + chat);
    }
    void HandleLoadingFinished() {
        loaded = true;
        say(L"OnLoadingFinished: " + std::to_wstring(users.size()) + L" friends");
    }
    void HandleProfileProperty(const std::wstring& property, const std::wstring& value) {
        say(L"balance " + property + L" " + value);
    }
    void HandleClientLanguage(const std::wstring&) {}

private:
    // Both hosts print to the same console; the name in brackets tells their lines apart.
    void say(const std::wstring& text) { print(L"   [" + name_ + L"] " + text); }

    std::wstring name_;
    // True for the list, whose HandleConnected also asks for the balance; the combo leaves that
    // out.
    bool list_;
};

// Keeps the separator at the end, so a file name can be appended directly: "C:\Tolvo\tolvo.exe"
// gives "C:\Tolvo\". Without a separator, npos + 1 wraps to 0 and the result is empty.
std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// The client processes the shell started for this process, waited for: a start handed to
// the running client is recorded once its process ended.
void wait_for_started_clients(DWORD running_client) {
    // The snapshot holds the processes that exist at this moment, so this function has to be
    // called after the start it is meant to wait for.
    kit::win::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // The running client is left out even if it is a child of this process too: it goes on
        // running, and waiting for it would use up the whole ten seconds.
        if (entry.th32ParentProcessID != GetCurrentProcessId() || entry.th32ProcessID == running_client) continue;
        // SYNCHRONIZE is the one right the wait needs. A null handle, as for a process that has
        // ended meanwhile, is passed over.
        kit::win::UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (process) WaitForSingleObject(process.get(), 10000);
    }
}

void print_records(const tolvo::testing::ClientProcess& client, const wchar_t* file, size_t from) {
    const auto lines = client.ReadRecords(file);
    for (size_t i = from; i < lines.size(); ++i) print(L"   " + lines[i]);
}

int run() {
    print(L"== The contacts control's link to the Tolvo client ==");
    auto phone = kit::win::open_key(HKEY_CURRENT_USER, L"Software\\Tolvo\\Phone");
    const auto exe = phone ? kit::win::get_string(phone.get(), L"TolvoPath") : std::nullopt;
    if (!exe) {
        print(L"the client is not registered (Software\\Tolvo\\Phone TolvoPath)");
        return 1;
    }
    tolvo::testing::ClientProcess client(*exe, folder_of(*exe) + L"tolvo-fixture.ini");
    if (!client.Start(L" /nosplash /minimized", 30000)) {
        print(L"the client did not start");
        return 1;
    }

    print(L"-- two controls in one process attach (a list and a combo)");
    DemoHost list(L"list", true), combo(L"combo", false);
    // The hosts attach one after the other: the combo's session is not connected until the list
    // has reported its contacts loaded. A failure of either one ends the demo.
    for (DemoHost* host : {&list, &combo}) {
        if (!host->session.ConnectApi()) return 1;
        host->session.Attach();
        if (!pump_until([&] { return host->loaded; })) {
            print(L"the contact list did not load");
            return 1;
        }
    }
    print(L"-- the handshake as the client recorded it (IN: what it received, OUT: what it sent)");
    print_records(client, L"traffic.log", 0);

    print(L"-- the friends with their display states");
    for (const auto& user : list.users) {
        const int state = TCX::DisplayState(*user);
        print(L"   " + user->GetOrEmpty(TCX::Words::HANDLE) + L"  \"" + TCX::FieldValue(*user, L"$USERNAME") + L"\"  " +
              user->GetOrEmpty(TCX::Words::ONLINESTATUS) + L" -> " + state_text(state) + L" (display state " +
              std::to_wstring(state) + L", icon " + std::to_wstring(TCX::StatusIconId(state)) + L")");
    }

    print(L"-- alice.smith goes away (a presence change reaches both controls)");
    client.Sim(L"USER alice.smith ONLINESTATUS AWAY");
    // Both hosts must hold the new status before the wait ends early. The result is not checked,
    // so after the default ten seconds the demo goes on with whatever was printed.
    pump_until([&] {
        for (DemoHost* host : {&list, &combo}) {
            const auto alice = host->users.Find(L"alice.smith");
            if (!alice || alice->GetOrEmpty(TCX::Words::ONLINESTATUS) != L"AWAY") return false;
        }
        return true;
    });

    print(L"-- the list calls alice.smith: the client is started with the call URI");
    // Both logs are counted before the call, because print_records needs the old lengths to leave
    // out what earlier steps recorded.
    const size_t starts = client.ReadRecords(L"starts.log").size();
    const size_t actions = client.ReadRecords(L"actions.log").size();
    if (!list.session.CallUsers({L"alice.smith"})) {
        print(L"the client could not be started");
        return 1;
    }
    wait_for_started_clients(client.pid());
    print(L"   the client recorded this start:");
    print_records(client, L"starts.log", starts);
    // The call has to be reported to both hosts, though the list alone made it. Pumping here also
    // gives the client time to record the actions printed next.
    pump_until([&] { return !list.calls.empty() && !combo.calls.empty(); });
    print(L"   and did:");
    print_records(client, L"actions.log", actions);

    print(L"-- the list opens a chat with bob.jones through the triggers");
    // Counted again, since the presence change and the call may have lengthened both logs since
    // the last count.
    const size_t traffic = client.ReadRecords(L"traffic.log").size();
    const size_t chat_actions = client.ReadRecords(L"actions.log").size();
    list.session.CreateChat(L"Hello from the contacts list", {L"bob.jones"}, true);
    if (!pump_until([&] { return !list.opened_chat.empty(); })) {
        print(L"the chat was not opened");
        return 1;
    }
    print(L"   the lines between the client and the list:");
    print_records(client, L"traffic.log", traffic);
    print(L"   what the client did:");
    print_records(client, L"actions.log", chat_actions);
    // Says yes if neither chat callback has run on the combo so far. The wait above pumped the
    // messages of both sessions, so a chat line dispatched to the combo during it would have been
    // noticed.
    print(L"   the combo heard nothing of the list's chat: " +
          std::wstring(combo.chat_reports.empty() && combo.opened_chat.empty() ? L"yes" : L"no"));
    return 0;
}

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) return 1;
    // What run() creates, the sessions and the client process object included, is destroyed when
    // it returns, and so before OleUninitialize.
    const int result = run();
    OleUninitialize();
    return result;
}
