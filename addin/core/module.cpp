// The add-in deliverable TolvoOLAddIn: the apartment-threaded add-in class
// "Tolvo_for_Outlook.TolvoForOutlook", listed in Outlook's add-in list of the current user
// when it is registered, and the rule-trigger watcher "Tolvo_for_Outlook.cEventChopper".
#include "TolvoOLAddIn.h"
#include "addin/core/addin_object.h"
#include "addin/core/connection.h"
#include "addin/core/event_chopper_object.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server = [] {
        ServerDefinition definition{
            {{&CLSID_TolvoForOutlook, L"Tolvo Toolbar for Outlook", addin::kAddinProgId, ProgIdForms::IndependentOnly,
              Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<CTolvoForOutlook>::get()); }},
             {&CLSID_cEventChopper, L"Tolvo rule-trigger watcher", L"Tolvo_for_Outlook.cEventChopper",
              ProgIdForms::IndependentOnly, Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<CEventChopperObject>::get()); }}}};
        definition.typelib = &LIBID_Tolvo_for_Outlook;
        // The classes, then the add-in list entry; the entry goes first again.
        definition.custom_register = [] {
            HRESULT hr = register_server(server_definition());
            return SUCCEEDED(hr) ? static_cast<HRESULT>(addin::register_in_addin_list()) : hr;
        };
        definition.custom_unregister = [] {
            const HRESULT listed = static_cast<HRESULT>(addin::unregister_from_addin_list());
            const HRESULT hr = unregister_server(server_definition());
            return FAILED(hr) ? hr : listed;
        };
        return definition;
    }();
    return server;
}
