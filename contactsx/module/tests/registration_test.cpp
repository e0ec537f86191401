// The library's registration: every key and value it writes, under a scratch root key by
// key, then removed by unregistration (twice); the real registration of the test prefix
// (regsvr32 of the built library) read back; the class objects the library hands out.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "TolvoContactsX.h"
#include "contactsx/controls/tccombo_prop_page.h"
#include "contactsx/controls/tclist_prop_page.h"
#include "contactsx/module/load_text.h"
#include "contactsx/module/registration.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/server.h"
#include "kit/testing/hresult.h"
#include "kit/testing/registry_dump.h"
#include "kit/win/registry.h"

namespace TCX {
namespace {

using kit::com::ComPtr;
using kit::com::guid_string;

// Builds the expected registry content as a map and compares it with a dump of what registration
// wrote. In the map a plain path stands for a key, and a path with "|" and a value name stands for
// a value, with nothing after the bar for the default value. The fixture works beneath a key in
// HKEY_CURRENT_USER named after the process id, so parallel runs do not meet and the real classes
// stay untouched. The later tests go through COM and HKEY_CLASSES_ROOT and need the built library
// to be registered.
std::wstring ScratchParent() { return L"Software\\TolvoContactsXTests\\" + std::to_wstring(GetCurrentProcessId()); }
// Plays the part of the classes root. Clean-up deletes its parent, which takes this key along.
std::wstring Scratch() { return ScratchParent() + L"\\Classes"; }


// The keys of one automation class.
void ExpectObject(std::map<std::wstring, std::wstring>& keys, const CLSID& clsid, const std::wstring& prog_id,
                  const std::wstring& description, const std::wstring& path) {
    const std::wstring c = L"CLSID\\" + guid_string(clsid);
    // For TCX.User this is TCX.User.1, with the description and the CLSID. The unversioned key
    // repeats both and adds CurVer, which points back to the versioned name.
    keys[prog_id + L".1"] = L"";
    keys[prog_id + L".1|"] = description;
    keys[prog_id + L".1\\CLSID"] = L"";
    keys[prog_id + L".1\\CLSID|"] = guid_string(clsid);
    keys[prog_id] = L"";
    keys[prog_id + L"|"] = description;
    keys[prog_id + L"\\CLSID"] = L"";
    keys[prog_id + L"\\CLSID|"] = guid_string(clsid);
    keys[prog_id + L"\\CurVer"] = L"";
    keys[prog_id + L"\\CurVer|"] = prog_id + L".1";
    keys[c] = L"";
    keys[c + L"|"] = description;
    // The value exists but is empty, so it needs its own entry for the maps to be equal.
    keys[c + L"|AppID"] = L"";
    for (const auto& [sub, value] : std::map<std::wstring, std::wstring>{
             {L"ProgID", prog_id + L".1"},
             {L"VersionIndependentProgID", prog_id},
             {L"Programmable", L""},
             {L"InprocServer32", path},
             {L"TypeLib", guid_string(LIBID_TCXLib)}}) {
        // A subkey gives two entries, one for the key and one for its default value.
        keys[c + L"\\" + sub] = L"";
        keys[c + L"\\" + sub + L"|"] = value;
    }
    keys[c + L"\\InprocServer32|ThreadingModel"] = L"Apartment";
}

// A control's keys: its versioned ProgID only, the control markers, its toolbox bitmap.
void ExpectControl(std::map<std::wstring, std::wstring>& keys, const CLSID& clsid, const std::wstring& prog_id,
                   const std::wstring& name, const std::wstring& path) {
    const std::wstring c = L"CLSID\\" + guid_string(clsid);
    // The ProgID passed in already ends in its version, as in TCX.TCListCtrl.1, whereas
    // ExpectObject appends it.
    keys[prog_id] = L"";
    keys[prog_id + L"|"] = name;
    keys[prog_id + L"\\CLSID"] = L"";
    keys[prog_id + L"\\CLSID|"] = guid_string(clsid);
    keys[c] = L"";
    keys[c + L"|"] = name;
    // MiscStatus and MiscStatus\1 are both listed because each level is a key with its own default
    // value.
    for (const auto& [sub, value] : std::map<std::wstring, std::wstring>{
             {L"ProgID", prog_id},
             {L"InprocServer32", path},
             {L"TypeLib", guid_string(LIBID_TCXLib)},
             {L"Control", L""},
             {L"MiscStatus", L"0"},
             {L"MiscStatus\\1", L"197009"},
             {L"ToolboxBitmap32", path + L", 1"},
             {L"Version", L"1.0"}}) {
        keys[c + L"\\" + sub] = L"";
        keys[c + L"\\" + sub + L"|"] = value;
    }
    keys[c + L"\\InprocServer32|ThreadingModel"] = L"Apartment";
}

std::map<std::wstring, std::wstring> Expected(const std::wstring& path) {
    std::map<std::wstring, std::wstring> keys;
    // Written out instead of taken from guid_string, so the test also checks the braces and
    // capitals of the registered text.
    const std::wstring appid = L"{B5DB0E4E-8000-4869-B5DC-920A14302CB3}";
    // Creating a nested key also creates its missing parents, so these two appear without a value
    // of their own.
    keys[L"AppID"] = L"";
    keys[L"CLSID"] = L"";
    keys[L"AppID\\" + appid] = L"";
    keys[L"AppID\\" + appid + L"|"] = L"TCX";
    keys[L"AppID\\TCX.DLL"] = L"";
    keys[L"AppID\\TCX.DLL|AppID"] = appid;
    ExpectObject(keys, CLSID_User, L"TCX.User", L"User Class", path);
    ExpectObject(keys, CLSID_Call, L"TCX.Call", L"Call Class", path);
    ExpectObject(keys, CLSID_Chat, L"TCX.Chat", L"Chat Class", path);
    ExpectObject(keys, CLSID_UserCollection, L"TCX.UserCollection", L"UserCollection Class", path);
    ExpectControl(keys, CLSID_TCList, L"TCX.TCListCtrl.1", L"TCList Control", path);
    ExpectControl(keys, CLSID_TCCombo, L"TCX.TCComboCtrl.1", L"TCCombo Control", path);
    // The two property pages.
    for (const auto& [id, prog_id, name] : {std::tuple{CLSID_TCListPropPage, L"TCX.TCListPropPage.1", L"TCList Property Page"},
                                            std::tuple{CLSID_TCComboPropPage, L"TCX.TCComboPropPage.1", L"TCCombo Property Page"}}) {
        const std::wstring page = L"CLSID\\" + guid_string(id);
        const std::wstring prog = prog_id;
        keys[prog] = L"";
        keys[prog + L"|"] = name;
        keys[prog + L"\\CLSID"] = L"";
        keys[prog + L"\\CLSID|"] = guid_string(id);
        keys[page] = L"";
        keys[page + L"|"] = name;
        // The pages are registered in the group of the automation classes, which is where this
        // empty value comes from. They still have no unversioned ProgID and none of the control
        // subkeys.
        keys[page + L"|AppID"] = L"";
        for (const auto& [sub, value] : std::map<std::wstring, std::wstring>{
                 {L"ProgID", prog}, {L"InprocServer32", path}, {L"TypeLib", guid_string(LIBID_TCXLib)}}) {
            keys[page + L"\\" + sub] = L"";
            keys[page + L"\\" + sub + L"|"] = value;
        }
        keys[page + L"\\InprocServer32|ThreadingModel"] = L"Apartment";
    }
    return keys;
}

class LibraryRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier run with the same process id may have left if it ended before
        // TearDown.
        kit::win::delete_tree(HKEY_CURRENT_USER, ScratchParent());
        root_ = kit::win::create_key(HKEY_CURRENT_USER, Scratch());
        // A fatal failure in SetUp keeps the test body from running with a null root.
        ASSERT_TRUE(root_);
    }
    void TearDown() override {
        // Closed before the delete, because Windows keeps a deleted key until its last handle is
        // closed.
        root_.reset();
        kit::win::delete_tree(HKEY_CURRENT_USER, ScratchParent());
    }
    // The empty prefix makes the dumped paths relative to the scratch root, the form Expected
    // uses.
    std::map<std::wstring, std::wstring> Keys() {
        std::map<std::wstring, std::wstring> out;
        kit::testing::dump_registry(root_.get(), L"", out);
        return out;
    }
    kit::win::UniqueHKey root_;
};

TEST_F(LibraryRegistration, WritesEveryKeyThenUnregistrationTwiceRemovesThemAll) {
    const std::wstring path = L"C:\\Program Files\\Tolvo\\TolvoContactsX.dll";
    // The file need not exist: with_typelib is false, so the path is only written as text.
    ASSERT_HR(S_OK, RegisterLibrary(root_.get(), path, false));
    // Comparing whole maps also catches a key that was written but not expected.
    EXPECT_EQ(Expected(path), Keys());

    // The second round finds nothing left to remove and must still succeed.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_HR(S_OK, UnregisterLibrary(root_.get(), path, false));
        // HKCR\AppID (like CLSID) is never removed as a whole.
        EXPECT_EQ((std::map<std::wstring, std::wstring>{{L"AppID", L""}, {L"CLSID", L""}}), Keys());
    }
}

TEST_F(LibraryRegistration, AFailedStepGivesItsCodeAndRemovesWhatWasWritten) {
    EXPECT_HR(E_INVALIDARG, RegisterLibrary(root_.get(), L"", false));
    // A module without a type library: the type library step fails after the automation
    // classes were written; they are removed again.
    const std::wstring missing = L"C:\\nowhere\\TolvoContactsX.dll";
    EXPECT_HR(SELFREG_E_TYPELIB, RegisterLibrary(root_.get(), missing, true));
    // Only the empty parents remain, which shows that the AppID entries were removed along with
    // the classes.
    EXPECT_EQ((std::map<std::wstring, std::wstring>{{L"AppID", L""}, {L"CLSID", L""}}), Keys());
}

TEST_F(LibraryRegistration, AnotherCopysClassesAreLeftInPlace) {
    const std::wstring mine = L"C:\\a\\TolvoContactsX.dll", theirs = L"C:\\b\\TolvoContactsX.dll";
    ASSERT_HR(S_OK, RegisterLibrary(root_.get(), theirs, false));
    // For the classes, a path that differs from the registered one is not an error; they are
    // simply left alone.
    EXPECT_HR(S_OK, UnregisterLibrary(root_.get(), mine, false));
    const auto keys = Keys();
    // Samples one class from each registration group, a control here and an automation class
    // below.
    EXPECT_EQ(1u, keys.count(L"TCX.TCListCtrl.1"));
    EXPECT_EQ(theirs, keys.at(L"CLSID\\" + guid_string(CLSID_User) + L"\\InprocServer32|"));
}

TEST(LibraryRegistrationInThePrefix, RegsvrWroteTheClassesAndTheTypeLibrary) {
    std::wstring path = L"" TOLVO_BINARY_DIR "/bin/TolvoContactsX.dll";
    // The build directory may be spelled with forward slashes, while the registered path has
    // backslashes.
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    const auto expected = Expected(path);
    std::map<std::wstring, std::wstring> found;
    // Only chosen subtrees are dumped, since the real root also holds the classes of other
    // software and cannot be compared as a whole.
    for (const auto& key : {L"TCX.TCListCtrl.1", L"TCX.TCComboCtrl.1", L"TCX.User", L"TCX.User.1",
                            L"TCX.UserCollection", L"TCX.Call.1", L"TCX.Chat"}) {
        found[key] = L"";
        kit::testing::dump_registry(HKEY_CLASSES_ROOT, key, found);
    }
    for (const CLSID* clsid : {&CLSID_TCList, &CLSID_TCCombo, &CLSID_User, &CLSID_UserCollection}) {
        const std::wstring c = L"CLSID\\" + guid_string(*clsid);
        found[c] = L"";
        kit::testing::dump_registry(HKEY_CLASSES_ROOT, c, found);
    }
    found.erase(L"CLSID");
    for (const auto& [key, value] : found) {
        SCOPED_TRACE(::testing::PrintToString(key));
        // Asserted first because at() throws for a key the map lacks.
        ASSERT_EQ(1u, expected.count(key));
        // Case is ignored because the same Windows path can be registered with different capitals.
        EXPECT_EQ(0, _wcsicmp(expected.at(key).c_str(), value.c_str())) << ::testing::PrintToString(value);
    }
    // The opened key is a temporary that lives to the end of the full expression, so its handle is
    // valid during the read. value_or turns a missing value into a plain mismatch.
    EXPECT_EQ(L"TCX", kit::win::get_string(kit::win::open_key(HKEY_CLASSES_ROOT,
                                                                L"AppID\\{B5DB0E4E-8000-4869-B5DC-920A14302CB3}")
                                               .get(),
                                           L"")
                          .value_or(L""));
    kit::com::Bstr library;
    // Looks up version 1.0 with the neutral locale and yields the path registered for it.
    ASSERT_HR(S_OK, QueryPathOfRegTypeLib(LIBID_TCXLib, 1, 0, 0, library.put()));
    EXPECT_EQ(0, _wcsicmp(path.c_str(), library.str().c_str()));
}

TEST(LibraryClassObjects, OnlyTheCollectionAndTheControlHaveOne) {
    ComPtr<IClassFactory> factory;
    // These CLSIDs are registered, but their table entries have no factory getter.
    for (const CLSID* clsid : {&CLSID_User, &CLSID_Call, &CLSID_Chat}) {
        EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE,
                  CoGetClassObject(*clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.put_void()));
    }
    ASSERT_HR(S_OK, CoGetClassObject(CLSID_UserCollection, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                     factory.put_void()));
    ComPtr<IUnknown> outer_made;
    ComPtr<IUnknown> outer;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_UserCollection, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     outer.put_void()));
    // A live object serves as the outer unknown; with null this would be an ordinary creation and
    // would not test aggregation.
    EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.get(), IID_IUnknown, outer_made.put_void()));
    ASSERT_HR(S_OK, CoGetClassObject(CLSID_TCList, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                     factory.put_void()));
}

TEST(LibraryClassObjects, TheLibraryStaysLoadedWhileAControlLives) {
    ComPtr<IUnknown> control;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_TCList, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, control.put_void()));
    // GetModuleHandleW adds no reference, so the test does not itself keep the library loaded.
    HMODULE library = GetModuleHandleW(L"TolvoContactsX.dll");
    ASSERT_TRUE(library);
    using CanUnload = HRESULT(STDAPICALLTYPE*)();
    auto can_unload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(library, "DllCanUnloadNow")));
    ASSERT_TRUE(can_unload);
    // The answer covers the whole module, so the S_OK below also relies on objects of earlier
    // tests having been released.
    EXPECT_HR(S_FALSE, can_unload());
    control = nullptr;
    EXPECT_HR(S_OK, can_unload());
}

// The counter travels as a pointer in the LPARAM. Returning TRUE keeps the enumeration going;
// FALSE would end it at the first window.
BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountTransportWindow(HWND window, LPARAM count) {
    wchar_t prefix[64], name[128] = {};
    // The process id is written as eight hex digits, so process 4660 gives
    // "Tolvo-API-Win-Impl:00001234:". Windows of other processes do not match and are not counted.
    swprintf(prefix, 64, L"Tolvo-API-Win-Impl:%08x:", static_cast<unsigned>(GetCurrentProcessId()));
    // The buffer starts zeroed, so a failed read leaves an empty name that cannot match the
    // prefix.
    GetClassNameW(window, name, 128);
    if (wcsncmp(name, prefix, wcslen(prefix)) == 0) ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST(LibraryClassObjects, AControlWithoutASiteMakesNoWindowAndStartsNoTransport) {
    // What the e-mail component's installation check does.
    ComPtr<IUnknown> control;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_TCList, nullptr, CLSCTX_ALL, IID_IUnknown, control.put_void()));
    int windows = 0, transports = 0;
    // This walk sees only the current thread's windows. The next one covers top-level windows of
    // all threads, since a transport window might belong to another thread.
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&windows));
    EnumWindows(&CountTransportWindow, reinterpret_cast<LPARAM>(&transports));
    EXPECT_EQ(0, windows);
    EXPECT_EQ(0, transports);
}

TEST(LoadTextOrDefault, TheTableTextOrTheFallbackName) {
    HMODULE library = LoadLibraryW(L"" TOLVO_BINARY_DIR "/bin/TolvoContactsX.dll");
    ASSERT_TRUE(library);
    // Id 1 is IDS_TCLIST_TYPE_NAME. Its text differs from the fallback, so the result shows which
    // of the two was returned.
    EXPECT_EQ(L"TCList Control", LoadTextOrDefault(library, 1, L"TCList"));
    // The resource ids define no 999, so the lookup fails and the fallback comes back unchanged.
    EXPECT_EQ(L"TCList", LoadTextOrDefault(library, 999, L"TCList"));
    FreeLibrary(library);
}

}  // namespace
}  // namespace TCX
