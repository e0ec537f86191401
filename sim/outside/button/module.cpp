// The button stand-in server: one apartment-threaded ActiveX control.
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "sim/outside/button/button_control.h"

// The definition is a function-local static, so it is built on the first call and the returned
// reference stays valid afterwards. The closing 1, 2 is the type library version, matching the
// Version entry 1.2.
const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&CLSID_ButtonPlus, L"ButtonPlus Control", L"ButtonPlusCtl.ButtonPlus", ProgIdForms::IndependentOnly,
          Threading::Apartment, [] { return static_cast<IClassFactory*>(ClassFactory<outside::CButtonPlus>::get()); },
          true,
          {{L"Control", L""}, {L"MiscStatus", L"0"}, {L"MiscStatus\\1", L"131473"}, {L"Version", L"1.2"}}}},
        &LIBID_ButtonPlusCtl, 1, 2};
    return server;
}
