/*
 * Creates COM add-ins, connects them and later disconnects them, and reads the list of registered
 * ones from the registry. connect() puts an add-in into loaded_ only after its OnConnection
 * succeeded, and startup_complete() and shutdown() walk that list. Failures are written to the
 * journal and not returned, so one add-in cannot stop the others from loading. shutdown() does its
 * work once, then drops the references and asks each DLL still loaded whether it could be
 * unloaded.
 */
#include "sim/outlook/host/addin_host.h"

#include <cstdio>
#include <optional>

#include "kit/com/bstr.h"
#include "kit/com/safearray.h"
#include "kit/win/registry.h"

namespace sim::outlook::host {

namespace {

// Eight digits with leading zeros, as in 0x80004005: ten characters and the terminator fit the
// buffer.
std::wstring hresult_text(HRESULT hr) {
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// The module of the in-process server registered for the ProgID, when it is loaded.
HMODULE server_module(const std::wstring& prog_id) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(prog_id.c_str(), &clsid))) return nullptr;
    // A GUID in braces takes 38 characters plus the terminator.
    wchar_t text[40];
    if (!StringFromGUID2(clsid, text, 40)) return nullptr;
    kit::win::UniqueHKey key = kit::win::open_key(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + text + L"\\InprocServer32");
    if (!key) return nullptr;
    const auto path = kit::win::get_string(key.get(), L"");
    // GetModuleHandleW finds only modules already in the process and adds no reference, so the
    // question neither loads the DLL nor keeps it loaded.
    return path ? GetModuleHandleW(path->c_str()) : nullptr;
}

// What the add-in's DLL answers, once the host let the add-in go, when asked whether it
// may be unloaded (as CoFreeUnusedLibraries asks it): S_OK when none of its objects is
// alive and nothing locks it.
std::optional<HRESULT> can_unload(const std::wstring& prog_id) {
    // No answer, and so no journal entry, when the DLL is not loaded or does not export the
    // function.
    HMODULE module = server_module(prog_id);
    if (!module) return std::nullopt;
    using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
    auto ask = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    if (!ask) return std::nullopt;
    return ask();
}

// The `custom` argument of every call: an empty array of variants.
kit::com::SafeArray empty_custom() { return kit::com::SafeArray::adopt(SafeArrayCreateVector(VT_VARIANT, 0, 0)); }

}  // namespace

// Holds a reference to the add-in's object. If the add-in in turn keeps this COMAddIn, the two
// hold each other until shutdown() passes null here.
void CComAddIn::set_object(IDispatch* object, bool connected) {
    object_ = kit::com::ComPtr<IDispatch>(object);
    connected_ = connected;
}

STDMETHODIMP CComAddIn::get_Description(BSTR* value) { return kit::com::copy_to(addin_.description, value); }
STDMETHODIMP CComAddIn::get_ProgId(BSTR* value) { return kit::com::copy_to(addin_.prog_id, value); }

STDMETHODIMP CComAddIn::get_Connect(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = connected_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CComAddIn::get_Object(IDispatch** value) { return object_.copy_to(value); }

AddinHost::AddinHost(IDispatch* application, ICTPFactory* factory, Journal journal, Creator creator)
    : application_(application), factory_(factory), journal_(std::move(journal)), creator_(std::move(creator)) {}

// Add-ins are disconnected even if the owner never called shutdown(); after an earlier call this
// does nothing.
AddinHost::~AddinHost() { shutdown(); }

// The default creator. It accepts only in-process servers, and an unknown ProgID returns the error
// of the lookup.
HRESULT AddinHost::create_by_prog_id(const std::wstring& prog_id, kit::com::ComPtr<IUnknown>& out) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(prog_id.c_str(), &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, out.put_void());
}

void AddinHost::connect(const std::vector<RegisteredAddin>& addins) {
    for (const RegisteredAddin& addin : addins) {
        kit::com::ComPtr<IUnknown> object;
        HRESULT hr = creator_(addin.prog_id, object);
        if (FAILED(hr)) {
            journal_({L"host", L"addin-not-created", addin.prog_id, hresult_text(hr)});
            continue;
        }
        auto connection = object.try_query<IDTExtensibility2>();
        if (!connection) {
            journal_({L"host", L"addin-not-an-addin", addin.prog_id});
            continue;
        }
        kit::com::ComObject<CComAddIn>* made = nullptr;
        hr = kit::com::ComObject<CComAddIn>::create_instance(&made, addin);
        if (FAILED(hr)) continue;
        // Takes over the reference that came with `made`, so leaving this round early by
        // `continue` releases the add-in and its COMAddIn together.
        Loaded loaded{addin, connection, kit::com::ComPtr<IDispatch>::adopt(made), made};
        kit::com::SafeArray custom = empty_custom();
        // The interface wants the address of an array pointer, so a local copy of the pointer is
        // passed while `custom` keeps the array.
        SAFEARRAY* custom_array = custom.get();
        hr = connection->OnConnection(application_.get(), ext_cm_Startup, loaded.instance.get(), &custom_array);
        if (FAILED(hr)) {
            journal_({L"host", L"addin-connect-failed", addin.prog_id, hresult_text(hr)});
            continue;
        }
        // Set only after OnConnection succeeded: during that call the add-in still reads Connect
        // as false and Object as null.
        made->set_object(object.try_query<IDispatch>().get(), true);
        journal_({L"host", L"addin-connected", addin.prog_id});
        if (factory_) {
            if (auto consumer = object.try_query<ICustomTaskPaneConsumer>()) {
                // A failure here is only journaled; the add-in stays connected.
                hr = consumer->CTPFactoryAvailable(factory_.get());
                journal_({L"host", L"task-pane-factory", addin.prog_id, hresult_text(hr)});
            }
        }
        loaded_.push_back(std::move(loaded));
    }
}

void AddinHost::startup_complete() {
    for (Loaded& loaded : loaded_) {
        kit::com::SafeArray custom = empty_custom();
        SAFEARRAY* custom_array = custom.get();
        // The result goes into the journal alone, and an add-in that fails here still takes part
        // in shutdown.
        HRESULT hr = loaded.connection->OnStartupComplete(&custom_array);
        journal_({L"host", L"startup-complete", loaded.addin.prog_id, hresult_text(hr)});
    }
}

void AddinHost::shutdown() {
    if (shut_down_) return;
    // Set before the first callback, so a nested call from inside an add-in returns at once.
    shut_down_ = true;
    for (Loaded& loaded : loaded_) {
        kit::com::SafeArray custom = empty_custom();
        SAFEARRAY* custom_array = custom.get();
        loaded.connection->OnBeginShutdown(&custom_array);
    }
    // A second loop, so that every add-in has heard OnBeginShutdown before the first one is
    // disconnected.
    for (Loaded& loaded : loaded_) {
        kit::com::SafeArray custom = empty_custom();
        SAFEARRAY* custom_array = custom.get();
        loaded.connection->OnDisconnection(ext_dm_HostShutdown, &custom_array);
        // Drops the reference to the add-in's object, which could otherwise keep it alive through
        // its own COMAddIn.
        loaded.instance_object->set_object(nullptr, false);
        journal_({L"host", L"addin-disconnected", loaded.addin.prog_id});
    }
    // The names are copied because they are needed after loaded_ is cleared. The DLLs can be asked
    // only once the host's references are gone, as these would count as live objects.
    std::vector<std::wstring> released;
    for (const Loaded& loaded : loaded_) released.push_back(loaded.addin.prog_id);
    loaded_.clear();
    factory_ = nullptr;
    application_ = nullptr;
    for (const std::wstring& prog_id : released)
        if (const auto answer = can_unload(prog_id)) journal_({L"host", L"addin-unload", prog_id, hresult_text(*answer)});
}

std::vector<RegisteredAddin> read_registered_addins() {
    std::vector<RegisteredAddin> addins;
    kit::win::UniqueHKey list = kit::win::open_key(HKEY_CURRENT_USER, kAddinsKey);
    if (!list) return addins;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Reset in each round, because the call overwrites it with the length of the name found. A
        // key name has at most 255 characters, plus the terminator.
        DWORD length = 256;
        LSTATUS status = RegEnumKeyExW(list.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        RegisteredAddin addin;
        addin.prog_id = name;
        kit::win::UniqueHKey key = kit::win::open_key(list.get(), name);
        // An add-in whose key cannot be opened is still listed, but without a LoadBehavior, so
        // addins_to_load() passes over it.
        if (key) {
            if (auto behavior = kit::win::get_dword(key.get(), L"LoadBehavior")) addin.load_behavior = *behavior;
            addin.friendly_name = kit::win::get_string(key.get(), L"FriendlyName").value_or(L"");
            addin.description = kit::win::get_string(key.get(), L"Description").value_or(L"");
        }
        addins.push_back(std::move(addin));
    }
    return addins;
}

}  // namespace sim::outlook::host
