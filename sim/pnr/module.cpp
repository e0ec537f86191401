// The engine server: one class, "TolvoPNR.PNRParent"; the DLL is also the library face.
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "sim/pnr/pnr_parent.h"

namespace {
// {898be3b6-67e7-4ab8-af61-359c88b63edb}
const GUID kAppId = {0x898be3b6, 0x67e7, 0x4ab8, {0xaf, 0x61, 0x35, 0x9c, 0x88, 0xb6, 0x3e, 0xdb}};
}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&CLSID_PNRParent, L"PNRParent Class", L"TolvoPNR.PNRParent", ProgIdForms::VersionedAndIndependent,
          Threading::Both, [] { return static_cast<IClassFactory*>(ClassFactory<CPNRParent>::get()); }}},
        &LIBID_TolvoPNR, 1, 0,
        &kAppId, L"TolvoPNR"};
    return server;
}
