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
#include <utility>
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

// One message for a window: an attach message with `status`, or the line (or, when
// `bytes` is set, exactly those bytes as the WM_COPYDATA payload).
struct Outgoing {
    PeerId peer = 0;
    bool is_attach = false;
    unsigned status = 0;
    std::wstring line;
    unsigned delay_ms = 0;  // sent no earlier than this long from now
    std::optional<std::string> bytes;

    static Outgoing AttachMessage(PeerId peer, unsigned status) { return Outgoing{peer, true, status, {}, 0, {}}; }
    static Outgoing Line(PeerId peer, std::wstring line) { return Outgoing{peer, false, 0, std::move(line), 0, {}}; }

    friend bool operator==(const Outgoing& a, const Outgoing& b) {
        return a.peer == b.peer && a.is_attach == b.is_attach && a.status == b.status && a.line == b.line &&
               a.delay_ms == b.delay_ms && a.bytes == b.bytes;
    }
};

struct Effects {
    std::vector<Outgoing> out;
    bool refused = false;  // the line was not read: answer its WM_COPYDATA with 0
    bool ignored = false;  // the line came from a window that is no attached peer
    bool quit = false;     // leave once `out` is sent
    std::optional<std::wstring> sim_reply;  // the answer to a line of the test channel
    std::optional<std::wstring> language;  // the UI language changed to this
    std::vector<std::wstring> new_actions;
    std::vector<std::wstring> new_starts;
};

class ClientEngine {
public:
    explicit ClientEngine(ClientState state);

    Effects OnDiscover(PeerId peer);
    // A protocol line a window sent. Only attached peers are served; a SIM line here is an
    // unknown command like any other.
    Effects OnLine(PeerId from, const std::wstring& line);
    // A line of the test channel ("SIM <command...>"); its answer is in sim_reply.
    Effects OnSimLine(const std::wstring& line);
    // The client has started: "available" (0x8001) to a peer window that was there before
    // it. The window does not become a peer: it has to discover the client.
    Effects OnAnnounce(PeerId window);
    // A start of the client: its own (first) or one handed over by a later process.
    Effects OnStart(const std::wstring& command_line, bool first);
    // Sending to the peer failed: it is forgotten.
    void OnPeerLost(PeerId peer);
    // The client is closed: status 3 to every peer.
    Effects OnClose();

    // Whether windows of a process are served, given the process and its ancestors
    // (nearest first): with a peer filter, one of them must be in it.
    bool AcceptsProcessTree(const std::vector<unsigned long>& process_and_ancestors) const;
    void AddPeerProcess(unsigned long pid);

    // Whether replies go out from inside the peer's SendMessage instead of the client's loop.
    bool sync_replies() const { return state_.sync_replies; }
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
    std::wstring HandleSimSend(const std::wstring& rest, bool bytes);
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
    bool muted_ = false;
    unsigned next_call_ = 1;
    unsigned next_chat_ = 1001;
    unsigned next_message_ = 1;
    unsigned next_voicemail_ = 1;

    Effects fx_;            // of the call being handled
    PeerId current_peer_ = 0;
};

}  // namespace tolvo
