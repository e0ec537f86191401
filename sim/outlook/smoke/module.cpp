// The smoke-test add-in server: one apartment-threaded class, registered as
// "TolvoSim.SmokeAddin" (the add-in list entry is written by the build's set-up step).
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "sim/outlook/smoke/smoke_addin.h"

namespace {
// {5d1e7c38-94a2-4f06-b8d1-2c6a93e0f47b}
const CLSID kSmokeAddinClsid = {0x5d1e7c38, 0x94a2, 0x4f06, {0xb8, 0xd1, 0x2c, 0x6a, 0x93, 0xe0, 0xf4, 0x7b}};
}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&kSmokeAddinClsid, L"Tolvo simulated Outlook smoke-test add-in", L"TolvoSim.SmokeAddin",
          ProgIdForms::IndependentOnly, Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<sim::outlook::smoke::CSmokeAddin>::get()); }}}};
    return server;
}
