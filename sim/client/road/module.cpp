// The road server: the add-in and the e-mail component double, apartment-threaded.
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "sim/client/road/email_component_double.h"
#include "sim/client/road/road_addin.h"

namespace {
// {7e3c51a9-0d24-4b86-9f17-5a2e8c6d40b1}
const CLSID kRoadAddinClsid = {0x7e3c51a9, 0x0d24, 0x4b86, {0x9f, 0x17, 0x5a, 0x2e, 0x8c, 0x6d, 0x40, 0xb1}};
}  // namespace

// The definition is built on the first call and lives as long as the module, so the returned
// reference stays valid. The ProgIDs are used as plain text elsewhere: CClientRoadAddin::run
// creates the double by its name, and the road test passes the add-in's name to the host, so a
// rename must be made there too.
const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&kRoadAddinClsid, L"Tolvo simulated client road add-in", L"TolvoSimTest.ClientRoadAddin",
          ProgIdForms::IndependentOnly, Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<tolvo::road::CClientRoadAddin>::get()); }},
         {&CLSID_EmailComponentDouble, L"Tolvo simulated client road: e-mail component double",
          L"TolvoSimTest.EmailComponentDouble", ProgIdForms::IndependentOnly, Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<tolvo::road::CEmailComponentDouble>::get()); }}},
        &LIBID_TolvoSimClientRoadLib, 1, 0};
    return server;
}
