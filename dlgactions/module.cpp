// The actions dialog library T4OLDlgActions: one apartment-threaded class, registered
// without a ".1" ProgID, with its own type library only (the declaration library it embeds
// carries copies of the e-mail component's interfaces and is not registered).
#include "T4OLDlgActions.h"
#include "dlgactions/dlg_actions.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

const kit::com::ServerDefinition& kit::com::server_definition() {
    using kit::com::ClassFactory;
    static const ServerDefinition server{
        {{&CLSID_DlgActions, L"DlgActions", L"T4OLDlgActions.DlgActions", ProgIdForms::IndependentOnly,
          Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<dlgactions::CDlgActions>::get()); }}},
        &LIBID_T4OLDlgActions,
        1,
        0,
        nullptr,
        nullptr,
        0};
    return server;
}
