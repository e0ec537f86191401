// The friends workers' start block and what a worker holds once it has started: its own
// apartment's proxies of the main object and of the client's application object, and its
// copy of the release event.
//
// Threads: the block is filled by the starting thread on its stack and read by the new
// thread until it signals the started event; the context belongs to the worker's thread.
#pragma once

#include <windows.h>
#include <objidl.h>

#include "Tolvo4COM.h"
#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "kit/win/handle.h"

namespace tec {

inline constexpr DWORD kStartBlockMagic = 0xDEADBEAF;
// How long a new start waits for the worker of the same kind that it releases.
inline constexpr DWORD kOldWorkerWaitMs = 3000;

struct FriendsStartBlock {
    DWORD magic;
    DWORD size;
    IStream* tec_stream;     // ITEC for the worker; null once taken
    IStream* client_stream;  // ITolvo for the worker; null once taken
    HANDLE release_event;
    HANDLE started_event;
    DWORD interval;  // ms between the friends request worker's steps
    DWORD reserved;
};
static_assert(sizeof(void*) != 4 || sizeof(FriendsStartBlock) == 32, "the start block is 32 bytes on 32 bits");

struct FriendsWorkerContext {
    kit::com::ComPtr<ITEC> tec;
    kit::com::ComPtr<ITolvo> client;
    kit::win::UniqueKernelHandle release;
    DWORD interval = 0;

    // Set when a zero-time wait on the release event does not time out.
    bool released() const { return WaitForSingleObject(release.get(), 0) != WAIT_TIMEOUT; }
    // Waits the interval, or less when released.
    void pause() const { WaitForSingleObject(release.get(), interval); }
    // ITEC::IsTolvoAttached as a flag (its failure in hr).
    bool attached(HRESULT& hr) const {
        VARIANT_BOOL flag = VARIANT_FALSE;
        hr = tec->get_IsTolvoAttached(&flag);
        return SUCCEEDED(hr) && flag == VARIANT_TRUE;
    }
};

}  // namespace tec
