/*
 * Computes one display state from a user's stored properties and maps states to online-status
 * numbers and icon ids. The keyword table serves both the bare keyword lookup and the state
 * computation, but the computation takes over only the values 5 to 10 from it. Display states and
 * TUserOnlineStatus are separate numberings, so a value has to be converted before it passes from
 * one to the other.
 */
#include "contactsx/model/user_status.h"

#include <unordered_map>

#include "contactsx/model/vocabulary.h"

namespace TCX {

namespace W = Words;

namespace {

// ONLINE .. TOLVOME give 5 .. 10, OFFLINE 4, INVISIBLE 12.
int OnlineKeywordState(const std::wstring& status) {
    // Built once on the first call and only read afterwards.
    static const std::unordered_map<std::wstring, int> states = {
        {W::ONLINE, 5}, {W::AWAY, 6}, {W::NA, 7}, {W::DND, 8}, {W::TOLVOOUT, 9}, {W::TOLVOME, 10},
        {W::OFFLINE, 4}, {W::INVISIBLE, 12}};
    const auto found = states.find(status);
    return found == states.end() ? 0 : found->second;
}

}  // namespace

// The order of the checks is the priority: a blocked user whose status is ONLINE gives 2, not 5.
int DisplayState(const Obj::CUser& user) {
    if (user.GetOrEmpty(W::HANDLE).empty()) return 1;
    // Anything but the exact word FALSE counts as blocked, an absent property included.
    if (user.GetOrEmpty(W::ISBLOCKED) != W::FALSE_WORD) return 2;
    if (user.GetOrEmpty(W::BUDDYSTATUS) != L"3") return 3;
    const int online = OnlineKeywordState(user.GetOrEmpty(W::ONLINESTATUS));
    // OFFLINE (4), INVISIBLE (12) and unknown words (0) fail this range, and call forwarding then
    // decides between 11 and 4. A user's display state is therefore never 12.
    if (online >= 5 && online <= 10) return online;
    return user.GetOrEmpty(W::IS_CF_ACTIVE) == W::TRUE_WORD ? 11 : 4;
}

int UserStatusFromKeyword(const std::wstring& status) { return OnlineKeywordState(status); }

// States 1 to 3 and 11 have no counterpart and give uonlstUnknown. State 12 can come from
// UserStatusFromKeyword.
TUserOnlineStatus OnlineStatusFromDisplayState(int state) {
    switch (state) {
    case 4: return uonlstOffline;
    case 5: return uonlstOnline;
    case 6: return uonlstAway;
    case 7: return uonlstNotAvailable;
    case 8: return uonlstDoNotDisturb;
    case 9: return uonlstTolvoOut;
    case 10: return uonlstTolvoMe;
    case 12: return uonlstInvisible;
    default: return uonlstUnknown;
    }
}

// Takes TUserOnlineStatus numbers, not display states: 5 is TOLVOOUT here, while display state 5
// means ONLINE.
const std::wstring& UserStatusKeyword(int status) {
    switch (status) {
    case uonlstOffline: return W::OFFLINE;
    case uonlstOnline: return W::ONLINE;
    case uonlstAway: return W::AWAY;
    case uonlstNotAvailable: return W::NA;
    case uonlstDoNotDisturb: return W::DND;
    case uonlstTolvoOut: return W::TOLVOOUT;
    case uonlstTolvoMe: return W::TOLVOME;
    case uonlstInvisible: return W::INVISIBLE;
    default: return W::UNKNOWN;
    }
}

int StatusIconId(int state) {
    switch (state) {
    case 4: return 210;
    case 5: return 212;
    case 6: return 205;
    case 7: return 209;
    case 8: return 208;
    case 9: return 215;
    case 10: return 214;
    case 11: return 207;
    default: return 213;
    }
}

TCallStatus CallStatusFromKeyword(const std::wstring& status) {
    static const std::unordered_map<std::wstring, TCallStatus> statuses = {
        {L"UNPLACED", clsUnplaced},
        {L"ROUTING", clsRouting},
        {L"EARLYMEDIA", clsEarlyMedia},
        {L"FAILED", clsFailed},
        {L"RINGING", clsRinging},
        {L"INPROGRESS", clsInProgress},
        {L"ONHOLD", clsOnHold},
        {L"FINISHED", clsFinished},
        {L"MISSED", clsMissed},
        {L"REFUSED", clsRefused},
        {L"BUSY", clsBusy},
        {L"CANCELLED", clsCancelled},
        {L"VM_BUFFERING_GREETING", clsVoicemailBufferingGreeting},
        {L"VM_PLAYING_GREETING", clsVoicemailPlayingGreeting},
        {L"VM_RECORDING", clsVoicemailRecording},
        {L"VM_UPLOADING", clsVoicemailUploading},
        {L"VM_SENT", clsVoicemailSent},
        {L"VM_CANCELLED", clsVoicemailCancelled},
        {L"VM_FAILED", clsVoicemailFailed},
        {L"TRANSFERRING", clsTransferring},
        {L"TRANSFERRED", clsTransferred},
        {L"WAITING_REDIAL_COMMAND", clsWaitingRedialCommand},
        {L"REDIAL_PENDING", clsRedialPending}};
    const auto found = statuses.find(status);
    // An unlisted word gives -1, which stays distinct from clsUnplaced (0).
    return found == statuses.end() ? clsUnknown : found->second;
}

// Keep this list in step with the properties DisplayState reads, or a change to one of them would
// not be recognised as a status change.
bool IsStatusProperty(const std::wstring& name) {
    return name == W::HANDLE || name == W::ISBLOCKED || name == W::BUDDYSTATUS || name == W::ONLINESTATUS ||
           name == W::IS_CF_ACTIVE;
}

}  // namespace TCX
