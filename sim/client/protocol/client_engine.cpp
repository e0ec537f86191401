/*
 * Plays the client's side of a line-based text protocol and does no input or output itself. The
 * event methods that return Effects clear fx_, run handlers that change state_ and queue messages,
 * actions or replies in fx_, then hand it over with std::exchange. Peer lines go through OnLine to
 * HandleCommand, test lines through OnSimLine to HandleSim, and both use the same helpers, such as
 * SetCallStatus and AddMessage, which notify attached peers. A peer must be discovered and
 * attached before its commands run. Since fx_ and current_peer_ describe a single event, events
 * must not overlap.
 */
#include "sim/client/protocol/client_engine.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "sim/client/protocol/line.h"
#include "sim/client/protocol/record.h"
#include "sim/client/protocol/vocabulary.h"

namespace tolvo {

namespace {

// The numbers go out on the wire and also index the texts in Error, so a new code belongs at the
// end, with its text at the same position there.
enum ErrorCode { kSyntax = 1, kUnknownCommand, kInvalidArgument, kUnknownObject, kNotLoggedIn };

// The first text is a filler because the codes start at 1. Error(kUnknownObject), for example, has
// code 4 and gives "ERROR 4 unknown object".
std::wstring Error(ErrorCode code) {
    static const wchar_t* const texts[] = {L"", L"syntax", L"unknown command", L"invalid argument",
                                           L"unknown object", L"not logged in"};
    return L"ERROR " + std::to_wstring(code) + L" " + texts[code];
}

const std::wstring kOk = L"OK";

std::wstring SimOk(const std::wstring& data = {}) { return data.empty() ? L"SIM OK" : L"SIM OK " + data; }
std::wstring SimError(const std::wstring& text) { return L"SIM ERROR " + text; }

// head, or head, a blank and rest when rest is not empty.
std::wstring WithRest(const std::wstring& head, const std::wstring& rest) {
    return rest.empty() ? head : head + L' ' + rest;
}

// True for characters below 0x20, such as tab and line breaks, and for 0x7F. Handlers use it to
// keep such characters out of texts that are later built into one-line messages.
bool HasControl(std::wstring_view text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

// Changes A to Z only and passes other characters through, so the result does not depend on the
// locale. HandleSearch uses it to compare mail addresses.
std::wstring LowerAscii(std::wstring_view text) {
    std::wstring out;
    for (const wchar_t c : text) out += (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    return out;
}

// Accepts one to eight ASCII letters, digits or hyphens. "pt-br" passes, while "en_US" fails on
// the underscore; whether the language exists is not checked.
bool IsLanguageCode(std::wstring_view code) {
    if (code.empty() || code.size() > 8) return false;
    return std::all_of(code.begin(), code.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-';
    });
}

// Reads an unsigned 32-bit number, decimal or hexadecimal after 0x, and gives nullopt for anything
// else, signs and blanks included. "0x1F" becomes 1 * 16 + 15 = 31.
std::optional<unsigned long> ParseNumber(std::wstring_view text) {
    int base = 10;
    // The prefix counts only when something follows it. A bare "0x" stays decimal and then fails
    // on the x.
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Ten digits are at most 40 bits in hexadecimal, so the sum below cannot overflow its 64-bit
    // type and the range check after the loop sees the true value. Leading zeros count towards the
    // ten.
    if (text.empty() || text.size() > 10) return std::nullopt;
    unsigned long long value = 0;
    for (const wchar_t c : text) {
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
    }
    // Ten decimal digits can still exceed 32 bits: 4294967295 passes and 4294967296 is refused.
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<unsigned long>(value);
}

// Statuses a call may go through in one go: known words, none after the one that ends it.
bool IsCallStatusSequence(std::vector<std::wstring>::const_iterator first,
                          std::vector<std::wstring>::const_iterator last) {
    for (auto it = first; it != last; ++it) {
        if (!IsCallStatus(*it)) return false;
        // An ending status is allowed in the last place only, because a call that has ended takes
        // no further status. An empty range passes, so callers that need at least one status check
        // for that themselves.
        if (IsCallEnd(*it) && it + 1 != last) return false;
    }
    return true;
}

// Unlike the call version, this refuses an empty range and sets no rule on order: a voicemail may
// go through known statuses in any sequence.
bool IsVoicemailStatusSequence(std::vector<std::wstring>::const_iterator first,
                               std::vector<std::wstring>::const_iterator last) {
    return first != last && std::all_of(first, last, [](const std::wstring& w) { return VoicemailStatusNumber(w) > 0; });
}

const wchar_t* PeerStateWord(unsigned status) {
    switch (status) {
    case kAttachSuccess: return L"ATTACHED";
    case kAttachPendingAuthorization: return L"PENDING";
    case kAttachRefused: return L"REFUSED";
    case kAttachNotAvailable: return L"NOTAVAILABLE";
    // Reached for codes without a word of their own, which a peer can hold after SIM ATTACH SEND
    // has stored an arbitrary number as its status.
    default: return L"OTHER";
    }
}

// Lower-case hexadecimal without prefix or padding, built from the last digit forwards: 0x2F first
// gives "f", then "2f". HandleSimSend reads window numbers in the same form.
std::wstring Hex(std::uintptr_t value) {
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    // The body runs once before the test, so zero gives "0" and not an empty string.
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value);
    return out;
}

// Command lines and actions are free text, so each one is encoded before the list is joined.
std::wstring EncodedList(const std::vector<std::wstring>& items) {
    std::vector<std::wstring> encoded;
    for (const auto& item : items) encoded.push_back(EncodeValue(item));
    return JoinList(encoded);
}

}  // namespace

ClientEngine::ClientEngine(ClientState state) : state_(std::move(state)) {}

// Answers a peer that looks for the client. A new peer is remembered as a control until it sends
// PROTOCOL, and is told the status that the attach policy gives. While muted, the peer is neither
// answered nor remembered.
Effects ClientEngine::OnDiscover(PeerId id) {
    fx_ = {};
    if (muted_) return std::exchange(fx_, {});
    Peer* peer = FindPeer(id);
    // The Silent policy leaves new and unattached peers without an answer or an entry. A peer that
    // is already attached is still answered, whatever the policy has become since.
    if (state_.attach != AttachPolicy::Silent || (peer && peer->status == kAttachSuccess)) {
        if (!peer) {
            peers_.push_back(Peer{id, PeerKind::Control, kAttachNotAvailable});
            peer = &peers_.back();
        }
        // An attached peer keeps its success when it asks again; the policy decides only for the
        // others. Silent cannot reach the inner switch, because the condition above lets it in
        // only with an attached peer.
        unsigned status = kAttachSuccess;
        if (peer->status != kAttachSuccess) {
            switch (state_.attach) {
            case AttachPolicy::Attach: status = kAttachSuccess; break;
            case AttachPolicy::Pending: status = kAttachPendingAuthorization; break;
            case AttachPolicy::Refuse: status = kAttachRefused; break;
            case AttachPolicy::NotAvailable: status = kAttachNotAvailable; break;
            case AttachPolicy::Silent: break;
            }
        }
        Attach(*peer, status);
        // Attach has just queued its message last, so back() is that message. The delay must be
        // set after Attach and before anything else is queued.
        fx_.out.back().delay_ms = state_.attach_delay_ms;
    }
    return std::exchange(fx_, {});
}

// Runs one protocol line from a peer. The checks go from the outside in: a hung client refuses the
// line before parsing it, an unreadable line has no effect, an unattached peer is marked as
// ignored, and a muted client drops the line without that mark.
Effects ClientEngine::OnLine(PeerId from, const std::wstring& line) {
    fx_ = {};
    current_peer_ = from;
    if (hung_) {
        fx_.refused = true;
        return std::exchange(fx_, {});
    }
    const auto split = SplitMessage(line);
    if (!split) return std::exchange(fx_, {});
    const Peer* peer = FindPeer(from);
    if (!peer || peer->status != kAttachSuccess) {
        fx_.ignored = true;  // never discovered the client, or not attached (pending, refused)
        return std::exchange(fx_, {});
    }
    if (muted_) return std::exchange(fx_, {});
    // The command runs even when the line has no id; the id only decides whether the reply is
    // sent. Error replies to lines without an id are therefore dropped as well.
    const std::wstring reply = HandleCommand(split->head, split->rest);
    // Handling the command may already have queued notifications. The reply is put in front of
    // them, so the peer sees the answer to its command before the changes it caused.
    if (!split->id.empty() && !reply.empty())
        fx_.out.insert(fx_.out.begin(), Outgoing::Line(from, ReplyLine(split->id, reply)));
    return std::exchange(fx_, {});
}

// Serves the test channel, which needs no attached peer and looks at neither hung_ nor muted_.
// That is why SIM HANG OFF and SIM MUTE OFF still get through in those states.
Effects ClientEngine::OnSimLine(const std::wstring& line) {
    fx_ = {};
    // No peer is behind a test line, so the sender of the last protocol line must not linger here.
    current_peer_ = 0;
    const auto split = SplitMessage(line);
    // A test line carries no id and starts with SIM. Anything else gets an error as its sim_reply
    // and reaches no handler.
    if (!split || !split->id.empty() || split->head != L"SIM")
        fx_.sim_reply = SimError(L"not a test command");
    else
        fx_.sim_reply = HandleSim(split->rest);
    return std::exchange(fx_, {});
}

// Queues the announcement that the client is available for the given window. No entry is made in
// peers_; that happens when a peer answers with a discovery.
Effects ClientEngine::OnAnnounce(PeerId window) {
    fx_ = {};
    if (!muted_) fx_.out.push_back(Outgoing::AttachMessage(window, kAttachAvailable));
    return std::exchange(fx_, {});
}

// Handles the command line of a start, both the first one and later ones passed on to the running
// client. The order of the steps is also the order of the recorded actions: problems, then the
// URI, then the send-to request.
Effects ClientEngine::OnStart(const std::wstring& command_line, bool first) {
    fx_ = {};
    // Recorded before parsing, so starts that only register, or that have invalid parts, show up
    // in SIM GET STARTS too.
    starts_.push_back(command_line);
    fx_.new_starts.push_back(command_line);
    const StartRequest request = ParseStart(command_line);
    if (!request.register_only) {
        for (const unsigned long pid : request.peer_pids) AddPeerProcess(pid);
        // Only the first start may minimize the window; a later one leaves the window state as it
        // is.
        if (first && request.minimized) state_.window_state = L"MINIMIZED";
        for (const auto& problem : request.problems) AddAction(L"START INVALID " + problem);
        if (request.uri) HandleUri(*request.uri);
        if (request.send_to) AddAction(L"SENDTO " + *request.send_to);
    }
    return std::exchange(fx_, {});
}

// Forgets a peer that has gone. Nothing is queued for it, and an unknown id changes nothing. If
// the same peer returns, it must be discovered again and starts out as a control.
void ClientEngine::OnPeerLost(PeerId id) {
    peers_.erase(std::remove_if(peers_.begin(), peers_.end(), [id](const Peer& p) { return p.id == id; }),
                 peers_.end());
}

// Tells the known peers, attached or not, that the client is no longer available, then asks the
// caller to quit. SIM QUIT takes the same two steps.
Effects ClientEngine::OnClose() {
    fx_ = {};
    for (auto& peer : peers_) Attach(peer, kAttachNotAvailable);
    fx_.quit = true;
    return std::exchange(fx_, {});
}

// Decides by process whether a peer belongs to this client: one listed process among the peer's
// own and its ancestors is enough. With 100 listed, the chain 300, 200, 100 is accepted and 300,
// 200 is not.
bool ClientEngine::AcceptsProcessTree(const std::vector<unsigned long>& process_and_ancestors) const {
    // Without listed processes there is no restriction. The first AddPeerProcess, from a start or
    // from SIM PEERPID, turns the filter on.
    if (peer_processes_.empty()) return true;
    return std::any_of(process_and_ancestors.begin(), process_and_ancestors.end(), [this](unsigned long pid) {
        return std::find(peer_processes_.begin(), peer_processes_.end(), pid) != peer_processes_.end();
    });
}

void ClientEngine::AddPeerProcess(unsigned long pid) {
    if (std::find(peer_processes_.begin(), peer_processes_.end(), pid) == peer_processes_.end())
        peer_processes_.push_back(pid);
}

// ---- the protocol commands ----

std::wstring ClientEngine::HandleCommand(const std::wstring& head, const std::wstring& rest) {
    // These requests work before login. The GET forms are compared with the whole rest of the
    // line, so an extra word makes them ordinary commands that need a login.
    const bool always_served = head == L"PING" || head == L"PROTOCOL" ||
                               (head == L"GET" && (rest == L"TOLVOVERSION" || rest == L"UI_LANGUAGE" ||
                                                   rest == L"CONNSTATUS"));
    // This comes before the command is recognised, so while logged out an unknown command is
    // answered with "ERROR 5 not logged in" and not with "ERROR 2 unknown command".
    if (!LoggedIn() && !always_served) return Error(kNotLoggedIn);
    if (head == L"PING") return L"PONG";
    if (head == L"PROTOCOL") {
        const auto number = ParseNumber(rest);
        // ParseNumber would also take hexadecimal, so the digit check refuses forms such as "0x5".
        // The number sets no version here; the reply repeats it as it was written.
        if (!number || rest.find_first_not_of(L"0123456789") != std::wstring::npos) return Error(kInvalidArgument);
        // Sending PROTOCOL is what marks a peer as a library, and from then on it receives the
        // Audience::Libraries notifications too. FindPeer cannot return null here, since OnLine
        // has already found this peer.
        FindPeer(current_peer_)->kind = PeerKind::Library;
        return L"PROTOCOL " + rest;
    }
    if (head == L"GET") return HandleGet(rest);
    if (head == L"SET") return HandleSet(rest);
    if (head == L"OPEN") return HandleOpen(rest);
    if (head == L"CHAT") return HandleChat(rest);
    if (head == L"CHATMESSAGE") return HandleChatMessage(rest);
    if (head == L"CALL") return HandleCall(rest);
    if (head == L"SEARCH") return HandleSearch(rest);
    if (head == L"MESSAGE") return HandleMessage(rest);
    if (head == L"KEY") return HandleKey(rest);
    return Error(kUnknownCommand);
}

// Answers from state_ without changing it. One word asks for a client-wide value, two words for a
// profile value or for the record of one object; other forms are an invalid argument. Replies
// repeat the question before the value, so a peer can match them by text.
std::wstring ClientEngine::HandleGet(const std::wstring& rest) {
    const auto w = SplitWords(rest);
    if (w.size() == 1) {
        const std::wstring& what = w[0];
        if (what == L"TOLVOVERSION") return L"TOLVOVERSION " + state_.version;
        if (what == L"UI_LANGUAGE") return L"UI_LANGUAGE " + state_.language;
        if (what == L"CONNSTATUS") return L"CONNSTATUS " + state_.connection;
        if (what == L"CURRENTUSERHANDLE") return L"CURRENTUSERHANDLE " + state_.user;
        if (what == L"USERSTATUS") return L"USERSTATUS " + state_.user_status;
        if (what == L"AUTH_CONTACTS_PROFILES") return WithRest(L"AUTH_CONTACTS_PROFILES", ContactList());
        if (what == L"FRIENDS") {
            std::vector<std::wstring> handles;
            for (const auto& user : state_.users)
                if (user.is_friend) handles.push_back(user.handle);
            // With no friends, WithRest leaves out the blank and the reply is just "FRIENDS". The
            // other lists here behave the same way.
            return WithRest(L"FRIENDS", JoinList(handles));
        }
        if (what == L"ACTIVECALLS") {
            std::vector<std::wstring> ids;
            // Calls that have ended stay in state_, where CALLDATA still finds them; they are left
            // out of the active list only.
            for (const auto& call : state_.calls)
                if (!IsCallEnd(call.status)) ids.push_back(std::to_wstring(call.id));
            return WithRest(L"ACTIVECALLS", JoinList(ids));
        }
        if (what == L"VOICEMAILS") {
            std::vector<std::wstring> ids;
            for (const auto& voicemail : state_.voicemails) ids.push_back(std::to_wstring(voicemail.id));
            return WithRest(L"VOICEMAILS", JoinList(ids));
        }
        if (what == L"INVITATIONPATH") return WithRest(L"INVITATIONPATH", state_.invitation_path);
        if (what == L"STATUSVALUE") return L"STATUSVALUE " + std::to_wstring(state_.status_value);
        return Error(kInvalidArgument);
    }
    if (w.size() == 2) {
        const std::wstring& what = w[0];
        const std::wstring& key = w[1];
        if (what == L"PROFILE" && key == L"PSTN_BALANCE") return L"PROFILE PSTN_BALANCE " + state_.balance;
        if (what == L"PROFILE" && key == L"PSTN_BALANCE_CURRENCY")
            return L"PROFILE PSTN_BALANCE_CURRENCY " + state_.currency;
        if (what == L"USERDATA") {
            if (!IsValidHandle(key)) return Error(kInvalidArgument);
            // A valid handle gets a record even when no such user is stored, because UserRecord
            // fills one in. The chat, message, call and voicemail queries below answer "unknown
            // object" instead.
            return L"USERDATA " + key + L' ' + UserRecord(key);
        }
        if (what == L"CHATDATA") {
            const Chat* chat = state_.FindChat(key);
            if (!chat) return Error(kUnknownObject);
            return L"CHATDATA " + key + L' ' +
                   FormatRecord({{L"TOPIC", chat->topic}, {L"MEMBERS", JoinList(chat->members)}});
        }
        if (what == L"MESSAGEDATA") {
            const Message* message = state_.FindMessage(key);
            return message ? L"MESSAGEDATA " + key + L' ' + MessageRecord(*message) : Error(kUnknownObject);
        }
        if (what == L"CALLDATA") {
            const Call* call = state_.FindCall(key);
            return call ? L"CALLDATA " + key + L' ' + CallRecord(*call) : Error(kUnknownObject);
        }
        if (what == L"VOICEMAILDATA") {
            const Voicemail* voicemail = state_.FindVoicemail(key);
            return voicemail ? L"VOICEMAILDATA " + key + L' ' + VoicemailRecord(*voicemail) : Error(kUnknownObject);
        }
    }
    return Error(kInvalidArgument);
}

// Each form is recognised by its word count and fixed words, checked in full, and only then
// applied, so a refused SET leaves the state untouched.
std::wstring ClientEngine::HandleSet(const std::wstring& rest) {
    const auto w = SplitWords(rest);
    if (w.size() == 2 && w[0] == L"USERSTATUS") {
        // UNKNOWN is a status the client may report but not one that can be set.
        if (!IsUserStatus(w[1]) || w[1] == L"UNKNOWN") return Error(kInvalidArgument);
        state_.user_status = w[1];
        Notify(L"USERSTATUS " + w[1]);
        return kOk;
    }
    if (w.size() == 2 && w[0] == L"WINDOWSTATE") {
        if (w[1] != L"NORMAL" && w[1] != L"MINIMIZED" && w[1] != L"MAXIMIZED" && w[1] != L"HIDDEN")
            return Error(kInvalidArgument);
        // The new window state is recorded as an action but not sent to peers, in contrast to the
        // user status above.
        state_.window_state = w[1];
        AddAction(L"WINDOWSTATE " + w[1]);
        return kOk;
    }
    if (w.size() == 4 && w[0] == L"CALL" && w[2] == L"STATUS") {
        Call* call = state_.FindCall(w[1]);
        if (!call || IsCallEnd(call->status)) return Error(kUnknownObject);
        const std::wstring& to = w[3];
        // A peer can answer a ringing call, hold a running one, resume a held one, or finish any
        // call that has not ended. From ROUTING, for example, only FINISHED is accepted. The test
        // channel is not bound to these steps.
        const bool allowed = (to == L"INPROGRESS" && (call->status == L"RINGING" || call->status == L"ONHOLD")) ||
                             (to == L"ONHOLD" && call->status == L"INPROGRESS") || to == L"FINISHED";
        if (!allowed) return Error(kInvalidArgument);
        AddAction(L"SET CALL " + w[1] + L" STATUS " + to);
        SetCallStatus(*call, to);
        return kOk;
    }
    if (w.size() == 4 && w[0] == L"USER") {
        const bool buddy = w[2] == L"BUDDYSTATUS" && w[3] == L"2";
        const bool blocked = w[2] == L"ISBLOCKED" && (w[3] == L"TRUE" || w[3] == L"FALSE");
        if (!IsValidHandle(w[1]) || !(buddy || blocked)) return Error(kInvalidArgument);
        User* user = state_.FindUser(w[1]);
        // A user the client has not met yet gets an entry, so that a block or buddy request has a
        // place to be stored and shows in later USERDATA replies.
        if (!user) {
            state_.users.push_back(MakeUser(w[1], UserOrigin::Unknown));
            user = &state_.users.back();
        }
        user->fields[w[2]] = w[3];
        AddAction(L"SET USER " + w[1] + L' ' + w[2] + L' ' + w[3]);
        Notify(L"USER " + w[1] + L' ' + w[2] + L' ' + w[3]);
        return kOk;
    }
    if (w.size() == 3 && w[0] == L"VOICEMAIL" && w[2] == L"STOPPLAYBACK") {
        Voicemail* voicemail = state_.FindVoicemail(w[1]);
        if (!voicemail) return Error(kUnknownObject);
        AddAction(L"SET VOICEMAIL " + w[1] + L" STOPPLAYBACK");
        // Stopping a voicemail that is not playing still succeeds and is recorded, but leaves its
        // status alone and sends no notification.
        if (IsVoicemailPlaying(voicemail->status)) SetVoicemailStatus(*voicemail, L"PLAYBACK_STOPPED");
        return kOk;
    }
    if (w.size() >= 3 && w[0] == L"CHAT" && w[2] == L"TOPIC") {
        // The topic may consist of several words, so it is taken as the rest after three words and
        // not from w. An empty rest clears the topic.
        const auto parts = TakeWords(rest, 3);
        Chat* chat = state_.FindChat(w[1]);
        if (!chat) return Error(kUnknownObject);
        if (HasControl(parts->rest)) return Error(kInvalidArgument);
        chat->topic = parts->rest;
        AddAction(L"SET CHAT " + w[1] + L" TOPIC " + parts->rest);
        return kOk;
    }
    return Error(kInvalidArgument);
}

std::wstring ClientEngine::HandleOpen(const std::wstring& rest) {
    const auto parts = TakeWords(rest, 1);
    const std::wstring& what = parts->words[0];
    const std::wstring& arg = parts->rest;
    // The argument may be a chat name or a user handle. An existing chat name wins; otherwise the
    // one-to-one chat with that handle is reused or created. The reply carries the chat's name
    // either way, so the peer learns it.
    if (what == L"CHAT") {
        const Chat* chat = state_.FindChat(arg);
        if (!chat) {
            if (!IsValidHandle(arg)) return Error(kInvalidArgument);
            chat = &OneToOneChat(arg);
        }
        AddAction(L"OPEN CHAT " + chat->name);
        return L"OPEN CHAT " + chat->name;
    }
    if (what == L"FILETRANSFER") {
        // One invalid handle refuses the whole request, so no transfer window is recorded for part
        // of the list.
        const auto handles = SplitHandleList(arg);
        if (handles.empty() || !std::all_of(handles.begin(), handles.end(), IsValidHandle))
            return Error(kInvalidArgument);
        AddAction(L"OPEN FILETRANSFER " + JoinList(handles));
        return kOk;
    }
    if (what == L"ADDAFRIEND" || what == L"SEARCH") {
        if (HasControl(arg)) return Error(kInvalidArgument);
        AddAction(WithRest(L"OPEN " + what, arg));
        return kOk;
    }
    if (what == L"OPTIONS") {
        if (!arg.empty()) return Error(kInvalidArgument);
        AddAction(L"OPEN OPTIONS");
        return kOk;
    }
    if (what == L"USERINFO") {
        if (!IsValidHandle(arg)) return Error(kInvalidArgument);
        AddAction(L"OPEN USERINFO " + arg);
        return kOk;
    }
    return Error(kInvalidArgument);
}

// Creates a new chat on each request, even if one with the same members exists; only OneToOneChat
// looks for a chat to reuse.
std::wstring ClientEngine::HandleChat(const std::wstring& rest) {
    const auto parts = TakeWords(rest, 1);
    if (parts->words[0] != L"CREATE") return Error(kInvalidArgument);
    const auto handles = SplitHandleList(parts->rest);
    if (!std::all_of(handles.begin(), handles.end(), IsValidHandle)) return Error(kInvalidArgument);
    std::vector<std::wstring> members;
    // Duplicates and the user's own handle are dropped while the order is kept. If the user is
    // "me", the list a, b, a, me gives the members a and b. A list with nothing but "me" ends up
    // empty and is refused below, as is an empty list.
    for (const auto& handle : handles)
        if (handle != state_.user && std::find(members.begin(), members.end(), handle) == members.end())
            members.push_back(handle);
    if (members.empty()) return Error(kInvalidArgument);
    const Chat& chat = NewChat(members);
    AddAction(L"CHAT CREATE " + chat.name + L' ' + JoinList(chat.members));
    return L"CHAT " + chat.name + L" NAME " + chat.name;
}

// Posts to an existing chat by name, whereas HandleMessage takes a handle and creates the chat if
// needed. Both reply with the message id and the chat name.
std::wstring ClientEngine::HandleChatMessage(const std::wstring& rest) {
    const auto parts = TakeWords(rest, 1);
    Chat* chat = state_.FindChat(parts->words[0]);
    if (!chat) return Error(kUnknownObject);
    if (parts->rest.empty() || HasControl(parts->rest)) return Error(kInvalidArgument);
    const Message& message = AddMessage(*chat, state_.user, parts->rest, L"SENT");
    AddAction(L"CHATMESSAGE " + chat->name + L' ' + parts->rest);
    return L"MESSAGE " + std::to_wstring(message.id) + L" CHAT " + chat->name;
}

std::wstring ClientEngine::HandleCall(const std::wstring& rest) {
    const auto handles = SplitHandleList(rest);
    if (handles.empty() || !std::all_of(handles.begin(), handles.end(), IsValidHandle))
        return Error(kInvalidArgument);
    AddAction(L"CALL " + JoinList(handles));
    // The action records the full list, but a single call is made, with the first handle as its
    // partner. It starts as ROUTING and moves on only through SET CALL or the test channel.
    SetCallStatus(NewCall(handles[0], false), L"ROUTING");
    return kOk;
}

// Finds stored users by exact mail address, ignoring ASCII case. Part of an address does not
// match, and having no match is a success with an empty list.
std::wstring ClientEngine::HandleSearch(const std::wstring& rest) {
    const auto parts = TakeWords(rest, 1);
    if (parts->words[0] != L"USERS" || parts->rest.empty()) return Error(kInvalidArgument);
    const std::wstring wanted = LowerAscii(parts->rest);
    std::vector<std::wstring> found;
    for (const auto& user : state_.users) {
        for (const auto& address : SplitList(user.Get(L"EMAILS"))) {
            if (LowerAscii(address) == wanted) {
                found.push_back(user.handle);
                // Stops after the first matching address, so a user who has it listed twice
                // appears once in the result.
                break;
            }
        }
    }
    AddAction(L"SEARCH USERS " + parts->rest);
    return WithRest(L"USERS", JoinList(found));
}

std::wstring ClientEngine::HandleMessage(const std::wstring& rest) {
    const auto parts = TakeWords(rest, 1);
    const std::wstring& handle = parts->words[0];
    // The user's own handle is refused along with invalid ones, and this comes before
    // OneToOneChat, so a refused message leaves no empty chat behind.
    if (!IsValidHandle(handle) || handle == state_.user || parts->rest.empty() || HasControl(parts->rest))
        return Error(kInvalidArgument);
    Chat& chat = OneToOneChat(handle);
    const Message& message = AddMessage(chat, state_.user, parts->rest, L"SENT");
    AddAction(L"MESSAGE " + handle + L' ' + parts->rest);
    return L"MESSAGE " + std::to_wstring(message.id) + L" CHAT " + chat.name;
}

// Key presses change no state; they are only recorded, so a test can check them with SIM GET
// ACTIONS. The key name is not compared with any list.
std::wstring ClientEngine::HandleKey(const std::wstring& rest) {
    const auto w = SplitWords(rest);
    if (w.size() != 2 || (w[0] != L"PRESS" && w[0] != L"RELEASE") || w[1].empty() || HasControl(w[1]))
        return Error(kInvalidArgument);
    AddAction(L"KEY " + rest);
    return kOk;
}

// ---- the test control channel ----

std::wstring ClientEngine::HandleSim(const std::wstring& rest) {
    // The rest of the line is kept in two forms: split into words for verbs with a fixed shape,
    // and as one text after the verb for those whose last part may contain blanks. A known verb
    // with the wrong number of words falls through to "unknown command".
    const auto w = SplitWords(rest);
    const auto parts = TakeWords(rest, 1);
    const std::wstring& verb = w[0];
    const std::wstring& arg = parts->rest;
    if (verb == L"CALL") return HandleSimCall(w);
    if (verb == L"CHAT") return HandleSimChat(arg);
    if (verb == L"VOICEMAIL") return HandleSimVoicemail(w);
    if (verb == L"USER") return HandleSimUser(arg);
    if (verb == L"FRIEND") return HandleSimFriend(arg);
    if (verb == L"ATTACH") return HandleSimAttach(w);
    if (verb == L"GET") return HandleSimGet(w);
    if (verb == L"USERSTATUS" && w.size() == 2) {
        if (!IsUserStatus(w[1]) || w[1] == L"UNKNOWN") return SimError(L"invalid user status");
        state_.user_status = w[1];
        Notify(L"USERSTATUS " + w[1]);
        return SimOk();
    }
    if (verb == L"LANGUAGE" && w.size() == 2) {
        if (!IsLanguageCode(w[1])) return SimError(L"invalid language code");
        state_.language = w[1];
        // Besides the peers, the caller is told of the new language through the effects. Only this
        // test command sets that field here.
        fx_.language = w[1];
        Notify(L"UI_LANGUAGE " + w[1]);
        return SimOk();
    }
    if (verb == L"CONNSTATUS" && w.size() == 2) {
        if (!IsConnectionStatus(w[1])) return SimError(L"invalid connection status");
        state_.connection = w[1];
        Notify(L"CONNSTATUS " + w[1]);
        return SimOk();
    }
    if (verb == L"LOGIN" && (w.size() == 1 || w.size() == 2)) {
        if (w.size() == 2 && !IsValidHandle(w[1])) return SimError(L"invalid handle");
        // The state changes before the messages are queued. Attached peers first get the attach
        // success again, then the connection status, and last the user handle, and that only if it
        // really changed. Pending and refused peers are left as they are.
        state_.connection = L"ONLINE";
        for (auto& peer : peers_)
            if (peer.status == kAttachSuccess) Attach(peer, kAttachSuccess);
        Notify(L"CONNSTATUS ONLINE");
        if (w.size() == 2 && w[1] != state_.user) {
            state_.user = w[1];
            Notify(L"CURRENTUSERHANDLE " + w[1]);
        }
        return SimOk();
    }
    if (verb == L"BALANCE" && w.size() == 3) {
        // The argument covers both words, so one check for control characters serves the amount
        // and the currency.
        if (w[1].empty() || w[2].empty() || HasControl(arg)) return SimError(L"invalid balance");
        state_.balance = w[1];
        state_.currency = w[2];
        Notify(L"PROFILE PSTN_BALANCE " + w[1]);
        Notify(L"PROFILE PSTN_BALANCE_CURRENCY " + w[2]);
        return SimOk();
    }
    if (verb == L"VERSION") {
        if (arg.empty() || HasControl(arg)) return SimError(L"invalid version");
        state_.version = arg;
        return SimOk();
    }
    if (verb == L"HANG" && w.size() == 2 && (w[1] == L"ON" || w[1] == L"OFF")) {
        // While hung, OnLine refuses peer lines before looking at them. Discovery and
        // announcements are not affected, which sets this apart from MUTE.
        hung_ = w[1] == L"ON";
        return SimOk();
    }
    if (verb == L"MUTE" && w.size() == 2 && (w[1] == L"ON" || w[1] == L"OFF")) {
        // While muted, discoveries, announcements and peer lines pass without an answer. Notify
        // does not look at this flag, so changes made through the test channel still reach
        // attached peers.
        muted_ = w[1] == L"ON";
        return SimOk();
    }
    if (verb == L"REPLIES" && w.size() == 2 && (w[1] == L"SYNC" || w[1] == L"QUEUED")) {
        state_.sync_replies = w[1] == L"SYNC";
        return SimOk();
    }
    if (verb == L"SEND" || verb == L"SENDBYTES") return HandleSimSend(arg, verb == L"SENDBYTES");
    if (verb == L"STATUSVALUE" && w.size() == 2) {
        // ParseNumber takes no sign, so the minus is removed first and applied afterwards: "-5" is
        // read as 5 and stored as -5. The accepted range is symmetric, from -2147483647 to
        // 2147483647.
        const bool negative = !w[1].empty() && w[1][0] == L'-';
        const auto value = ParseNumber(negative ? w[1].substr(1) : w[1]);
        if (!value || *value > 0x7FFFFFFFul) return SimError(L"invalid number");
        state_.status_value = negative ? -static_cast<long>(*value) : static_cast<long>(*value);
        return SimOk();
    }
    if (verb == L"PEERPID" && w.size() == 2) {
        const auto pid = ParseNumber(w[1]);
        // Zero is refused. The first process added also switches on the filter in
        // AcceptsProcessTree.
        if (!pid || *pid == 0) return SimError(L"invalid process id");
        AddPeerProcess(*pid);
        return SimOk();
    }
    if (verb == L"QUIT" && w.size() == 1) {
        for (auto& peer : peers_) Attach(peer, kAttachNotAvailable);
        fx_.quit = true;
        return SimOk();
    }
    return SimError(L"unknown command");
}

// Has two forms: INCOMING or OUTGOING with a partner starts a call and replies with its id, while
// an id followed by STATUS moves an existing call on. Both may carry several statuses, which are
// applied in order with a notification for each.
std::wstring ClientEngine::HandleSimCall(const std::vector<std::wstring>& w) {
    if (w.size() >= 3 && (w[1] == L"INCOMING" || w[1] == L"OUTGOING")) {
        const bool incoming = w[1] == L"INCOMING";
        if (!IsValidHandle(w[2])) return SimError(L"invalid partner");
        std::vector<std::wstring> statuses(w.begin() + 3, w.end());
        // Without statuses a call begins in the usual way for its direction: ringing if incoming,
        // routing if outgoing.
        if (statuses.empty()) statuses.push_back(incoming ? L"RINGING" : L"ROUTING");
        // The whole list is checked before NewCall, so a bad word leaves no half-made call and
        // uses up no id.
        if (!IsCallStatusSequence(statuses.begin(), statuses.end())) return SimError(L"invalid call status");
        const unsigned id = NewCall(w[2], incoming).id;
        for (const auto& status : statuses) SetCallStatus(*state_.FindCall(std::to_wstring(id)), status);
        return SimOk(std::to_wstring(id));
    }
    if (w.size() >= 4 && w[2] == L"STATUS") {
        Call* call = state_.FindCall(w[1]);
        if (!call || IsCallEnd(call->status)) return SimError(L"unknown call");
        // Only the words and the place of an ending status are checked, not the step from the
        // current status. A test can thus go from ROUTING straight to ONHOLD, which SET CALL would
        // refuse.
        if (!IsCallStatusSequence(w.begin() + 3, w.end())) return SimError(L"invalid call status");
        for (auto it = w.begin() + 3; it != w.end(); ++it) SetCallStatus(*call, *it);
        return SimOk();
    }
    return SimError(L"invalid call command");
}

std::wstring ClientEngine::HandleSimChat(const std::wstring& rest) {
    const auto parts = TakeWords(rest, 1);
    const std::wstring& what = parts->words[0];
    // MESSAGE plays a text arriving from a user in the one-to-one chat, which is created if
    // needed. The reply therefore names the chat after the message id.
    if (what == L"MESSAGE") {
        const auto message = TakeWords(parts->rest, 1);
        const std::wstring& from = message->words[0];
        if (!IsValidHandle(from) || message->rest.empty() || HasControl(message->rest))
            return SimError(L"invalid message");
        Chat& chat = OneToOneChat(from);
        const Message& added = AddMessage(chat, from, message->rest, L"RECEIVED");
        return SimOk(std::to_wstring(added.id) + L' ' + chat.name);
    }
    // POST puts a received text into a chat that must already exist, from any valid handle; the
    // sender need not be among the members. The reply is the id alone, since the caller already
    // knows the chat.
    if (what == L"POST") {
        const auto message = TakeWords(parts->rest, 2);
        if (!message) return SimError(L"invalid message");
        Chat* chat = state_.FindChat(message->words[0]);
        if (!chat) return SimError(L"unknown chat");
        if (!IsValidHandle(message->words[1]) || message->rest.empty() || HasControl(message->rest))
            return SimError(L"invalid message");
        return SimOk(std::to_wstring(AddMessage(*chat, message->words[1], message->rest, L"RECEIVED").id));
    }
    if (what == L"TOPIC") {
        const auto topic = TakeWords(parts->rest, 1);
        Chat* chat = state_.FindChat(topic->words[0]);
        if (!chat) return SimError(L"unknown chat");
        if (HasControl(topic->rest)) return SimError(L"invalid topic");
        // The topic changes without a notification. Peers see it when they next ask for CHATDATA,
        // or in the TOPIC field of a later message record.
        chat->topic = topic->rest;
        return SimOk();
    }
    if (what == L"OPENED") {
        if (!state_.FindChat(parts->rest)) return SimError(L"unknown chat");
        // Tells attached peers that a chat was opened in the client itself. Nothing is stored and
        // no action is recorded.
        Notify(L"OPEN CHAT " + parts->rest);
        return SimOk();
    }
    return SimError(L"invalid chat command");
}

std::wstring ClientEngine::HandleSimVoicemail(const std::vector<std::wstring>& w) {
    // This form is tested first, because "1 STATUS ..." also has enough words to be taken for a
    // new voicemail from a partner called "1".
    if (w.size() >= 4 && w[2] == L"STATUS") {
        Voicemail* voicemail = state_.FindVoicemail(w[1]);
        if (!voicemail) return SimError(L"unknown voicemail");
        if (!IsVoicemailStatusSequence(w.begin() + 3, w.end())) return SimError(L"invalid voicemail status");
        for (auto it = w.begin() + 3; it != w.end(); ++it) SetVoicemailStatus(*voicemail, *it);
        return SimOk();
    }
    if (w.size() >= 3) {
        if (!IsValidHandle(w[1])) return SimError(L"invalid partner");
        if (!IsVoicemailStatusSequence(w.begin() + 2, w.end())) return SimError(L"invalid voicemail status");
        Voicemail voicemail;
        voicemail.id = next_voicemail_++;
        voicemail.partner = w[1];
        voicemail.partner_display_name = DisplayNameOf(w[1]);
        state_.voicemails.push_back(voicemail);
        // The statuses must be set on the stored voicemail and not on the local one, which is a
        // separate object after push_back and serves only for its id in the reply.
        for (auto it = w.begin() + 2; it != w.end(); ++it) SetVoicemailStatus(state_.voicemails.back(), *it);
        return SimOk(std::to_wstring(voicemail.id));
    }
    return SimError(L"invalid voicemail command");
}

// Changes one field of a stored user as if it had changed on the network. Unknown users, unknown
// fields and invalid values are refused before anything is written.
std::wstring ClientEngine::HandleSimUser(const std::wstring& rest) {
    const auto parts = TakeWords(rest, 2);
    if (!parts) return SimError(L"invalid user command");
    const std::wstring& handle = parts->words[0];
    const std::wstring& key = parts->words[1];
    User* user = state_.FindUser(handle);
    if (!user) return SimError(L"unknown user");
    const UserField* field = FindUserField(key);
    if (!field) return SimError(L"unknown property");
    // Mail addresses are brought into the list form that HandleSearch splits again; other fields
    // keep the text as it was given.
    const std::wstring value = field->kind == FieldKind::Emails ? JoinList(SplitHandleList(parts->rest)) : parts->rest;
    if (!IsValidFieldValue(field->kind, value)) return SimError(L"invalid value");
    user->fields[key] = value;

    if (key == L"ONLINESTATUS" && value == L"TOLVOME") {
        // The controls take no TOLVOME in a USER line, but they do in their contact list.
        Notify(L"USER " + handle + L" ONLINESTATUS");
    } else if (field->in_contact_list && !field->applied_by_user_line) {
        Notify(L"USER " + handle + L' ' + key);  // two words: the controls load their list again
    } else {
        // Every other change as it is: the controls take what they apply and ignore the
        // rest (a COUNTRY or CITY of three or more words among it); the library reads afresh.
        Notify(L"USER " + handle + L' ' + key + L' ' + value);
    }
    return SimOk();
}

// Adds or removes a friend and then sends the whole contact list to the attached peers. A user who
// is stored but no friend can be added and keeps the existing fields.
std::wstring ClientEngine::HandleSimFriend(const std::wstring& rest) {
    const auto parts = TakeWords(rest, 1);
    const auto target = TakeWords(parts->rest, 1);
    const std::wstring& handle = target->words[0];
    if (!IsValidHandle(handle)) return SimError(L"invalid handle");
    User* user = state_.FindUser(handle);
    if (parts->words[0] == L"ADD") {
        if (user && user->is_friend) return SimError(L"already a friend");
        const auto record = ParseRecord(target->rest);
        if (!record) return SimError(L"invalid fields");
        // All given fields are checked before the user is touched, so one bad field neither
        // creates a user nor changes one.
        for (const auto& [key, value] : *record) {
            const UserField* field = FindUserField(key);
            if (!field || !IsValidFieldValue(field->kind, value)) return SimError(L"invalid field " + key);
        }
        if (!user) {
            state_.users.push_back(MakeUser(handle, UserOrigin::Friend));
            user = &state_.users.back();
        }
        user->is_friend = true;
        // The defaults for a friend are written first and the given fields afterwards, so a
        // BUDDYSTATUS or ISAUTHORIZED in the command wins over the default.
        user->fields[L"BUDDYSTATUS"] = L"3";
        user->fields[L"ISAUTHORIZED"] = L"TRUE";
        for (const auto& [key, value] : *record) user->fields[key] = value;
        PushContactList();
        return SimOk();
    }
    if (parts->words[0] == L"REMOVE") {
        if (!user || !user->is_friend) return SimError(L"not a friend");
        // Removes the entire user, not just the friend mark, so the stored fields are lost and a
        // later USERDATA starts from the values for an unknown user. The pointer is turned into an
        // index for erase and must not be used after it.
        state_.users.erase(state_.users.begin() + (user - state_.users.data()));
        PushContactList();
        return SimOk();
    }
    return SimError(L"invalid friend command");
}

std::wstring ClientEngine::HandleSimAttach(const std::vector<std::wstring>& w) {
    if (w.size() == 3 && w[1] == L"POLICY") {
        const auto policy = ParseAttachPolicy(w[2]);
        if (!policy) return SimError(L"unknown attach policy");
        // The policy applies from the next discovery on. Peers that are already known keep their
        // status; AUTHORIZE is the way to let the pending ones in.
        state_.attach = *policy;
        return SimOk();
    }
    if (w.size() == 3 && w[1] == L"DELAY") {
        const auto delay = ParseDelay(w[2]);
        if (!delay) return SimError(L"invalid delay");
        state_.attach_delay_ms = *delay;
        return SimOk();
    }
    if (w.size() == 2 && w[1] == L"AUTHORIZE") {
        for (auto& peer : peers_)
            if (peer.status == kAttachPendingAuthorization) Attach(peer, kAttachSuccess);
        return SimOk();
    }
    if (w.size() == 3 && w[1] == L"SEND") {
        const auto code = ParseNumber(w[2]);
        if (!code) return SimError(L"invalid status");
        // The code goes to all known peers and is also stored as their status. Any code other than
        // success therefore makes OnLine ignore their further lines until they are attached again.
        for (auto& peer : peers_) Attach(peer, static_cast<unsigned>(*code));
        return SimOk();
    }
    return SimError(L"invalid attach command");
}

std::wstring ClientEngine::HandleSimGet(const std::vector<std::wstring>& w) {
    if (w.size() == 2 && w[1] == L"STARTS") return SimOk(EncodedList(starts_));
    if (w.size() == 2 && w[1] == L"ACTIONS") return SimOk(EncodedList(actions_));
    if (w.size() == 2 && w[1] == L"PEERS") {
        std::vector<std::wstring> items;
        // An item consists of window, kind and status. An attached library with id 0x1a2b appears
        // as "1a2b:library:ATTACHED".
        for (const auto& peer : peers_)
            items.push_back(Hex(peer.id) + L':' + (peer.kind == PeerKind::Library ? L"library" : L"control") + L':' +
                            PeerStateWord(peer.status));
        return SimOk(JoinList(items));
    }
    if (w.size() == 3 && w[1] == L"STATE") {
        if (w[2] == L"USERSTATUS") return SimOk(state_.user_status);
        if (w[2] == L"LANGUAGE") return SimOk(state_.language);
        if (w[2] == L"CONNSTATUS") return SimOk(state_.connection);
        if (w[2] == L"WINDOWSTATE") return SimOk(state_.window_state);
        if (w[2] == L"CURRENTUSER") return SimOk(state_.user);
    }
    return SimError(L"invalid get command");
}

// Sends a raw line or raw bytes to a group of attached peers or to one window. Nothing is queued
// until target and payload are both valid, and the reply is the number of windows, which is 0 if a
// group has no attached peer.
std::wstring ClientEngine::HandleSimSend(const std::wstring& rest, bool bytes) {
    const auto parts = TakeWords(rest, 1);
    const std::wstring& target = parts->words[0];
    std::vector<PeerId> windows;
    if (target == L"ALL" || target == L"CONTROLS" || target == L"LIBRARIES") {
        for (const auto& peer : peers_) {
            if (peer.status != kAttachSuccess) continue;
            if (target == L"CONTROLS" && peer.kind != PeerKind::Control) continue;
            if (target == L"LIBRARIES" && peer.kind != PeerKind::Library) continue;
            windows.push_back(peer.id);
        }
    } else {
        // The target is written in hexadecimal without a prefix, as SIM GET PEERS shows it, so the
        // prefix is added for ParseNumber: "1a2b" gives 6699. The window need not be a known or
        // attached peer.
        const auto window = ParseNumber(L"0x" + target);
        if (!window || *window == 0) return SimError(L"invalid target");
        windows.push_back(static_cast<PeerId>(*window));
    }
    Outgoing out;
    if (bytes) {
        const std::wstring& hex = parts->rest;
        // Two digits make one byte, so an odd length is refused. "4F4B" becomes the bytes 0x4F and
        // 0x4B, the text "OK". This route can send bytes that would not form a proper line.
        if (hex.size() % 2 != 0) return SimError(L"invalid bytes");
        std::string payload;
        for (size_t i = 0; i < hex.size(); i += 2) {
            const auto byte = ParseNumber(L"0x" + hex.substr(i, 2));
            if (!byte) return SimError(L"invalid bytes");
            payload.push_back(static_cast<char>(*byte));
        }
        out.bytes = std::move(payload);
    } else {
        out.line = parts->rest;
    }
    for (const PeerId window : windows) {
        out.peer = window;
        fx_.out.push_back(out);
    }
    return SimOk(std::to_wstring(windows.size()));
}

// Records a URI and, when logged in, acts on it. An invalid one is recorded too, so a test can
// tell it from a URI that never arrived.
void ClientEngine::HandleUri(const std::wstring& uri) {
    const auto parsed = ParseClientUri(uri);
    if (!parsed) {
        AddAction(L"URI INVALID " + uri);
        return;
    }
    std::wstring targets;
    // Targets are joined with semicolons, so a call URI for a and b is recorded as "URI CALL a;b",
    // followed by the origin if there is one.
    for (const auto& target : parsed->targets) targets += (targets.empty() ? L"" : L";") + target;
    AddAction(L"URI " + parsed->verb + L' ' + targets + (parsed->origin ? L" origin=" + *parsed->origin : L""));
    if (!LoggedIn()) return;
    // As with the CALL command, only the first target gets a call.
    if (parsed->verb == L"CALL") SetCallStatus(NewCall(parsed->targets[0], false), L"ROUTING");
    if (parsed->verb == L"CHAT" && parsed->targets[0] != state_.user) OneToOneChat(parsed->targets[0]);
}

// ---- state and output helpers ----

Peer* ClientEngine::FindPeer(PeerId id) {
    for (auto& peer : peers_)
        if (peer.id == id) return &peer;
    return nullptr;
}

// Stores the status and queues the message that reports it in one step, so that what the engine
// believes and what the peer was told do not drift apart.
void ClientEngine::Attach(Peer& peer, unsigned status) {
    peer.status = status;
    fx_.out.push_back(Outgoing::AttachMessage(peer.id, status));
}

// Pending and refused peers get nothing. The Libraries audience narrows this further to peers that
// have sent PROTOCOL, so plain controls are spared the detailed records.
void ClientEngine::Notify(const std::wstring& line, Audience audience) {
    for (const auto& peer : peers_) {
        if (peer.status != kAttachSuccess) continue;
        if (audience == Audience::Libraries && peer.kind != PeerKind::Library) continue;
        fx_.out.push_back(Outgoing::Line(peer.id, line));
    }
}

// Keeps the action twice: in the full history that SIM GET ACTIONS returns, and in the effects of
// the current event for the caller.
void ClientEngine::AddAction(const std::wstring& action) {
    actions_.push_back(action);
    fx_.new_actions.push_back(action);
}

// Builds one item per friend: the handle and seven values, separated by semicolons. Values carry
// no names and are known by position, so the order of the fields must stay and an empty value
// still keeps its place, as in "bob;Bob B;;;" and so on.
std::wstring ClientEngine::ContactList() const {
    static const wchar_t* const fields[] = {L"FULLNAME",     L"PHONE_HOME",  L"PHONE_OFFICE", L"PHONE_MOBILE",
                                            L"ONLINESTATUS", L"DISPLAYNAME", L"CAN_LEAVE_VM"};
    std::vector<std::wstring> items;
    for (const auto& user : state_.users) {
        if (!user.is_friend) continue;
        std::wstring item = user.handle;
        for (const wchar_t* field : fields) item += L';' + user.Get(field);
        items.push_back(item);
    }
    return JoinList(items);
}

std::wstring ClientEngine::UserRecord(const std::wstring& handle) const {
    const User* known = state_.FindUser(handle);
    // Works on a copy, so asking for an unknown user does not add one to state_.
    User user = known ? *known : MakeUser(handle, UserOrigin::Unknown);
    // The client's own user often has no entry in the user list; name and status then come from
    // the client's own state, so they agree with the USERSTATUS reply.
    if (!known && handle == state_.user) {
        user.fields[L"FULLNAME"] = state_.full_name;
        user.fields[L"ONLINESTATUS"] = state_.user_status;
    }
    Record record;
    for (const auto& field : UserFields()) {
        // IS_PSTN is not a stored field but derived from the handle, and it is placed directly
        // before EMAILS in the record.
        if (std::wstring_view(field.key) == L"EMAILS")
            record.emplace_back(L"IS_PSTN", IsPhoneNumber(handle) ? L"TRUE" : L"FALSE");
        record.emplace_back(field.key, user.Get(field.key));
    }
    return FormatRecord(record);
}

std::wstring ClientEngine::CallRecord(const Call& call) const {
    return FormatRecord({{L"STATUS", call.status},
                         {L"TYPE", std::to_wstring(call.type)},
                         {L"PARTNER_HANDLE", call.partner},
                         {L"PARTNER_DISPNAME", call.partner_display_name}});
}

std::wstring ClientEngine::MessageRecord(const Message& message) const {
    // A message knows its chat by name only. The topic is looked up at this moment, so the record
    // shows the current topic and not the one at the time of sending.
    const Chat* chat = state_.FindChat(message.chat);
    return FormatRecord({{L"STATUS", message.status},
                         {L"FROM", message.from},
                         {L"BODY", message.body},
                         {L"CHAT", message.chat},
                         {L"TOPIC", chat ? chat->topic : std::wstring()}});
}

std::wstring ClientEngine::VoicemailRecord(const Voicemail& voicemail) const {
    return FormatRecord({{L"STATUS", voicemail.status},
                         {L"PARTNER_HANDLE", voicemail.partner},
                         {L"PARTNER_DISPNAME", voicemail.partner_display_name}});
}

// Prefers the full name, then the display name, and gives an empty text for an unknown user. Calls
// and voicemails store the result when they are made, so a later change of name does not alter
// them.
std::wstring ClientEngine::DisplayNameOf(const std::wstring& handle) const {
    const User* user = state_.FindUser(handle);
    if (!user) return {};
    return user->Get(L"FULLNAME").empty() ? user->Get(L"DISPLAYNAME") : user->Get(L"FULLNAME");
}

Call& ClientEngine::NewCall(const std::wstring& partner, bool incoming) {
    Call call;
    call.id = next_call_++;
    call.partner = partner;
    call.partner_display_name = DisplayNameOf(partner);
    // The type combines partner and direction: a phone number gives 0 incoming and 1 outgoing, any
    // other handle 2 and 3. An incoming call from a user named bob is thus of type 2.
    call.type = IsPhoneNumber(partner) ? (incoming ? 0 : 1) : (incoming ? 2 : 3);
    state_.calls.push_back(call);
    return state_.calls.back();
}

// The status is stored before the record is built, so CALLDATA already shows the new one. Attached
// peers get the short line, and libraries get the full record after it.
void ClientEngine::SetCallStatus(Call& call, const std::wstring& status) {
    call.status = status;
    Notify(L"CALL " + std::to_wstring(call.id) + L" STATUS " + status);
    Notify(L"CALLDATA " + std::to_wstring(call.id) + L' ' + CallRecord(call), Audience::Libraries);
}

// Stores the members as given, without removing duplicates or the user's own handle; HandleChat
// does that beforehand. The name is "c" and a running number, so the number 3 gives "c3".
Chat& ClientEngine::NewChat(std::vector<std::wstring> members) {
    Chat chat;
    chat.name = L"c" + std::to_wstring(next_chat_++);
    chat.members = std::move(members);
    state_.chats.push_back(std::move(chat));
    return state_.chats.back();
}

// Any chat whose single member is the handle counts, including one made with CHAT CREATE. The
// first match is used, so repeated messages to a user stay in one chat.
Chat& ClientEngine::OneToOneChat(const std::wstring& handle) {
    for (auto& chat : state_.chats)
        if (chat.members.size() == 1 && chat.members[0] == handle) return chat;
    return NewChat({handle});
}

// Stores a sent or received message and sends its record to the libraries, including the one whose
// command caused it. The result refers into state_.messages, so callers use it before adding
// another message.
Message& ClientEngine::AddMessage(Chat& chat, const std::wstring& from, const std::wstring& body,
                                  const std::wstring& status) {
    Message message;
    message.id = next_message_++;
    message.chat = chat.name;
    message.from = from;
    message.body = body;
    message.status = status;
    state_.messages.push_back(std::move(message));
    Message& added = state_.messages.back();
    Notify(L"MESSAGEDATA " + std::to_wstring(added.id) + L' ' + MessageRecord(added), Audience::Libraries);
    return added;
}

// Voicemail changes go to libraries only; controls get no line about them.
void ClientEngine::SetVoicemailStatus(Voicemail& voicemail, const std::wstring& status) {
    voicemail.status = status;
    Notify(L"VOICEMAILDATA " + std::to_wstring(voicemail.id) + L' ' + VoicemailRecord(voicemail),
           Audience::Libraries);
}

void ClientEngine::PushContactList() { Notify(WithRest(L"AUTH_CONTACTS_PROFILES", ContactList())); }

}  // namespace tolvo
