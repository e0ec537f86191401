// The contacts control library: its classes (the automation objects in the order User,
// Call, Chat, UserCollection, then the list and the combo control and the two property
// pages), its AppID and type library, and its registration.
#include "TolvoContactsX.h"
#include "contactsx/automation/user_collection.h"
#include "contactsx/controls/tccombo_ctrl.h"
#include "contactsx/controls/tclist_ctrl.h"
#include "contactsx/controls/tccombo_prop_page.h"
#include "contactsx/controls/tclist_prop_page.h"
#include "contactsx/module/registration.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

// Supplies the table of COM classes that class registration and class object lookup work from. An
// entry joins a CLSID with its description, ProgID stem, ProgID forms, threading model and a
// getter for its class factory. The table is built once, on the first call, and later calls return
// the same object, so references to its entries stay valid. The registration code reads it back
// through this function and splits it into groups.
const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server = [] {
        // User, Call and Chat have a null factory getter: they are registered, but asking for
        // their class object gives CLASS_E_CLASSNOTAVAILABLE.
        ServerDefinition s{
            {{&CLSID_User, L"User Class", L"TCX.User", ProgIdForms::VersionedAndIndependent, Threading::Apartment,
              nullptr},
             {&CLSID_Call, L"Call Class", L"TCX.Call", ProgIdForms::VersionedAndIndependent, Threading::Apartment,
              nullptr},
             {&CLSID_Chat, L"Chat Class", L"TCX.Chat", ProgIdForms::VersionedAndIndependent, Threading::Apartment,
              nullptr},
             {&CLSID_UserCollection, L"UserCollection Class", L"TCX.UserCollection",
              ProgIdForms::VersionedAndIndependent, Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<COM::CUserCollection>::get()); }},
             {&CLSID_TCList, L"TCList Control", L"TCX.TCListCtrl", ProgIdForms::VersionedOnly, Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<TCX::CTCListCtrl>::get()); }, false},
             {&CLSID_TCCombo, L"TCCombo Control", L"TCX.TCComboCtrl", ProgIdForms::VersionedOnly, Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<TCX::CTCComboCtrl>::get()); }, false},
             {&TCX::CLSID_TCListPropPage, L"TCList Property Page", L"TCX.TCListPropPage", ProgIdForms::VersionedOnly,
              Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<TCX::CTCListPropPage>::get()); }, false},
             {&TCX::CLSID_TCComboPropPage, L"TCCombo Property Page", L"TCX.TCComboPropPage", ProgIdForms::VersionedOnly,
              Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<TCX::CTCComboPropPage>::get()); }, false}},
            &LIBID_TCXLib};
        // Only the addresses are stored here. Both routines read this table through
        // server_definition(), so calling them at this point would re-enter the initialisation of
        // the static.
        s.custom_register = &TCX::RegisterServer;
        s.custom_unregister = &TCX::UnregisterServer;
        return s;
    }();
    return server;
}
