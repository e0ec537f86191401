// The highlight-settings stand-in server: one apartment-threaded class.
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "sim/outside/highlight/highlight_settings.h"

// Built on the first call and shared by later ones. The lambda postpones asking for the class
// factory until it is invoked. The closing 1, 0 is the type library version.
const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&CLSID_TolvoHighlightSettings2, L"TolvoHighlightSettings2 Class", L"TolvoDialog.TolvoHighlightSettings2",
          ProgIdForms::IndependentOnly, Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<outside::CTolvoHighlightSettings2>::get()); }}},
        &LIBID_TolvoDialog, 1, 0};
    return server;
}
