// The four exports of every in-process server of the suite, and its DllMain. The server's
// class table is built on first use and the registry work allocates: each export stands
// behind the kit's exception barrier.
#include "kit/com/guard.h"
#include "kit/com/module.h"
#include "kit/com/server.h"

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Thread notifications stay on: the static C++ runtime frees each thread's data
    // (thread_local objects, exception buffers) when the thread detaches.
    if (reason == DLL_PROCESS_ATTACH) kit::com::Module::set_instance(instance);
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    if (ppv) *ppv = nullptr;
    return kit::com::guarded([&] { return kit::com::get_class_object(kit::com::server_definition(), clsid, riid, ppv); });
}

STDAPI DllCanUnloadNow() { return kit::com::can_unload_now(); }

STDAPI DllRegisterServer() {
    return kit::com::guarded([] {
        const auto& server = kit::com::server_definition();
        return server.custom_register ? server.custom_register() : kit::com::register_server(server);
    });
}

STDAPI DllUnregisterServer() {
    return kit::com::guarded([] {
        const auto& server = kit::com::server_definition();
        return server.custom_unregister ? server.custom_unregister() : kit::com::unregister_server(server);
    });
}

}
