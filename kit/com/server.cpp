/*
 * Writes and removes the registry entries of a COM server's classes, AppID and type libraries, and
 * hands out its class factories. Registration goes from the AppID to each class and then to the
 * type libraries, stopping between these stages at the first failure. Removal walks the same data
 * but carries on after a failure and returns the first error. Before most deletions it reads back
 * what is registered, so that entries naming another module path or class stay. The module path
 * from Module is both the value written and the proof of ownership later.
 */
#include "kit/com/server.h"

#include <windows.h>
#include <ole2.h>

#include <optional>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/module.h"
#include "kit/win/registry.h"

namespace kit::com {
namespace {

using kit::win::create_key;
using kit::win::delete_tree;
using kit::win::set_string;

const wchar_t* threading_name(Threading t) {
    switch (t) {
        case Threading::Apartment: return L"Apartment";
        case Threading::Free: return L"Free";
        case Threading::Both: return L"Both";
    }
    // Reached only by a value outside the three enumerators, which then registers as Apartment.
    return L"Apartment";
}

// A class without a ProgID (null or empty) registers neither form.
bool has_prog_id(const ClassEntry& c) { return c.prog_id && c.prog_id[0]; }
// Needs a non-null prog_id, so callers test has_versioned first. "Kit.Thing" gives "Kit.Thing.1".
std::wstring versioned(const ClassEntry& c) { return std::wstring(c.prog_id) + L".1"; }
bool has_versioned(const ClassEntry& c) { return has_prog_id(c) && c.prog_id_forms != ProgIdForms::IndependentOnly; }
bool has_independent(const ClassEntry& c) { return has_prog_id(c) && c.prog_id_forms != ProgIdForms::VersionedOnly; }

HRESULT from_status(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// Writes root\path = value (default value), creating the key.
HRESULT write_key(HKEY root, const std::wstring& path, const std::wstring& value) {
    auto key = create_key(root, path, KEY_WRITE);
    // The cause of a failed open is not passed on: every such failure becomes E_ACCESSDENIED,
    // while a failed write keeps its own code.
    if (!key) return E_ACCESSDENIED;
    return from_status(set_string(key.get(), L"", value));
}

HRESULT write_value(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    auto key = create_key(root, path, KEY_WRITE);
    if (!key) return E_ACCESSDENIED;
    return from_status(set_string(key.get(), name, value));
}

std::wstring file_name(const std::wstring& path) {
    auto slash = path.find_last_of(L"\\/");
    // A path without a separator is already a file name and comes back whole.
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

HRESULT register_class(const ServerDefinition& server, const ClassEntry& c, HKEY root,
                       const std::wstring& module_path) {
    const std::wstring clsid = guid_string(*c.clsid);
    const std::wstring clsid_key = L"CLSID\\" + clsid;
    HRESULT hr = S_OK;
    // Keeps the first failure only. The argument is evaluated before the call, so the later writes
    // are still attempted after one has failed, and the class may end up partly registered.
    auto step = [&hr](HRESULT r) {
        if (SUCCEEDED(hr) && FAILED(r)) hr = r;
    };

    if (has_versioned(c)) {
        step(write_key(root, versioned(c), c.description));
        step(write_key(root, versioned(c) + L"\\CLSID", clsid));
    }
    if (has_independent(c)) {
        step(write_key(root, c.prog_id, c.description));
        step(write_key(root, std::wstring(c.prog_id) + L"\\CLSID", clsid));
        // CurVer leads from the version-independent name to the versioned one, so it is written
        // only when both forms exist: "Kit.Thing" then points to "Kit.Thing.1".
        if (has_versioned(c)) step(write_key(root, std::wstring(c.prog_id) + L"\\CurVer", versioned(c)));
    }

    step(write_key(root, clsid_key, c.description));
    // The ProgID subkey prefers the versioned form and falls back to the plain name for a class
    // registered as IndependentOnly.
    if (has_prog_id(c)) step(write_key(root, clsid_key + L"\\ProgID", has_versioned(c) ? versioned(c) : c.prog_id));
    if (has_versioned(c) && has_independent(c)) step(write_key(root, clsid_key + L"\\VersionIndependentProgID", c.prog_id));
    if (c.programmable) step(write_key(root, clsid_key + L"\\Programmable", L""));
    // unregister_classes compares this default value with its own module path to decide whether
    // the class still belongs to it.
    step(write_key(root, clsid_key + L"\\InprocServer32", module_path));
    step(write_value(root, clsid_key + L"\\InprocServer32", L"ThreadingModel", threading_name(c.threading)));
    if (server.typelib) step(write_key(root, clsid_key + L"\\TypeLib", guid_string(*server.typelib)));
    if (server.appid) step(write_value(root, clsid_key, L"AppID", guid_string(*server.appid)));
    for (const auto& [sub, value] : c.extra_subkeys) step(write_key(root, clsid_key + L"\\" + sub, value));
    return hr;
}

}  // namespace

std::wstring guid_string(REFGUID guid) {
    // The braced text form of a GUID takes 38 characters and a terminator, so 40 always suffices
    // and the result needs no check.
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

HRESULT register_classes(const ServerDefinition& server, HKEY root, const std::wstring& module_path) {
    if (module_path.empty()) return E_INVALIDARG;
    if (server.appid) {
        const std::wstring appid = guid_string(*server.appid);
        HRESULT hr = write_key(root, L"AppID\\" + appid, server.appid_name ? server.appid_name : L"");
        // Maps the file name to the AppID: for C:\a\b.dll the key AppID\b.dll gets a value named
        // AppID that holds the GUID.
        if (SUCCEEDED(hr)) hr = write_value(root, L"AppID\\" + file_name(module_path), L"AppID", appid);
        if (FAILED(hr)) return hr;
    }
    for (const auto& c : server.classes) {
        HRESULT hr = register_class(server, c, root, module_path);
        // Classes already written stay registered when a later one fails; nothing is rolled back
        // here.
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

namespace {

bool same_text(const std::wstring& a, const std::wstring& b) {
    // The comparison is ordinal and ignores case, because file paths and the hex digits of a GUID
    // may differ in case and still name the same thing.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::optional<std::wstring> read_value(HKEY root, const std::wstring& path, const std::wstring& name = L"") {
    auto key = kit::win::open_key(root, path);
    // An absent key gives nullopt, which the ownership checks below treat as "no one else claims
    // it".
    if (!key) return std::nullopt;
    return kit::win::get_string(key.get(), name);
}

// The keys of a class are removed only while they still name this server: a newer copy
// registered from another path, or another class that took the ProgID, keeps its keys.
bool class_key_is_ours(HKEY root, const std::wstring& clsid_key, const std::wstring& module_path) {
    auto server = read_value(root, clsid_key + L"\\InprocServer32");
    // A class key without a server path counts as ours, so the remains of a partial registration
    // can be removed too.
    return !server || same_text(*server, module_path);
}
bool prog_id_is_ours(HKEY root, const std::wstring& prog_id, const std::wstring& clsid) {
    auto named = read_value(root, prog_id + L"\\CLSID");
    return !named || same_text(*named, clsid);
}

}  // namespace

HRESULT unregister_classes(const ServerDefinition& server, HKEY root, const std::wstring& module_path) {
    if (module_path.empty()) return E_INVALIDARG;
    HRESULT hr = S_OK;
    auto step = [&hr](LSTATUS s) {
        if (SUCCEEDED(hr) && s != ERROR_SUCCESS) hr = HRESULT_FROM_WIN32(s);
    };
    // Set when a class key names another module path; the AppID key shared by the classes must
    // then survive.
    bool classes_left = false;
    for (const auto& c : server.classes) {
        const std::wstring clsid = guid_string(*c.clsid);
        const std::wstring clsid_key = L"CLSID\\" + clsid;
        if (!class_key_is_ours(root, clsid_key, module_path)) {
            classes_left = true;
            continue;
        }
        // Each ProgID form is checked on its own: if another class has taken "Kit.Thing" but not
        // "Kit.Thing.1", only the versioned key goes.
        if (has_versioned(c) && prog_id_is_ours(root, versioned(c), clsid)) step(delete_tree(root, versioned(c)));
        if (has_independent(c) && prog_id_is_ours(root, c.prog_id, clsid)) step(delete_tree(root, c.prog_id));
        step(delete_tree(root, clsid_key));
    }
    if (server.appid) {
        const std::wstring appid = guid_string(*server.appid);
        const std::wstring by_file = L"AppID\\" + file_name(module_path);
        auto named = read_value(root, by_file, L"AppID");
        if (!named || same_text(*named, appid)) step(delete_tree(root, by_file));
        if (!classes_left) step(delete_tree(root, L"AppID\\" + appid));
    }
    return hr;
}

namespace {

// Switches the thread locale to the system default for the life of the object.
class SystemLocaleScope {
public:
    // The previous locale is saved before the switch and restored by the destructor, so early
    // returns in the callers restore it as well.
    SystemLocaleScope() : saved_(GetThreadLocale()) { SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
    ~SystemLocaleScope() { SetThreadLocale(saved_); }

private:
    LCID saved_;
};

std::wstring typelib_path(const std::wstring& module_path, int index) {
    // LoadTypeLibEx accepts a resource number after the file path. Index 1 is the plain path, the
    // library loaded by default; index 2 gives C:\a\b.dll\2.
    return index == 1 ? module_path : module_path + L"\\" + std::to_wstring(index);
}

HRESULT register_typelib(const std::wstring& path) {
    ComPtr<ITypeLib> lib;
    // REGKIND_NONE loads without registering, which leaves registration to the explicit call below
    // and its result to the caller.
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.put());
    if (FAILED(hr)) return hr;
    // The copy supplies a writable buffer, which the const path cannot.
    std::wstring path_copy = path;
    return RegisterTypeLib(lib.get(), path_copy.data(), nullptr);
}

// Removes the registration of the type library in `path` while it names that file;
// one that is not registered, or registered from another copy, is left as it is.
HRESULT unregister_typelib(const std::wstring& path) {
    ComPtr<ITypeLib> lib;
    if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.put()))) return S_OK;  // nothing we could have registered
    TLIBATTR* attr = nullptr;
    HRESULT hr = lib->GetLibAttr(&attr);
    if (FAILED(hr)) return hr;
    // Copied because the attributes belong to the library and the pointer is invalid once
    // ReleaseTLibAttr has run.
    const TLIBATTR a = *attr;
    lib->ReleaseTLibAttr(attr);
    Bstr registered;
    if (FAILED(QueryPathOfRegTypeLib(a.guid, a.wMajorVerNum, a.wMinorVerNum, a.lcid, registered.put())))
        return S_OK;
    // Must match the form that register_typelib was given, including any resource suffix, since
    // that whole string is what was registered.
    if (!same_text(registered.str(), path)) return S_OK;
    hr = UnRegisterTypeLib(a.guid, a.wMajorVerNum, a.wMinorVerNum, a.lcid, a.syskind);
    return hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED ? S_OK : hr;
}

}  // namespace

HRESULT register_module_typelib(const std::wstring& module_path, int index) {
    return register_typelib(typelib_path(module_path, index));
}
HRESULT unregister_module_typelib(const std::wstring& module_path, int index) {
    return unregister_typelib(typelib_path(module_path, index));
}

HRESULT register_server(const ServerDefinition& server) {
    SystemLocaleScope locale;
    const std::wstring path = Module::file_path();
    if (path.empty()) return E_UNEXPECTED;
    HRESULT hr = register_classes(server, HKEY_CLASSES_ROOT, path);
    // The module's own library is registered only if the definition names a typelib; the extra
    // ones below depend on their count alone.
    if (SUCCEEDED(hr) && server.typelib) hr = register_typelib(path);
    // Extra libraries start at resource 2, since the plain path stands for 1. With a count of 2
    // the loop registers path\2 and path\3, and it ends at the first failure.
    for (int i = 0; SUCCEEDED(hr) && i < server.extra_typelib_resources; ++i)
        hr = register_typelib(typelib_path(path, i + 2));
    return hr;
}

HRESULT unregister_server(const ServerDefinition& server) {
    SystemLocaleScope locale;
    const std::wstring path = Module::file_path();
    if (path.empty()) return E_UNEXPECTED;
    HRESULT hr = unregister_classes(server, HKEY_CLASSES_ROOT, path);
    if (server.typelib) {
        // Runs even if removing the classes failed; its own result is returned only when nothing
        // failed earlier.
        HRESULT tl = unregister_typelib(path);
        if (SUCCEEDED(hr)) hr = tl;
    }
    for (int i = 0; i < server.extra_typelib_resources; ++i) {
        HRESULT tl = unregister_typelib(typelib_path(path, i + 2));
        if (SUCCEEDED(hr)) hr = tl;
    }
    return hr;
}

HRESULT get_class_object(const ServerDefinition& server, REFCLSID clsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The first entry with a matching CLSID decides. An entry without a factory can still be
    // registered, yet it answers CLASS_E_CLASSNOTAVAILABLE here, as an unknown CLSID does.
    for (const auto& c : server.classes)
        if (IsEqualCLSID(*c.clsid, clsid))
            return c.factory ? c.factory()->QueryInterface(riid, ppv) : CLASS_E_CLASSNOTAVAILABLE;
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT can_unload_now() { return Module::lock_count() == 0 ? S_OK : S_FALSE; }

}  // namespace kit::com
