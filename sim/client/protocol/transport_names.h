// The names and numbers of the client's window-message interface that both sides use.
//
// Pure constants: no COM, no windows.
#pragma once

namespace tolvo {

inline constexpr wchar_t kDiscoverMessageName[] = L"TolvoControlAPIDiscover";
inline constexpr wchar_t kAttachMessageName[] = L"TolvoControlAPIAttach";

// The simulated client's window: this class, with the instance name as its title.
inline constexpr wchar_t kClientWindowClass[] = L"TolvoSimClientWindow";

// The client's test channel: a message-only window of this class, with the instance name
// as its title, that takes "SIM" lines only (WM_COPYDATA with kSimRequestData) and answers
// each to the sender's window before the request returns (kSimReplyData).
inline constexpr wchar_t kClientControlClass[] = L"TolvoSimClientControl";
inline constexpr unsigned long kSimRequestData = 0x53494D51;  // "SIMQ"
inline constexpr unsigned long kSimReplyData = 0x53494D52;    // "SIMR"

// Peer windows the client announces itself to when it starts (class name prefixes).
inline constexpr wchar_t kControlPeerClassPrefix[] = L"Tolvo-API-Win-Impl:";
inline constexpr wchar_t kLibraryPeerClassPrefix[] = L"Tolvo4COM-API-Win:";

// dwData of the WM_COPYDATA with which a later start hands its command line over.
inline constexpr unsigned long kForwardedStartData = 0x53544152;

// Named objects of one instance: the prefix followed by the instance name.
inline constexpr wchar_t kInstanceMutexPrefix[] = L"TolvoSimClient.Mutex.";
inline constexpr wchar_t kInstanceReadyPrefix[] = L"TolvoSimClient.Ready.";

// The environment that chooses the instance, fixture, records folder and peer filter of
// clients the suite starts with its own command lines.
inline constexpr wchar_t kInstanceVariable[] = L"TOLVO_SIM_INSTANCE";
inline constexpr wchar_t kFixtureVariable[] = L"TOLVO_SIM_FIXTURE";
inline constexpr wchar_t kRecordsVariable[] = L"TOLVO_SIM_RECORDS";
inline constexpr wchar_t kPeerPidsVariable[] = L"TOLVO_SIM_PEERPIDS";

// How long the client waits for a peer to take one message before it drops the peer.
inline constexpr unsigned kSendTimeoutMs = 10000;

}  // namespace tolvo
