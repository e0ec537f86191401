// The attachment of one application object to the client, as a state machine: what the
// object does on an attach request, on each attach message of a client window, on the
// client's answer to the protocol line, on the attach time-out and on a lost link.
//
// Pure logic: no COM, no windows. Windows are opaque numbers here.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvo4com {

// The numbers of the AttachmentStatus event (TClientAttachStatus).
enum ReportedStatus : int {
    kReportAttached = 0,
    kReportPending = 1,
    kReportRefused = 2,
    kReportNotAvailable = 3,
    kReportAvailable = 4,
};

enum class LinkPhase {
    Idle,         // never asked to attach
    Discovering,  // discover broadcast sent, no client has answered yet
    Pending,      // a client answered "pending authorisation"
    Identifying,  // a client accepted; the protocol line is on its way
    Attached,
    Refused,
    Detached,     // asked once, but no client now (timed out, quit, lost)
};

// What the owner has to do after an input.
struct AttachStep {
    bool broadcast_discover = false;
    bool send_protocol = false;   // send "PROTOCOL <n>" to client(), from the owner's loop
    bool start_timer = false;     // the attach time-out starts now
    std::optional<int> report;    // an AttachmentStatus event to post
};

class AttachState {
public:
    using Window = std::uintptr_t;

    // Attach was called. The object stays willing to attach from now on.
    AttachStep request();
    // The client window `from` sent the attach message with `code` (lParam).
    AttachStep attach_message(Window from, unsigned code);
    // The client answered the protocol line: accepted, or refused it.
    AttachStep protocol_answer(bool accepted);
    // The attach time-out ran out (no answer to the discover, or none to the protocol line).
    AttachStep timed_out();
    // The client stopped taking lines, its window went away, or it logged out.
    AttachStep lost();

    LinkPhase phase() const noexcept { return phase_; }
    Window client() const noexcept { return client_; }
    bool attached() const noexcept { return phase_ == LinkPhase::Attached; }
    // Lines are taken from the client that accepted us, while identifying and attached.
    bool takes_lines_from(Window from) const noexcept;
    // The AttachmentStatus property: the last status reported, not available before any.
    int status() const noexcept { return reported_.value_or(kReportNotAvailable); }

private:
    void report(AttachStep& step, int status);
    bool from_other_client(Window from) const noexcept;

    LinkPhase phase_ = LinkPhase::Idle;
    Window client_ = 0;
    bool wanted_ = false;
    std::optional<int> reported_;
    // The last event posted; a repeat is not posted again until the next request, which
    // always gets its own outcome.
    std::optional<int> last_event_;
};

}  // namespace tolvo4com
