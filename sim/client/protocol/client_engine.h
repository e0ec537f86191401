// The simulated client's behaviour: what it answers to discover messages, to the lines of
// its peers and to the test control channel ("SIM" lines), and what it records of its
// starts. The engine only decides; the program sends what it returns, in order.
//
// PROTOCOL.md (beside this folder) is the description of every line handled here.
//
// Pure logic: no COM, no windows. Not thread-safe: the client calls it from its one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/client/protocol/client_state.h"
#include "sim/client/protocol/command_line.h"

namespace tolvo {

using PeerId = std::uintptr_t;  // the peer window's handle

enum class PeerKind { Control, Library };

struct Peer {
    PeerId id = 0;
    PeerKind kind = PeerKind::Control;
    unsigned status = 0;  // the last attach status sent to it
};

// One message for a peer: an attach message with `status`, or the line.
struct Outgoing {
    PeerId peer = 0;
    bool is_attach = false;
    unsigned status = 0;
    std::wstring line;

    friend bool operator==(const Outgoing& a, const Outgoing& b) {
        return a.peer == b.peer && a.is_attach == b.is_attach && a.status == b.status && a.line == b.line;
    }
};

struct Effects {
    std::vector<Outgoing> out;
    bool refused = false;  // the line was not read: answer its WM_COPYDATA with 0
    bool quit = false;     // leave once `out` is sent
    std::optional<std::wstring> language;  // the UI language changed to this
    std::vector<std::wstring> new_actions;
    std::vector<std::wstring> new_starts;
};

class ClientEngine {
public:
    explicit ClientEngine(ClientState state);

    Effects OnDiscover(PeerId peer);
    // A line a peer (or a test) sent, with the peer's window; the SIM lines included.
    Effects OnLine(PeerId from, const std::wstring& line);
    // A start of the client: its own (first) or one handed over by a later process.
    Effects OnStart(const std::wstring& command_line, bool first);
    // Sending to the peer failed: it is forgotten.
    void OnPeerLost(PeerId peer);
    // The client is closed: status 3 to every peer.
    Effects OnClose();

    // Whether discover messages of windows of that process are answered.
    bool AcceptsProcess(unsigned long pid) const;
    void AddPeerProcess(unsigned long pid);

    const ClientState& state() const { return state_; }
    const std::vector<std::wstring>& actions() const { return actions_; }

private:
    enum class Audience { All, Libraries };

    // The handlers add to fx_; each returns the reply for the line (empty: nothing to say).
    std::wstring HandleCommand(const std::wstring& head, const std::wstring& rest);
    std::wstring HandleGet(const std::wstring& rest);
    std::wstring HandleSet(const std::wstring& rest);
    std::wstring HandleOpen(const std::wstring& rest);
    std::wstring HandleChat(const std::wstring& rest);
    std::wstring HandleChatMessage(const std::wstring& rest);
    std::wstring HandleCall(const std::wstring& rest);
    std::wstring HandleSearch(const std::wstring& rest);
    std::wstring HandleMessage(const std::wstring& rest);
    std::wstring HandleKey(const std::wstring& rest);
    std::wstring HandleSim(const std::wstring& rest);
    std::wstring HandleSimCall(const std::vector<std::wstring>& words);
    std::wstring HandleSimChat(const std::wstring& rest);
    std::wstring HandleSimVoicemail(const std::vector<std::wstring>& words);
    std::wstring HandleSimUser(const std::wstring& rest);
    std::wstring HandleSimFriend(const std::wstring& rest);
    std::wstring HandleSimAttach(const std::vector<std::wstring>& words);
    std::wstring HandleSimGet(const std::vector<std::wstring>& words);
    void HandleUri(const std::wstring& uri);

    Peer* FindPeer(PeerId id);
    void Attach(Peer& peer, unsigned status);
    void Notify(const std::wstring& line, Audience audience = Audience::All);
    void AddAction(const std::wstring& action);

    std::wstring ContactList() const;
    std::wstring UserRecord(const std::wstring& handle) const;
    std::wstring CallRecord(const Call& call) const;
    std::wstring MessageRecord(const Message& message) const;
    std::wstring VoicemailRecord(const Voicemail& voicemail) const;
    std::wstring DisplayNameOf(const std::wstring& handle) const;

    Call& NewCall(const std::wstring& partner, bool incoming);
    void SetCallStatus(Call& call, const std::wstring& status);
    Chat& NewChat(std::vector<std::wstring> members);
    Chat& OneToOneChat(const std::wstring& handle);
    Message& AddMessage(Chat& chat, const std::wstring& from, const std::wstring& body, const std::wstring& status);
    void SetVoicemailStatus(Voicemail& voicemail, const std::wstring& status);
    void PushContactList();
    bool LoggedIn() const { return state_.connection != L"LOGGEDOUT"; }

    ClientState state_;
    std::vector<Peer> peers_;
    std::vector<unsigned long> peer_processes_;  // empty: every process
    std::vector<std::wstring> starts_;
    std::vector<std::wstring> actions_;
    bool hung_ = false;
    unsigned next_call_ = 1;
    unsigned next_chat_ = 1001;
    unsigned next_message_ = 1;
    unsigned next_voicemail_ = 1;

    Effects fx_;            // of the call being handled
    PeerId current_peer_ = 0;
};

}  // namespace tolvo
