// A server of the kit's own, registered and loaded by the kit's tests themselves.
// Built twice: as is, and (KIT_TEST_SERVER_HALF_REGISTERS) with a type library resource
// it lacks, so that its registration fails midway.
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "kit/com/tests/test_objects.h"

namespace {

#ifdef KIT_TEST_SERVER_HALF_REGISTERS
// {0b6c5d2e-6f7a-4b3c-8d9e-1f2a3b4c5d6e}
const CLSID kClass = {0x0b6c5d2e, 0x6f7a, 0x4b3c, {0x8d, 0x9e, 0x1f, 0x2a, 0x3b, 0x4c, 0x5d, 0x6e}};
const wchar_t kProgId[] = L"Kit.HalfRegisteredCounter";
const GUID* const kTypeLib = nullptr;
const int kExtraTypeLibs = 1;  // resource 2, which the module does not have
// {3c2b1a09-8f7e-4d6c-9b5a-4e3d2c1b0a98}
const GUID kAppId = {0x3c2b1a09, 0x8f7e, 0x4d6c, {0x9b, 0x5a, 0x4e, 0x3d, 0x2c, 0x1b, 0x0a, 0x98}};
#else
// {5e0d9c47-2b1a-4c3d-9e8f-7a6b5c4d3e2f}
const CLSID kClass = {0x5e0d9c47, 0x2b1a, 0x4c3d, {0x9e, 0x8f, 0x7a, 0x6b, 0x5c, 0x4d, 0x3e, 0x2f}};
const wchar_t kProgId[] = L"Kit.TestServerCounter";
const GUID* const kTypeLib = &LIBID_KitTestLib;
const int kExtraTypeLibs = 0;
// {9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d}
const GUID kAppId = {0x9a8b7c6d, 0x5e4f, 0x4a3b, {0x8c, 0x2d, 0x1e, 0x0f, 0x9a, 0x8b, 0x7c, 0x6d}};
#endif

}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&kClass, L"Kit Test Counter", kProgId, ProgIdForms::VersionedAndIndependent, Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<kit_test::CCounter>::get()); }}},
        kTypeLib, 1, 0, &kAppId, L"KitTestServer", kExtraTypeLibs};
    return server;
}
