// How the address book learns that the options it cleans numbers with may have changed
// without reading them (each read is a registry read): the options object counts every
// change it makes or lets the settings dialog make. In-process only, like IContentWatch.
#pragma once

#include <windows.h>
#include <ole2.h>

// {0c5e8a61-7d2b-4f93-8e4a-b1d6f2c3a975}
struct IOptionsRevision : public IUnknown {
    // A number that changes whenever an option may have been written in this process.
    virtual long STDMETHODCALLTYPE revision() = 0;
};
__CRT_UUID_DECL(IOptionsRevision, 0x0c5e8a61, 0x7d2b, 0x4f93, 0x8e, 0x4a, 0xb1, 0xd6, 0xf2, 0xc3, 0xa9, 0x75)
