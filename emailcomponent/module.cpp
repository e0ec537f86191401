// The e-mail component server: its class table (class_table.inc), AppID and type library.
#include "emailcomponent/class_table.h"
#include "TolvoEmailComponent.h"
#include "kit/com/server.h"

namespace {
// {6f0d3c3a-8a57-4f2e-9c1d-2b7e54a1c0de}
const GUID kAppId = {0x6f0d3c3a, 0x8a57, 0x4f2e, {0x9c, 0x1d, 0x2b, 0x7e, 0x54, 0xa1, 0xc0, 0xde}};
}  // namespace

// Hands the COM kit one definition of this server, built on the first call and then shared, so the
// reference stays valid for later callers such as class_in_table.
const kit::com::ServerDefinition& kit::com::server_definition() {
// Turns one table row into a class entry: a row named PhoneNumber would give CLSID_PhoneNumber,
// the ProgID "TolvoEmailComponent.PhoneNumber" and tec::factory_PhoneNumber.
#define TEC_CLASS(name, description)                                                           \
    {&CLSID_##name, description, L"TolvoEmailComponent." #name, ProgIdForms::VersionedAndIndependent, \
     Threading::Apartment, &tec::factory_##name},
    static const ServerDefinition server{{
#include "emailcomponent/class_table.inc"
                                         },
                                         &LIBID_TOLVOEMAILCOMPONENTLib, 1, 0, &kAppId, L"TolvoEmailComponent"};
#undef TEC_CLASS
    return server;
}

// Compares the GUIDs by value, entry by entry; a class absent from the table gives false.
bool tec::class_in_table(REFCLSID clsid) {
    for (const auto& entry : kit::com::server_definition().classes)
        if (IsEqualCLSID(*entry.clsid, clsid)) return true;
    return false;
}
