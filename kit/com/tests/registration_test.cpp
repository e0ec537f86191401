/*
 * Runs class registration and removal against a scratch registry key and compares the result with
 * written-out expectations. A ServerDefinition describes the server. The kit registers it under
 * the fixture's root, a dump turns the tree into a map, and unregistering must bring the tree back
 * to its shared parents. Some tests alter the registry between the two steps, to see what
 * unregistering leaves alone. The class object lookup needs no registry and runs without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "kit/testing/hresult.h"
#include "kit/testing/registry_dump.h"
#include "kit/win/registry.h"
#include "test_objects.h"

using kit::com::ClassEntry;
using kit::com::ProgIdForms;
using kit::com::ServerDefinition;
using kit::com::Threading;

namespace {

// ctest runs test cases in parallel processes: each gets a scratch key of its own.
std::wstring scratch_parent() { return L"Software\\TolvoKitTests\\" + std::to_wstring(GetCurrentProcessId()); }
// The parent carries the process id and this key lies one level below it. TearDown therefore
// deletes the parent, or an empty key per process would stay behind.
std::wstring scratch() { return scratch_parent() + L"\\Classes"; }


// Goes into the class entries as a plain function. ClassObjectLookup compares pointers, so
// repeated calls must give the same factory.
IClassFactory* counter_factory() { return kit::com::ClassFactory<kit_test::CCounter>::get(); }

// Gives each test an empty root that takes the place of HKEY_CLASSES_ROOT, so nothing here touches
// real class registrations.
class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        // Process ids are reused, so a run that ended before its TearDown may have left keys under
        // the same name.
        kit::win::delete_tree(HKEY_CURRENT_USER, scratch());
        root_ = kit::win::create_key(HKEY_CURRENT_USER, scratch());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // root.
        ASSERT_TRUE(root_);
    }
    void TearDown() override {
        // The handle is closed first, because a deleted registry key lingers until its last open
        // handle is closed.
        root_.reset();
        kit::win::delete_tree(HKEY_CURRENT_USER, scratch_parent());
    }
    // Creates a key without values. It shows up in keys() as its path with an empty text.
    void set_marker(const std::wstring& path = L"Unrelated") { kit::win::create_key(root_.get(), path); }
    // Flattens the tree below the root. A key appears as its path with an empty text, a value as
    // path, bar and value name, so "Kit.Counter|" is the default value of Kit.Counter and a name
    // ending in "|AppID" is the value called AppID.
    std::map<std::wstring, std::wstring> keys() {
        std::map<std::wstring, std::wstring> out;
        kit::testing::dump_registry(root_.get(), L"", out);
        return out;
    }
    kit::win::UniqueHKey root_;
};

const GUID kAppId = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

}  // namespace

// Compares the whole map, so a key too many fails the test just as a missing one does.
TEST_F(Registration, WritesExactlyTheKeysOfAVersionedClassAndRemovesThem) {
    const ServerDefinition server{{{&CLSID_KitCounter, L"Counter Class", L"Kit.Counter",
                                    ProgIdForms::VersionedAndIndependent, Threading::Free, counter_factory}},
                                  &LIBID_KitTestLib, 1, 0, &kAppId, L"KitServer"};
    ASSERT_HR(S_OK, kit::com::register_classes(server, root_.get(), L"C:\\dir\\kit.dll"));

    const std::wstring clsid = kit::com::guid_string(CLSID_KitCounter);
    const std::wstring appid = kit::com::guid_string(kAppId);
    const std::wstring c = L"CLSID\\" + clsid;
    // The key AppID\kit.dll takes its name from the last part of the module path C:\dir\kit.dll.
    // Kit.Counter and Kit.Counter.1 both lead to the CLSID, and CurVer leads from the first to the
    // second. Programmable has an entry ending in a bar because its default value is written,
    // though empty; the bare CLSID and AppID parents have none.
    const std::map<std::wstring, std::wstring> expected = {
        {L"AppID", L""},
        {L"AppID\\" + appid, L""},
        {L"AppID\\" + appid + L"|", L"KitServer"},
        {L"AppID\\kit.dll", L""},
        {L"AppID\\kit.dll|AppID", appid},
        {L"CLSID", L""},
        {c, L""},
        {c + L"|", L"Counter Class"},
        {c + L"|AppID", appid},
        {c + L"\\ProgID", L""},
        {c + L"\\ProgID|", L"Kit.Counter.1"},
        {c + L"\\VersionIndependentProgID", L""},
        {c + L"\\VersionIndependentProgID|", L"Kit.Counter"},
        {c + L"\\Programmable", L""},
        {c + L"\\Programmable|", L""},
        {c + L"\\InprocServer32", L""},
        {c + L"\\InprocServer32|", L"C:\\dir\\kit.dll"},
        {c + L"\\InprocServer32|ThreadingModel", L"Free"},
        {c + L"\\TypeLib", L""},
        {c + L"\\TypeLib|", kit::com::guid_string(LIBID_KitTestLib)},
        {L"Kit.Counter", L""},
        {L"Kit.Counter|", L"Counter Class"},
        {L"Kit.Counter\\CLSID", L""},
        {L"Kit.Counter\\CLSID|", clsid},
        {L"Kit.Counter\\CurVer", L""},
        {L"Kit.Counter\\CurVer|", L"Kit.Counter.1"},
        {L"Kit.Counter.1", L""},
        {L"Kit.Counter.1|", L"Counter Class"},
        {L"Kit.Counter.1\\CLSID", L""},
        {L"Kit.Counter.1\\CLSID|", clsid},
    };
    EXPECT_EQ(keys(), expected);

    // Takes the same module path as the registration, since unregistering compares it with the
    // path stored in InprocServer32.
    ASSERT_HR(S_OK, kit::com::unregister_classes(server, root_.get(), L"C:\\dir\\kit.dll"));
    // The shared parents stay, empty.
    const std::map<std::wstring, std::wstring> left = {{L"AppID", L""}, {L"CLSID", L""}};
    EXPECT_EQ(keys(), left);
}

// The cases share one root, so each must unregister completely before the next one starts.
TEST_F(Registration, ProgIdFormsAndThreadingModels) {
    struct Case {
        ProgIdForms forms;
        Threading threading;
        const wchar_t* prog_id_value;  // CLSID\...\ProgID
        // Whether Kit.Counter exists, whether Kit.Counter.1 exists, and whether the links between
        // them (CurVer and VersionIndependentProgID) exist. The links are expected just where both
        // keys are.
        bool independent_key, versioned_key, vi_value;
        const wchar_t* model;
    };
    const Case cases[] = {
        {ProgIdForms::IndependentOnly, Threading::Apartment, L"Kit.Counter", true, false, false, L"Apartment"},
        {ProgIdForms::VersionedOnly, Threading::Apartment, L"Kit.Counter.1", false, true, false, L"Apartment"},
        {ProgIdForms::VersionedAndIndependent, Threading::Both, L"Kit.Counter.1", true, true, true, L"Both"},
    };
    for (const auto& t : cases) {
        // The members left out are value-initialised, so there is neither a type library nor an
        // AppID, which the checks below rely on.
        const ServerDefinition server{{{&CLSID_KitCounter, L"Counter", L"Kit.Counter", t.forms, t.threading,
                                        counter_factory}}};
        ASSERT_HR(S_OK, kit::com::register_classes(server, root_.get(), L"C:\\kit.dll"));
        // A modifiable copy, because operator[] inserts what it does not find. A missing value
        // then reads as empty text and fails the comparison; presence is tested with count, which
        // inserts nothing.
        auto k = keys();
        const std::wstring c = L"CLSID\\" + kit::com::guid_string(CLSID_KitCounter);
        EXPECT_EQ(k[c + L"\\ProgID|"], t.prog_id_value);
        EXPECT_EQ(k.count(L"Kit.Counter"), t.independent_key ? 1u : 0u);
        EXPECT_EQ(k.count(L"Kit.Counter\\CurVer"), t.vi_value ? 1u : 0u);
        EXPECT_EQ(k.count(L"Kit.Counter.1"), t.versioned_key ? 1u : 0u);
        EXPECT_EQ(k.count(c + L"\\VersionIndependentProgID"), t.vi_value ? 1u : 0u);
        EXPECT_EQ(k[c + L"\\InprocServer32|ThreadingModel"], t.model);
        EXPECT_EQ(k.count(c + L"\\TypeLib"), 0u);  // no type library given
        EXPECT_EQ(k.count(L"AppID"), 0u);
        ASSERT_HR(S_OK, kit::com::unregister_classes(server, root_.get(), L"C:\\kit.dll"));
        EXPECT_EQ(keys(), (std::map<std::wstring, std::wstring>{{L"CLSID", L""}}));
    }
}

TEST(ServerExports, ClassObjectLookup) {
    const ServerDefinition server{{{&CLSID_KitCounter, L"Counter", L"Kit.Counter", ProgIdForms::IndependentOnly,
                                    Threading::Apartment, counter_factory}}};
    kit::com::ComPtr<IClassFactory> factory;
    EXPECT_HR(S_OK, kit::com::get_class_object(server, CLSID_KitCounter, IID_IClassFactory, factory.put_void()));
    EXPECT_EQ(factory.get(), counter_factory());
    kit::com::ComPtr<IClassFactory> none;
    // An interface id serves as a well-formed GUID that the server does not list as a class.
    EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE,
              kit::com::get_class_object(server, IID_IKitCounter, IID_IClassFactory, none.put_void()));
    EXPECT_HR(E_POINTER, kit::com::get_class_object(server, CLSID_KitCounter, IID_IClassFactory, nullptr));
}

// Each case registers afresh, changes one thing, unregisters and checks what survived.
TEST_F(Registration, UnregistrationRemovesOnlyWhatStillNamesThisServer) {
    const ServerDefinition server{{{&CLSID_KitCounter, L"Counter", L"Kit.Counter", ProgIdForms::VersionedAndIndependent,
                                    Threading::Apartment, counter_factory}},
                                  nullptr, 1, 0, &kAppId, L"KitServer"};
    const std::wstring c = L"CLSID\\" + kit::com::guid_string(CLSID_KitCounter);
    // Any GUID other than the class's own would do here.
    const std::wstring other_clsid = kit::com::guid_string(IID_IKitOther);
    auto set = [&](const std::wstring& path, const std::wstring& text) {
        auto key = kit::win::create_key(root_.get(), path);
        kit::win::set_string(key.get(), L"", text);
    };
    struct Case {
        const char* what;
        std::function<void()> change;  // what happened to the registration meanwhile
        // Paths below the root that must survive unregistering. Other leftovers are caught by the
        // final comparison of keys().
        std::vector<std::wstring> kept;
    };
    // A foreign path in InprocServer32 keeps the class, both ProgIDs and the AppID. A ProgID with
    // a foreign CLSID keeps just itself: Kit.Counter stays while Kit.Counter.1, still pointing
    // here, goes. With the CLSID key gone there is no path left to compare, yet the ProgIDs and
    // the AppID must still go. Paths compare without regard to case, as Windows file names do.
    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"a newer copy registered elsewhere", [&] { set(c + L"\\InprocServer32", L"C:\\new\\kit.dll"); },
         {c, L"Kit.Counter", L"Kit.Counter.1", L"AppID\\" + kit::com::guid_string(kAppId)}},
        {"another class took the ProgID", [&] { set(L"Kit.Counter\\CLSID", other_clsid); }, {L"Kit.Counter"}},
        {"the CLSID key is gone already", [&] { kit::win::delete_tree(root_.get(), c); }, {}},
        {"the server path differs in case only", [&] { set(c + L"\\InprocServer32", L"c:\\DIR\\KIT.DLL"); }, {}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        ASSERT_HR(S_OK, kit::com::register_classes(server, root_.get(), L"C:\\dir\\kit.dll"));
        t.change();
        // Leaving foreign keys in place still counts as success. A failed EXPECT lets the loop go
        // on to its cleanup, so one bad case does not spoil the next.
        EXPECT_HR(S_OK, kit::com::unregister_classes(server, root_.get(), L"C:\\dir\\kit.dll"));
        for (const auto& key : t.kept) EXPECT_TRUE(kit::win::key_exists(root_.get(), key)) << std::string(key.begin(), key.end());
        // The entry named after the module file goes in every case, even where the AppID itself is
        // kept.
        EXPECT_FALSE(kit::win::key_exists(root_.get(), L"AppID\\kit.dll"));
        // Cleaned up by hand before the next case.
        for (const auto& key : t.kept) kit::win::delete_tree(root_.get(), key);
        EXPECT_EQ(keys(), (std::map<std::wstring, std::wstring>{{L"AppID", L""}, {L"CLSID", L""}}));
    }
}

TEST_F(Registration, RefusesWhatWouldEmptyTheRoot) {
    // A class without a ProgID, null or empty, registers and removes only its CLSID key.
    for (const wchar_t* prog_id : {static_cast<const wchar_t*>(nullptr), L""}) {
        // Both ProgID forms are asked for although there is no name. Used as a key path, an empty
        // name would mean the root itself, and deleting that tree would take Unrelated with it.
        const ServerDefinition server{{{&CLSID_KitCounter, L"Counter", prog_id, ProgIdForms::VersionedAndIndependent,
                                        Threading::Apartment, counter_factory}}};
        set_marker();
        ASSERT_HR(S_OK, kit::com::register_classes(server, root_.get(), L"C:\\kit.dll"));
        auto k = keys();
        EXPECT_EQ(k.count(L"CLSID\\" + kit::com::guid_string(CLSID_KitCounter) + L"\\ProgID"), 0u);
        ASSERT_HR(S_OK, kit::com::unregister_classes(server, root_.get(), L"C:\\kit.dll"));
        EXPECT_TRUE(kit::win::key_exists(root_.get(), L"Unrelated")) << "the root was emptied";
        EXPECT_EQ(keys(), (std::map<std::wstring, std::wstring>{{L"CLSID", L""}, {L"Unrelated", L""}}));
    }
    // An empty module path would name every AppID.
    const ServerDefinition with_appid{{}, nullptr, 1, 0, &kAppId, L"KitServer"};
    // A stranger's entry beside the server's own, which would vanish if the AppID key were deleted
    // as a whole.
    set_marker(L"AppID\\Unrelated");
    EXPECT_HR(E_INVALIDARG, kit::com::register_classes(with_appid, root_.get(), L""));
    EXPECT_HR(E_INVALIDARG, kit::com::unregister_classes(with_appid, root_.get(), L""));
    EXPECT_TRUE(kit::win::key_exists(root_.get(), L"AppID\\Unrelated"));
    // delete_tree refuses an empty path by itself too, and reports a Win32 error code, not an
    // HRESULT.
    EXPECT_EQ(kit::win::delete_tree(root_.get(), L""), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(kit::win::key_exists(root_.get(), L"Unrelated"));
}
