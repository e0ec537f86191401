// The call and voicemail state of the client link: which client call and voicemail
// statuses set or clear the playing, recording and blank flags, which call statuses mean
// that a call is going on, and the in-call flag derived from both. No COM, no windows.
#pragma once

namespace tec {

struct VoiceFlags {
    bool playing = false;    // a voicemail or greeting is being played
    bool recording = false;  // a voicemail is being recorded
    bool blank = false;      // a blank voicemail has been opened

    bool any() const { return playing || recording || blank; }
};

// What a call status asks of the main object besides the flags.
enum class CallStatusReaction {
    None,
    StartedWhenTelephone,  // a call began: report it when it is a telephone call (kind 0 or 1)
    Started,               // a call began: report it whatever its kind
};

// Applies a client call status (1 to 24) to the flags.
CallStatusReaction ApplyCallStatus(VoiceFlags& flags, long status);
// Applies a client voicemail status (1 to 12) to the flags.
void ApplyVoicemailStatus(VoiceFlags& flags, long status);

// True for the call statuses of a call going on (1, 2, 4, 5, 6, 12, 13).
bool CallGoingOn(long status);

// In a call while playing or recording, otherwise while a call is going on.
inline bool InCall(const VoiceFlags& flags, bool call_going_on) {
    return flags.playing || flags.recording || call_going_on;
}

// Client call kinds: 0 and 2 incoming, 1 and 3 outgoing; 0 and 1 telephone calls.
inline bool IsTelephoneCall(long kind) { return kind == 0 || kind == 1; }
inline bool IsIncomingCall(long kind) { return kind == 0 || kind == 2; }
inline bool IsOutgoingCall(long kind) { return kind == 1 || kind == 3; }

}  // namespace tec
