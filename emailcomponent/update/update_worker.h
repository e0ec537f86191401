// The update check's worker: it runs once on a thread of its own, in its own
// single-threaded apartment, asks the update service through the main object's ITEC
// marshalled to it, and hands the reply back to ITEC::MakeUpdate, which runs on the main
// object's thread. The worker never looks at its release event: a check runs to its end.
//
// The start block lives on the heap, shared by the starter and the worker, so a starter
// that stops waiting (it waits with a limit) leaves nothing behind that the worker reads.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "kit/win/handle.h"

namespace tec::update {

inline constexpr DWORD kStartBlockMagic = 0xDEADBEAF;
inline constexpr DWORD kOldWorkerWaitMs = 3000;   // a new start waits this long for the last worker
inline constexpr DWORD kStartedWaitMs = 10000;    // the starter waits this long for the worker to start

// The registry value beside the options that holds the service's base address.
inline constexpr wchar_t kServiceValue[] = L"UpdateService";

struct UpdateStartBlock {
    DWORD magic = kStartBlockMagic;
    DWORD size = sizeof(UpdateStartBlock);
    IStream* tec_stream = nullptr;  // the main object's ITEC; null once taken
    DWORD reserved = 0;
    HANDLE release_event = nullptr;
    HANDLE started_event = nullptr;
    DWORD automatic = 0;
    const wchar_t* version = nullptr;
};
static_assert(sizeof(void*) != 4 || sizeof(UpdateStartBlock) == 32, "the start block is 32 bytes on 32 bits");

// What the block points to, owned together with it.
struct UpdateStart {
    UpdateStartBlock block;
    std::wstring version;
    kit::com::ComPtr<IStream> stream;
    kit::win::UniqueKernelHandle release;
    kit::win::UniqueKernelHandle started;
    ~UpdateStart();
};

// The thread's entry: its argument is a std::shared_ptr<UpdateStart>* that it takes over.
DWORD WINAPI UpdateThreadProc(void* argument);

// The service's base address for the options (nothing when none or an unusable one is
// stored) and the host-application code of their trade-mark name.
HRESULT ServiceFor(IOptions* options, std::wstring& base, std::wstring& code);

// Asks the service about version for the main object; the reply is empty when there is
// no answer.
HRESULT QueryUpdate(ITEC* tec, const std::wstring& version, std::wstring& reply);

}  // namespace tec::update
