// The in-process server: its class table, registration, and the four standard exports.
//
// Each DLL defines kit::com::server_definition() (its classes, AppID and type library);
// com_server_exports.cpp turns that into DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

namespace kit::com {

enum class Threading { Apartment, Free, Both };

// Which ProgIDs a class registers: "<ProgID>.1" with the version-independent
// "<ProgID>" naming it as CurVer, only the versioned one, or only the plain one.
enum class ProgIdForms { VersionedAndIndependent, VersionedOnly, IndependentOnly };

struct ClassEntry {
    const CLSID* clsid;
    const wchar_t* description;  // default value of the CLSID and ProgID keys
    const wchar_t* prog_id;      // without version suffix; null or empty: no ProgID
    ProgIdForms prog_id_forms;
    Threading threading;
    // Null: registered without a class object (CLASS_E_CLASSNOTAVAILABLE); such objects
    // are only handed out by the server's other objects.
    IClassFactory* (*factory)();
    bool programmable = true;
    // Extra values and subkeys for ActiveX controls ("Control", "MiscStatus", ...).
    std::vector<std::pair<std::wstring, std::wstring>> extra_subkeys = {};
};

struct ServerDefinition {
    std::vector<ClassEntry> classes;
    // The module's type library (resource 1); registered with the classes when set.
    const GUID* typelib = nullptr;
    WORD typelib_major = 1;
    WORD typelib_minor = 0;
    // The AppID of the server, when it has one.
    const GUID* appid = nullptr;
    const wchar_t* appid_name = nullptr;
    // Further type libraries embedded as TYPELIB resources 2, 3, ... and registered too.
    int extra_typelib_resources = 0;
    // A server whose registration has steps and codes of its own gives them here; the
    // exports then call these instead of register_server / unregister_server.
    HRESULT (*custom_register)() = nullptr;
    HRESULT (*custom_unregister)() = nullptr;
};

// Defined by each server.
const ServerDefinition& server_definition();

std::wstring guid_string(REFGUID guid);

// The registry work of DllRegisterServer / DllUnregisterServer, written under the given
// classes root (HKEY_CLASSES_ROOT for the real thing, a scratch key in tests). An empty
// module path is refused (E_INVALIDARG). Unregistration removes a class's CLSID key only
// while its InprocServer32 names module_path, a ProgID only while it names the class, and
// the AppID once no class of the server is left; it succeeds again when nothing is left
// to remove, so a half-written registration can always be cleaned up.
HRESULT register_classes(const ServerDefinition& server, HKEY classes_root, const std::wstring& module_path);
HRESULT unregister_classes(const ServerDefinition& server, HKEY classes_root, const std::wstring& module_path);

// The registration of the server's type library (resource `index` of the module file)
// and its removal while it names that file.
HRESULT register_module_typelib(const std::wstring& module_path, int index = 1);
HRESULT unregister_module_typelib(const std::wstring& module_path, int index = 1);

// The whole registration, type libraries included, with the thread locale switched to
// the system default meanwhile.
HRESULT register_server(const ServerDefinition& server);
HRESULT unregister_server(const ServerDefinition& server);

HRESULT get_class_object(const ServerDefinition& server, REFCLSID clsid, REFIID riid, void** ppv);
HRESULT can_unload_now();

}  // namespace kit::com
