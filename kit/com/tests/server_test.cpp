// The kit's test server as COM and its users meet it: registered and unregistered through
// its exports, loaded, unloaded and loaded again.
#include <gtest/gtest.h>

#include <string>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/server.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"
#include "test_objects.h"

using kit::com::ComPtr;

namespace {

// {5e0d9c47-2b1a-4c3d-9e8f-7a6b5c4d3e2f}, {0b6c5d2e-6f7a-4b3c-8d9e-1f2a3b4c5d6e}
const CLSID kClass = {0x5e0d9c47, 0x2b1a, 0x4c3d, {0x9e, 0x8f, 0x7a, 0x6b, 0x5c, 0x4d, 0x3e, 0x2f}};
// These ids repeat the ones in the two builds of the test server and must change together with
// them.
const CLSID kHalfClass = {0x0b6c5d2e, 0x6f7a, 0x4b3c, {0x8d, 0x9e, 0x1f, 0x2a, 0x3b, 0x4c, 0x5d, 0x6e}};
// The same AppIDs as in the test server, spelled as key paths. Registry lookups ignore case, so
// the capitals do not matter.
const wchar_t kAppIdKey[] = L"AppID\\{9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D}";
const wchar_t kHalfAppIdKey[] = L"AppID\\{3C2B1A09-8F7E-4D6C-9B5A-4E3D2C1B0A98}";

// Owns one LoadLibrary reference to a DLL in the build's bin directory. Copying is ruled out
// because two holders would free the same reference twice.
class Library {
public:
    explicit Library(const wchar_t* name) {
        // Narrows the name character by character, which is right for ASCII names only.
        std::string path = std::string(TOLVO_BINARY_DIR) + "/bin/" + std::string(name, name + wcslen(name)) + ".dll";
        module_ = LoadLibraryA(path.c_str());
    }
    ~Library() { unload(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // Clearing the handle lets the destructor run after an explicit unload without a second
    // FreeLibrary.
    void unload() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }
    explicit operator bool() const { return module_ != nullptr; }
    // F is a function type, and the result is null when the module has no such export. The pointer
    // is valid only while the module stays loaded.
    template <class F>
    F* export_of(const char* name) const {
        return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    // A missing export comes back as E_NOTIMPL, so a test expecting S_OK or S_FALSE fails without
    // calling through null.
    HRESULT call(const char* name) const {
        auto* f = export_of<HRESULT STDAPICALLTYPE()>(name);
        return f ? f() : E_NOTIMPL;
    }
    // The path as the loader knows it, which is what the registration is expected to write into
    // InprocServer32.
    std::wstring path() const {
        wchar_t text[MAX_PATH] = {};
        GetModuleFileNameW(module_, text, MAX_PATH);
        return text;
    }

private:
    HMODULE module_ = nullptr;
};

// Reads through HKEY_CLASSES_ROOT, as COM clients do. An absent key and an absent value give
// different texts, so a half-removed key is not mistaken for a removed one.
std::wstring value(const std::wstring& path, const std::wstring& name = L"") {
    auto key = kit::win::open_key(HKEY_CLASSES_ROOT, path);
    return key ? kit::win::get_string(key.get(), name).value_or(L"<no value>") : L"<no key>";
}

// Asks for version 1.0 in the neutral locale; the path found is dropped, as success alone answers
// the question.
bool typelib_registered() {
    kit::com::Bstr path;
    return SUCCEEDED(QueryPathOfRegTypeLib(LIBID_KitTestLib, 1, 0, 0, path.put()));
}

// The keys a registration of the server leaves; all "<no key>" once it is unregistered.
std::wstring keys_of(const CLSID& clsid, const wchar_t* prog_id, const wchar_t* appid_key) {
    const std::wstring c = L"CLSID\\" + kit::com::guid_string(clsid);
    // The order is server path, ProgID, versioned ProgID, AppID. A key that is left without a
    // default value yields "<no value>" and so still differs from the unregistered state.
    return value(c + L"\\InprocServer32") + L";" + value(prog_id) + L";" + value(std::wstring(prog_id) + L".1") +
           L";" + value(appid_key);
}

}  // namespace

// One test for the server, whose keys two test processes at once would share.
TEST(ServerRegistration, RegistersAndUnregistersEndToEndTwiceAndLeavesANewerCopy) {
    Library server(L"KitTestServer");
    ASSERT_TRUE(server);
    const std::wstring gone = L"<no key>;<no key>;<no key>;<no key>";
    // The second round shows that unregistering leaves nothing that hinders a new registration.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_HR(S_OK, server.call("DllRegisterServer"));
        EXPECT_EQ(keys_of(kClass, L"Kit.TestServerCounter", kAppIdKey),
                  server.path() + L";Kit Test Counter;Kit Test Counter;KitTestServer");
        EXPECT_TRUE(typelib_registered());
        ComPtr<IKitCounter> counter;
        // Goes from the ProgID through the registry to the class, so it also proves that the
        // written keys work together.
        EXPECT_HR(S_OK, kit::com::create_instance(L"Kit.TestServerCounter", counter));
        counter.reset();

        EXPECT_HR(S_OK, server.call("DllUnregisterServer"));
        EXPECT_EQ(keys_of(kClass, L"Kit.TestServerCounter", kAppIdKey), gone);
        EXPECT_FALSE(typelib_registered());
        // Nothing left to remove is no failure.
        EXPECT_HR(S_OK, server.call("DllUnregisterServer"));
    }

    // A newer copy elsewhere took the class over: unregistering this one leaves it.
    ASSERT_HR(S_OK, server.call("DllRegisterServer"));
    const std::wstring server_key = L"CLSID\\" + kit::com::guid_string(kClass) + L"\\InprocServer32";
    // Opens the existing key and does not create one, so a missing registration shows up as a
    // failure. ASSERT_TRUE returns from the lambda alone; the test itself goes on.
    auto point_server_at = [&](const std::wstring& path) {
        auto key = kit::win::open_key(HKEY_CLASSES_ROOT, server_key, KEY_WRITE);
        ASSERT_TRUE(key);
        kit::win::set_string(key.get(), L"", path);
    };
    point_server_at(L"C:\\newer\\KitTestServer.dll");
    EXPECT_HR(S_OK, server.call("DllUnregisterServer"));
    EXPECT_EQ(value(server_key), L"C:\\newer\\KitTestServer.dll");
    EXPECT_EQ(value(L"Kit.TestServerCounter\\CLSID"), kit::com::guid_string(kClass));
    EXPECT_NE(value(kAppIdKey), L"<no key>");  // a class of the server still uses it
    // Hands the class back to this module, so that the last unregistering recognises it as its own
    // and clears the real registry.
    point_server_at(server.path());
    EXPECT_HR(S_OK, server.call("DllUnregisterServer"));
    EXPECT_EQ(keys_of(kClass, L"Kit.TestServerCounter", kAppIdKey), gone);
}

TEST(ServerRegistration, AHalfWrittenRegistrationIsCleanedUp) {
    Library server(L"KitTestServerHalf");
    ASSERT_TRUE(server);
    // Its classes are written, then its second type library is missing.
    EXPECT_TRUE(FAILED(server.call("DllRegisterServer")));
    // The failed registration does not undo what it wrote. The class keys are still there, and
    // removing them is left to DllUnregisterServer.
    EXPECT_EQ(value(L"Kit.HalfRegisteredCounter\\CLSID"), kit::com::guid_string(kHalfClass));
    EXPECT_HR(S_OK, server.call("DllUnregisterServer"));
    EXPECT_EQ(keys_of(kHalfClass, L"Kit.HalfRegisteredCounter", kHalfAppIdKey), L"<no key>;<no key>;<no key>;<no key>");
    EXPECT_HR(S_OK, server.call("DllUnregisterServer"));
}

TEST(ServerLifetime, UnloadsWhenNothingIsLeftAndLoadsAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Library server(L"KitTestServer");
        ASSERT_TRUE(server);
        // Calls the export directly, so this test depends on no registration.
        auto* get_class_object = server.export_of<HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**)>("DllGetClassObject");
        ASSERT_TRUE(get_class_object);
        ComPtr<IClassFactory> factory;
        ASSERT_HR(S_OK, get_class_object(kClass, IID_IClassFactory, factory.put_void()));
        EXPECT_HR(S_OK, server.call("DllCanUnloadNow"));  // a factory does not keep it loaded

        ComPtr<IKitCounter> counter;
        ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IKitCounter, counter.put_void()));
        long total = 0;
        EXPECT_HR(S_OK, counter->Add(3, &total));
        EXPECT_EQ(total, 3);  // a fresh object in a freshly loaded module
        EXPECT_HR(S_FALSE, server.call("DllCanUnloadNow"));
        // The lock is taken before the counter goes, so the next S_FALSE can come from the lock
        // alone.
        factory->LockServer(TRUE);
        counter.reset();
        EXPECT_HR(S_FALSE, server.call("DllCanUnloadNow"));
        factory->LockServer(FALSE);
        EXPECT_HR(S_OK, server.call("DllCanUnloadNow"));
        // The factory's code lives in the DLL, so its pointer must be released before the module
        // is unloaded.
        factory.reset();

        server.unload();
        // A null handle shows that no reference to the module is left, so the next round loads it
        // anew.
        EXPECT_EQ(GetModuleHandleW(L"KitTestServer.dll"), nullptr);
    }
}
