// What the store session (NameSpace.MAPIOBJECT) offers a library loaded into the same
// process: the application whose store it is. A plain C++ interface, never marshalled:
// callers reach it only through QueryInterface on the in-process object itself.
// Called on the UI thread only.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace sim::outlook {

class CApplication;

struct ISimStoreHost : IUnknown {
    // Alive as long as the caller holds this interface.
    virtual CApplication& STDMETHODCALLTYPE application() = 0;
};

}  // namespace sim::outlook

__CRT_UUID_DECL(sim::outlook::ISimStoreHost, 0xe64b5944, 0xd693, 0x4b24, 0x9a, 0x05, 0x51, 0xd3, 0xba, 0x3e, 0x4e, 0x2b)
