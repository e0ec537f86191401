// Test double of the actions dialog library: one apartment-threaded class, registered
// under the real class's ProgID. Its IDispatch comes from the embedded declaration
// library, which is not registered (the real library registers its own).
#include "idl/tests/doubles/dlg_actions_double.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

namespace {
// {7b3e6c20-0d4a-4f55-8e61-93a2c5d8f472}
const CLSID kClsid = {0x7b3e6c20, 0x0d4a, 0x4f55, {0x8e, 0x61, 0x93, 0xa2, 0xc5, 0xd8, 0xf4, 0x72}};
}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&kClsid, L"DlgActions test double", L"T4OLDlgActions.DlgActions", ProgIdForms::IndependentOnly,
          Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<test_doubles::CDlgActionsDouble>::get()); }}}};
    return server;
}
