/*
 * Decides what an application object does as a client accepts, delays, refuses or vanishes. Each
 * input changes the phase and returns an AttachStep, which the owner must carry out, because
 * nothing is sent or timed here. A normal attach runs request, code 0 from a client, then an
 * accepted protocol answer. client_ is nonzero exactly in the Pending, Identifying and Attached
 * phases.
 */
#include "sim/client/automation/attach_state.h"

namespace tolvo4com {

namespace {
// Codes 0 to 3 equal the reported statuses, but 0x8001 is reported as 4, so a code must not be
// passed on as a status.
constexpr unsigned kCodeAttached = 0;
constexpr unsigned kCodePending = 1;
constexpr unsigned kCodeRefused = 2;
constexpr unsigned kCodeNotAvailable = 3;
constexpr unsigned kCodeAvailable = 0x8001;
}  // namespace

void AttachState::report(AttachStep& step, int status) {
    // The property follows each report, even when the event is suppressed: two pending codes in a
    // row give one event.
    reported_ = status;
    if (last_event_ == status) return;
    last_event_ = status;
    step.report = status;
}

bool AttachState::from_other_client(Window from) const noexcept {
    // With no client chosen yet, no window counts as another one, so the first to answer can be
    // taken.
    return client_ != 0 && from != client_;
}

bool AttachState::takes_lines_from(Window from) const noexcept {
    // Identifying is included because the answer to the protocol line is itself a line.
    return client_ != 0 && from == client_ &&
           (phase_ == LinkPhase::Identifying || phase_ == LinkPhase::Attached);
}

AttachStep AttachState::request() {
    AttachStep step;
    // Stays set after a time-out or loss, so a later code 0 from a client starts identifying
    // without a new request.
    wanted_ = true;
    // Discovering is left out on purpose of the test: a second request then broadcasts again and
    // restarts the timer.
    if (phase_ == LinkPhase::Attached || phase_ == LinkPhase::Identifying || phase_ == LinkPhase::Pending)
        return step;
    phase_ = LinkPhase::Discovering;
    last_event_.reset();
    step.broadcast_discover = true;
    step.start_timer = true;
    return step;
}

AttachStep AttachState::attach_message(Window from, unsigned code) {
    AttachStep step;
    // Zero stands for no client in client_, so it cannot be accepted as a window.
    if (from == 0) return step;
    switch (code) {
    case kCodeAttached:
        // Nobody has asked to attach, so an acceptance just tells that a client is there; client_
        // and the phase stay as they are.
        if (!wanted_) {
            report(step, kReportAvailable);
        } else if (phase_ != LinkPhase::Attached && phase_ != LinkPhase::Identifying &&
                   !(phase_ == LinkPhase::Pending && from_other_client(from))) {
            client_ = from;
            phase_ = LinkPhase::Identifying;
            step.send_protocol = true;
            step.start_timer = true;
        }
        break;
    case kCodePending:
        if (!wanted_ || from_other_client(from)) break;
        client_ = from;
        phase_ = LinkPhase::Pending;
        report(step, kReportPending);
        break;
    case kCodeRefused:
        if (!wanted_ || from_other_client(from)) break;
        client_ = 0;
        phase_ = LinkPhase::Refused;
        report(step, kReportRefused);
        break;
    case kCodeNotAvailable:
        if (from_other_client(from)) break;
        client_ = 0;
        // An object that was never asked to attach stays Idle, as Detached means that it was asked
        // once.
        if (wanted_) phase_ = LinkPhase::Detached;
        if (wanted_) report(step, kReportNotAvailable);
        break;
    case kCodeAvailable:
        if (from_other_client(from)) break;
        client_ = 0;
        if (wanted_) phase_ = LinkPhase::Detached;
        report(step, kReportAvailable);
        break;
    default:
        break;
    }
    return step;
}

AttachStep AttachState::protocol_answer(bool accepted) {
    AttachStep step;
    // Drops an answer that comes after the time-out or the loss has already ended the
    // identification.
    if (phase_ != LinkPhase::Identifying) return step;
    if (accepted) {
        phase_ = LinkPhase::Attached;
        report(step, kReportAttached);
    } else {
        client_ = 0;
        phase_ = LinkPhase::Refused;
        report(step, kReportRefused);
    }
    return step;
}

AttachStep AttachState::timed_out() {
    AttachStep step;
    // Pending has no limit here; the client's decision may come at any later time.
    if (phase_ != LinkPhase::Discovering && phase_ != LinkPhase::Identifying) return step;
    client_ = 0;
    phase_ = LinkPhase::Detached;
    report(step, kReportNotAvailable);
    return step;
}

AttachStep AttachState::lost() {
    AttachStep step;
    if (phase_ != LinkPhase::Attached && phase_ != LinkPhase::Identifying && phase_ != LinkPhase::Pending)
        return step;
    client_ = 0;
    phase_ = LinkPhase::Detached;
    report(step, kReportNotAvailable);
    return step;
}

}  // namespace tolvo4com
