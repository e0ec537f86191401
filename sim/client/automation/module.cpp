// The automation library's server: the application object, and the user and user
// collection that callers make themselves. All three live in the creating apartment.
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "sim/client/automation/application.h"
#include "sim/client/automation/user.h"
#include "sim/client/automation/user_collection.h"

namespace {
// {ed6d486f-81ca-46d4-8f02-d370be50537f}
const GUID kAppId = {0xed6d486f, 0x81ca, 0x46d4, {0x8f, 0x02, 0xd3, 0x70, 0xbe, 0x50, 0x53, 0x7f}};
}  // namespace

// Defines the function that the COM kit declares, and so ties the general server code to this
// library's three classes. A class that callers should be able to create themselves needs an entry
// here; the other objects are reached through these.
const kit::com::ServerDefinition& kit::com::server_definition() {
    using tolvo4com::CTolvo;
    using tolvo4com::CTolvoUser;
    using tolvo4com::CTolvoUserCollection;
    // Built once, on the first call. The captureless lambdas put off fetching a class factory
    // until one is asked for, and the entries hold the addresses of the ids, which therefore must
    // have static lifetime.
    static const ServerDefinition server{
        {{&CLSID_Tolvo, L"Tolvo Class", L"Tolvo4COM.Tolvo", ProgIdForms::VersionedAndIndependent,
          Threading::Apartment, [] { return static_cast<IClassFactory*>(ClassFactory<CTolvo>::get()); }},
         {&CLSID_TolvoUser, L"TolvoUser Class", L"Tolvo4COM.TolvoUser", ProgIdForms::VersionedAndIndependent,
          Threading::Apartment, [] { return static_cast<IClassFactory*>(ClassFactory<CTolvoUser>::get()); }},
         {&CLSID_TolvoUserCollection, L"TolvoUserCollection Class", L"Tolvo4COM.TolvoUserCollection",
          ProgIdForms::VersionedAndIndependent, Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<CTolvoUserCollection>::get()); }}},
        &LIBID_TOLVO4COMLib, 1, 0,
        &kAppId, L"Tolvo4COM"};
    // Returning a reference is sound because the static object outlives the call.
    return server;
}
