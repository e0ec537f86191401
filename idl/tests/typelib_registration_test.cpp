// The e-mail component's type libraries register and unregister cleanly: the library key
// names the file and every dual interface points its marshalling at the library.
// Each one is registered from its built file and removed again; a library that a server
// registers for good (the component's, by TolvoEmailComponent.dll) is registered from that
// server again afterwards, so the tests that marshal its interfaces find it. Tests that
// depend on that registration hold the same resource lock as these.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

#include "kit/com/com_ptr.h"
#include "kit/com/server.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"

using kit::com::ComPtr;

namespace {

std::wstring built_file(const char* name) {
    const std::string path = std::string(TOLVO_BINARY_DIR) + "/generated/" + name;
    return std::wstring(path.begin(), path.end());
}

class TypeLibRegistration : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(TypeLibRegistration, RegistersItsLibraryAndInterfacesAndRemovesThem) {
    std::wstring path = built_file(GetParam());
    ComPtr<ITypeLib> lib;
    ASSERT_HR(S_OK, LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.put()));
    TLIBATTR* attr = nullptr;
    ASSERT_HR(S_OK, lib->GetLibAttr(&attr));
    const TLIBATTR lib_attr = *attr;
    lib->ReleaseTLibAttr(attr);
    const std::wstring version = std::to_wstring(lib_attr.wMajorVerNum) + L"." + std::to_wstring(lib_attr.wMinorVerNum);
    const std::wstring lib_key = L"TypeLib\\" + kit::com::guid_string(lib_attr.guid) + L"\\" + version;

    ASSERT_HR(S_OK, RegisterTypeLib(lib.get(), path.data(), nullptr));
    EXPECT_TRUE(kit::win::key_exists(HKEY_CLASSES_ROOT, lib_key)) << GetParam();

    // Every dual interface now marshals through this library.
    std::vector<std::wstring> interfaces;
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        ComPtr<ITypeInfo> info;
        ASSERT_HR(S_OK, lib->GetTypeInfo(i, info.put()));
        TYPEATTR* type = nullptr;
        ASSERT_HR(S_OK, info->GetTypeAttr(&type));
        if (type->typekind == TKIND_DISPATCH && (type->wTypeFlags & TYPEFLAG_FDUAL))
            interfaces.push_back(L"Interface\\" + kit::com::guid_string(type->guid));
        info->ReleaseTypeAttr(type);
    }
    EXPECT_FALSE(interfaces.empty());
    for (const auto& key : interfaces) {
        auto typelib = kit::win::open_key(HKEY_CLASSES_ROOT, key + L"\\TypeLib");
        ASSERT_TRUE(typelib) << std::string(key.begin(), key.end());
        EXPECT_EQ(kit::win::get_string(typelib.get(), L""), kit::com::guid_string(lib_attr.guid));
    }

    ASSERT_HR(S_OK, UnRegisterTypeLib(lib_attr.guid, lib_attr.wMajorVerNum, lib_attr.wMinorVerNum, lib_attr.lcid,
                                      lib_attr.syskind));
    EXPECT_FALSE(kit::win::key_exists(HKEY_CLASSES_ROOT, lib_key));

    if (std::string(GetParam()) == "TolvoEmailComponent.tlb") {
        const std::string server = std::string(TOLVO_BINARY_DIR) + "/bin/TolvoEmailComponent.dll";
        ComPtr<ITypeLib> registered;
        ASSERT_HR(S_OK, LoadTypeLibEx(std::wstring(server.begin(), server.end()).c_str(), REGKIND_REGISTER,
                                      registered.put()));
        EXPECT_TRUE(kit::win::key_exists(HKEY_CLASSES_ROOT, lib_key));
    }
}

// The actions declaration library carries copies of the component's contact interfaces;
// registering it would point those interfaces at it, so it is only ever embedded.
INSTANTIATE_TEST_SUITE_P(EmailComponent, TypeLibRegistration,
                         ::testing::Values("TolvoEmailComponent.tlb", "dlgs-emailsettings-lib.tlb"));
