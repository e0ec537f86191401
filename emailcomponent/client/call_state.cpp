/*
 * Maps client status numbers onto voice flags and call reactions with plain switches. The flags
 * belong to the caller and are edited in place, so their value depends on the order in which
 * statuses arrive; a number without a case leaves them as they were.
 */
#include "emailcomponent/client/call_state.h"

namespace tec {

CallStatusReaction ApplyCallStatus(VoiceFlags& flags, long status) {
    switch (status) {
        case 1: return CallStatusReaction::StartedWhenTelephone;
        case 4: return CallStatusReaction::Started;
        case 14:
        case 15: flags.playing = true; break;
        case 16:
        case 17: flags.recording = true; break;
        case 18:
        // Ends playing and recording but leaves blank alone, which no call status touches.
        case 19:
        case 20:
            flags.recording = false;
            flags.playing = false;
            break;
        default: break;
    }
    return CallStatusReaction::None;
}

void ApplyVoicemailStatus(VoiceFlags& flags, long status) {
    switch (status) {
        case 1:
        case 3:
        case 4: flags.playing = true; break;
        case 2:
        case 5: flags.playing = false; break;
        case 6:
            flags.recording = false;
            flags.blank = true;
            break;
        case 7:
        case 8:
        case 9: flags.recording = true; break;
        case 10:
        case 11:
            flags.recording = false;
            flags.blank = false;
            break;
        // Clears all three flags at once, where 5 clears only playing.
        case 12: flags = VoiceFlags{}; break;
        default: break;
    }
}

bool CallGoingOn(long status) {
    switch (status) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 12:
        case 13: return true;
        default: return false;
    }
}

}  // namespace tec
