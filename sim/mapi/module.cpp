// TolvoSimMapi: the extended-MAPI library stand-in as an in-process server under the
// "SafeTolvoO" ProgIDs.
#include "SafeTolvoO.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "sim/mapi/address_lists.h"
#include "sim/mapi/safe_inspector.h"
#include "sim/mapi/session.h"

// The table is a function-local static, so it is built on the first call and each later call
// returns a reference to the same object.
const kit::com::ServerDefinition& kit::com::server_definition() {
    using kit::com::ClassFactory;
    using kit::com::ProgIdForms;
    using kit::com::Threading;
    // A row ties a CLSID and its ProgID to the factory of the class behind them; a mixed-up row
    // would still compile and hand out the wrong object. Apartment threading matters because the
    // session and the safe inspector keep their state in plain members without a lock.
    static const ServerDefinition server{
        {{&CLSID_SRDOSession, L"SafeTolvoO session", L"SafeTolvoO.SRDOSession", ProgIdForms::IndependentOnly,
          Threading::Apartment, ClassFactory<sim::mapi::CRDOSession>::get},
         {&CLSID_SSafeInspector, L"SafeTolvoO safe inspector", L"SafeTolvoO.SSafeInspector",
          ProgIdForms::IndependentOnly, Threading::Apartment, ClassFactory<sim::mapi::CSafeInspector>::get},
         {&CLSID_SAddressLists, L"SafeTolvoO address lists", L"SafeTolvoO.SAddressLists", ProgIdForms::IndependentOnly,
          Threading::Apartment, ClassFactory<sim::mapi::CAddressLists>::get},
         {&CLSID_SMAPIUtils, L"SafeTolvoO MAPI utilities", L"SafeTolvoO.SMAPIUtils", ProgIdForms::IndependentOnly,
          Threading::Apartment, ClassFactory<sim::mapi::CMAPIUtils>::get}},
        &LIBID_SafeTolvoO, 1, 0};
    return server;
}
