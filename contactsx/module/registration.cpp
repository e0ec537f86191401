/*
 * Writes and removes the library's registry entries beneath a given root key. The class table is
 * split in two so that the type library can be registered between the groups, and a group's extra
 * values are written only after its classes are registered. Apart from the AppID, a step runs only
 * if the one before it succeeded, and a failure triggers the removal path.
 */
#include "contactsx/module/registration.h"

#include "TolvoContactsX.h"
#include "kit/com/module.h"
#include "kit/com/server.h"
#include "kit/win/registry.h"

namespace TCX {
namespace {

// {b5db0e4e-8000-4869-b5dc-920a14302cb3}
const GUID kAppId = {0xb5db0e4e, 0x8000, 0x4869, {0xb5, 0xdc, 0x92, 0x0a, 0x14, 0x30, 0x2c, 0xb3}};
const wchar_t kAppIdName[] = L"TCX";
const wchar_t kAppIdFile[] = L"AppID\\TCX.DLL";

// The automation classes and the controls: the two groups the registration takes in turn.
kit::com::ServerDefinition Group(bool controls) {
    kit::com::ServerDefinition group;
    for (const auto& entry : kit::com::server_definition().classes) {
        // The property pages match neither CLSID, so they travel with the automation classes and
        // receive the empty AppID value too.
        const bool is_control = IsEqualCLSID(*entry.clsid, CLSID_TCList) || IsEqualCLSID(*entry.clsid, CLSID_TCCombo);
        if (is_control == controls) group.classes.push_back(entry);
    }
    group.typelib = &LIBID_TCXLib;
    // The group holds copies of the entries, so the control subkeys do not reach the shared table.
    for (auto& entry : group.classes)
        if (controls)
            entry.extra_subkeys = {{L"Control", L""}, {L"MiscStatus", L"0"}, {L"MiscStatus\\1", L"197009"},
                                   {L"Version", L"1.0"}};
    return group;
}

HRESULT WriteString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    // A key that cannot be opened or created gives E_ACCESSDENIED whatever the cause, while a
    // failed write keeps its own Win32 code. A null name addresses the key's default value.
    auto key = kit::win::create_key(root, path, KEY_WRITE);
    if (!key) return E_ACCESSDENIED;
    const LSTATUS status = kit::win::set_string(key.get(), name ? name : L"", value);
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

HRESULT RegisterAppId(HKEY root) {
    const std::wstring appid = kit::com::guid_string(kAppId);
    HRESULT hr = WriteString(root, L"AppID\\" + appid, nullptr, kAppIdName);
    if (SUCCEEDED(hr)) hr = WriteString(root, kAppIdFile, L"AppID", appid);
    return hr;
}

void UnregisterAppId(HKEY root) {
    kit::win::delete_tree(root, L"AppID\\" + kit::com::guid_string(kAppId));
    kit::win::delete_tree(root, kAppIdFile);
}

// The automation classes carry an empty AppID value.
HRESULT RegisterObjects(HKEY root, const std::wstring& path) {
    const auto objects = Group(false);
    HRESULT hr = kit::com::register_classes(objects, root, path);
    for (const auto& entry : objects.classes) {
        // Tested before the write, so a failed class registration skips the loop and its code is
        // returned unchanged.
        if (FAILED(hr)) break;
        hr = WriteString(root, L"CLSID\\" + kit::com::guid_string(*entry.clsid), L"AppID", L"");
    }
    return hr;
}

HRESULT RegisterControls(HKEY root, const std::wstring& path) {
    const auto controls = Group(true);
    HRESULT hr = kit::com::register_classes(controls, root, path);
    for (const auto& entry : controls.classes) {
        if (FAILED(hr)) break;
        // The value is the module path and a bitmap resource id, such as "C:\a\x.dll, 1"; the 1
        // matches IDB_TOOLBOX.
        hr = WriteString(root, L"CLSID\\" + kit::com::guid_string(*entry.clsid) + L"\\ToolboxBitmap32", nullptr,
                         path + L", 1");
    }
    return hr;
}

}  // namespace

// A failure among the automation classes returns its own code, while the later steps are reported
// by the SELFREG codes.
HRESULT UnregisterLibrary(HKEY root, const std::wstring& path, bool with_typelib) {
    UnregisterAppId(root);
    HRESULT hr = kit::com::unregister_classes(Group(false), root, path);
    if (FAILED(hr)) return hr;
    if (with_typelib && FAILED(kit::com::unregister_module_typelib(path))) return SELFREG_E_TYPELIB;
    if (FAILED(kit::com::unregister_classes(Group(true), root, path))) return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT RegisterLibrary(HKEY root, const std::wstring& path, bool with_typelib) {
    // Tested before the first write, so this failure needs no removal.
    if (path.empty()) return E_INVALIDARG;
    RegisterAppId(root);  // its result does not stop the registration
    HRESULT hr = RegisterObjects(root, path);
    if (SUCCEEDED(hr) && with_typelib && FAILED(kit::com::register_module_typelib(path))) hr = SELFREG_E_TYPELIB;
    if (SUCCEEDED(hr) && FAILED(RegisterControls(root, path))) hr = SELFREG_E_CLASS;
    // The result of the removal is dropped, so the caller sees the code of the step that failed.
    if (FAILED(hr)) UnregisterLibrary(root, path, with_typelib);
    return hr;
}

HRESULT RegisterServer() { return RegisterLibrary(HKEY_CLASSES_ROOT, kit::com::Module::file_path(), true); }
HRESULT UnregisterServer() { return UnregisterLibrary(HKEY_CLASSES_ROOT, kit::com::Module::file_path(), true); }

}  // namespace TCX
