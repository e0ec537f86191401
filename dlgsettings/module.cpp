// The settings dialog library T4OLDlgSettings: one apartment-threaded class, registered
// without a ".1" ProgID, with its type library and the declaration library of the entry
// interfaces.
#include "T4OLDlgSettings.h"
#include "dlgsettings/dlg_options.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

const kit::com::ServerDefinition& kit::com::server_definition() {
    using kit::com::ClassFactory;
    static const ServerDefinition server{
        {{&CLSID_DlgOptionsEMail, L"DlgOptionsEMail", L"T4OLDlgSettings.DlgOptionsEMail", ProgIdForms::IndependentOnly,
          Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<dlgsettings::CDlgOptionsEMail>::get()); }}},
        &LIBID_T4OLDlgSettings,
        1,
        0,
        nullptr,
        nullptr,
        1};
    return server;
}
