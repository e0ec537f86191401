// Test double of the settings dialog library: one apartment-threaded class, registered
// under the real class's ProgID. Its IDispatch comes from the embedded declaration
// library, which is not registered (the real library registers its own).
#include "idl/tests/doubles/dlg_options_double.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

namespace {
// {2f0a9d64-51c8-4c2e-9a3b-6e1f27d40c11}
const CLSID kClsid = {0x2f0a9d64, 0x51c8, 0x4c2e, {0x9a, 0x3b, 0x6e, 0x1f, 0x27, 0xd4, 0x0c, 0x11}};
}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&kClsid, L"DlgOptionsEMail test double", L"T4OLDlgSettings.DlgOptionsEMail", ProgIdForms::IndependentOnly,
          Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<test_doubles::CDlgOptionsEMailDouble>::get()); }}}};
    return server;
}
