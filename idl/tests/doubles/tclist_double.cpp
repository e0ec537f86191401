// Test double of the contacts list control "TCX.TCListCtrl.1" until the contacts control
// deliverable exists. It is registered as the real control is (a control, apartment
// threading, its miscellaneous status) so that a check for the control finds it, but it
// answers IUnknown only: a container that wants to show the control needs the real one.
// Each creation is written down (recorded_calls.h, double name "TCListCtrl").
#include "idl/tests/doubles/call_line.h"
#include "idl/tests/doubles/recorded_calls.h"
#include "kit/com/factory.h"
#include "kit/com/object.h"
#include "kit/com/server.h"

namespace {

// Apartment-threaded; there is nothing to call.
class CTCListDouble : public kit::com::ObjectRoot<CTCListDouble>, public IUnknown {
public:
    using Interfaces = kit::com::InterfaceList<IUnknown>;

    HRESULT final_construct() {
        test_doubles::record_call(L"TCListCtrl", test_doubles::call_line(L"Create"));
        return S_OK;
    }
};

// {c5d1e7a2-3b84-4f09-a6d2-1e8f90b3c764}
const CLSID kClsid = {0xc5d1e7a2, 0x3b84, 0x4f09, {0xa6, 0xd2, 0x1e, 0x8f, 0x90, 0xb3, 0xc7, 0x64}};

}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    // OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE |
    // SIMPLEFRAME | SETCLIENTSITEFIRST, as the real control registers.
    static const ServerDefinition server{
        {{&kClsid, L"TCList Control", L"TCX.TCListCtrl", ProgIdForms::VersionedOnly, Threading::Apartment,
          [] { return static_cast<IClassFactory*>(ClassFactory<CTCListDouble>::get()); }, true,
          {{L"Control", L""}, {L"MiscStatus", L"0"}, {L"MiscStatus\\1", L"196993"}}}}};
    return server;
}
