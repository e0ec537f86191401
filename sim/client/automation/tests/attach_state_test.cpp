// The attachment state machine, walked through the sequences a client and a caller
// produce: each row is a list of inputs and the events and phase that must result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/client/automation/attach_state.h"

using tolvo4com::AttachState;
using tolvo4com::AttachStep;
using tolvo4com::LinkPhase;

namespace {

// Two different non-zero values, because the table below uses 0 for "no client is held".
constexpr AttachState::Window kClient = 0x100;
constexpr AttachState::Window kOtherClient = 0x200;

// One input: R request, A<code> attach message from kClient, O<code> from kOtherClient,
// P protocol accepted, X protocol refused, T time-out, L link lost.
struct Input {
    char kind;
    unsigned code = 0;
};

// One row of the table: the inputs are fed in order to a fresh state, then the reported events,
// the final phase and the held client are compared.
struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::vector<int> events;  // AttachmentStatus events in order
    LinkPhase phase;
    AttachState::Window client;
};

// Turns one input into the matching call on the state. The code matters for 'A' and 'O' alone, and
// a letter without a case of its own counts as a lost link.
AttachStep apply(AttachState& state, const Input& in) {
    switch (in.kind) {
    case 'R': return state.request();
    case 'A': return state.attach_message(kClient, in.code);
    case 'O': return state.attach_message(kOtherClient, in.code);
    case 'P': return state.protocol_answer(true);
    case 'X': return state.protocol_answer(false);
    case 'T': return state.timed_out();
    default: return state.lost();
    }
}

TEST(AttachState, Sequences) {
    // Reading a row, for example "client quits": R and A0 report nothing, P reports 0 because the
    // protocol is now confirmed, and A3 reports 3 and drops the client. That gives events {0, 3},
    // phase Detached and client 0.
    const Case cases[] = {
        {"attach", {{'R'}, {'A', 0}, {'P'}}, {0}, LinkPhase::Attached, kClient},
        {"no event before the protocol is confirmed", {{'R'}, {'A', 0}}, {}, LinkPhase::Identifying, kClient},
        {"pending then authorised", {{'R'}, {'A', 1}, {'A', 0}, {'P'}}, {1, 0}, LinkPhase::Attached, kClient},
        {"refused", {{'R'}, {'A', 2}}, {2}, LinkPhase::Refused, 0},
        {"protocol refused", {{'R'}, {'A', 0}, {'X'}}, {2}, LinkPhase::Refused, 0},
        {"nobody answers", {{'R'}, {'T'}}, {3}, LinkPhase::Detached, 0},
        {"no protocol answer", {{'R'}, {'A', 0}, {'T'}}, {3}, LinkPhase::Detached, 0},
        {"late client attaches without a new request", {{'R'}, {'T'}, {'A', 0}, {'P'}}, {3, 0}, LinkPhase::Attached,
         kClient},
        {"client quits", {{'R'}, {'A', 0}, {'P'}, {'A', 3}}, {0, 3}, LinkPhase::Detached, 0},
        {"client comes back after quitting", {{'R'}, {'A', 0}, {'P'}, {'A', 3}, {'A', 0}, {'P'}}, {0, 3, 0},
         LinkPhase::Attached, kClient},
        {"lost link", {{'R'}, {'A', 0}, {'P'}, {'L'}}, {0, 3}, LinkPhase::Detached, 0},
        {"available asks to attach again", {{'R'}, {'A', 0}, {'P'}, {'A', 0x8001}}, {0, 4}, LinkPhase::Detached, 0},
        {"announce before any request is only availability", {{'A', 0}}, {4}, LinkPhase::Idle, 0},
        {"second client while attached is ignored", {{'R'}, {'A', 0}, {'P'}, {'O', 0}, {'O', 3}}, {0},
         LinkPhase::Attached, kClient},
        {"repeated attach status 0 is no new event", {{'R'}, {'A', 0}, {'P'}, {'A', 0}, {'R'}}, {0},
         LinkPhase::Attached, kClient},
        {"time-out after attaching changes nothing", {{'R'}, {'A', 0}, {'P'}, {'T'}}, {0}, LinkPhase::Attached,
         kClient},
        {"a new request reports its own outcome", {{'R'}, {'T'}, {'R'}, {'T'}}, {3, 3}, LinkPhase::Detached, 0},
        {"unknown codes are ignored", {{'R'}, {'A', 7}}, {}, LinkPhase::Discovering, 0},
    };
    for (const auto& c : cases) {
        AttachState state;
        std::vector<int> events;
        // Steps without a report add nothing, so the list checks the number of events as well as
        // their order.
        for (const auto& in : c.inputs)
            if (auto report = apply(state, in).report) events.push_back(*report);
        // The checks do not stop the test, so one run shows the name of each failing row.
        EXPECT_EQ(c.events, events) << c.name;
        // Compared as int so that a failure prints plain numbers.
        EXPECT_EQ(static_cast<int>(c.phase), static_cast<int>(state.phase())) << c.name;
        EXPECT_EQ(c.client, state.client()) << c.name;
    }
}

TEST(AttachState, RequestBroadcastsAndProtocolFollowsTheAcceptance) {
    AttachState state;
    AttachStep step = state.request();
    // The flags belong to the step just returned: the request sets the broadcast and the timer,
    // the acceptance sets the protocol message instead.
    EXPECT_TRUE(step.broadcast_discover);
    EXPECT_TRUE(step.start_timer);
    step = state.attach_message(kClient, 0);
    EXPECT_TRUE(step.send_protocol);
    EXPECT_FALSE(step.broadcast_discover);
    EXPECT_FALSE(state.request().broadcast_discover) << "no second discover while identifying";
}

TEST(AttachState, LinesAreTakenOnlyFromTheAcceptingClient) {
    AttachState state;
    EXPECT_FALSE(state.takes_lines_from(kClient));
    state.request();
    state.attach_message(kClient, 0);
    // Lines count from the acceptance on, before the protocol answer is in; the other window stays
    // excluded.
    EXPECT_TRUE(state.takes_lines_from(kClient));
    EXPECT_FALSE(state.takes_lines_from(kOtherClient));
    state.protocol_answer(true);
    EXPECT_TRUE(state.takes_lines_from(kClient));
    state.attach_message(kClient, 3);
    EXPECT_FALSE(state.takes_lines_from(kClient));
}

TEST(AttachState, StatusIsTheLastReported) {
    AttachState state;
    // A new state says 3 without having reported anything, the same number the table shows for a
    // time-out.
    EXPECT_EQ(3, state.status());
    state.request();
    state.attach_message(kClient, 1);
    EXPECT_EQ(1, state.status());
    state.attach_message(kClient, 0);
    // An acceptance is reported once the protocol is confirmed, whereas the pending status 1 above
    // shows at once.
    state.protocol_answer(true);
    EXPECT_EQ(0, state.status());
}

}  // namespace
