// TolvoSimOutlook: the simulated Outlook's object model as an in-process server. Created
// by ProgID outside a host, it makes one application per process with the default fixture;
// a host registers its own application instead (running_application.h).
#include "OutlookSim.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"

namespace {

// {6f1c2d3e-8a47-4b5c-9e21-d4c7b8a90f13}
const GUID kAppId = {0x6f1c2d3e, 0x8a47, 0x4b5c, {0x9e, 0x21, 0xd4, 0xc7, 0xb8, 0xa9, 0x0f, 0x13}};

// The application a process gets from CoCreateInstance when no host registered its own.
class CProcessApplication : public sim::outlook::CApplication {
public:
    HRESULT final_construct() {
        HRESULT hr = CApplication::final_construct();
        if (SUCCEEDED(hr)) sim::outlook::load_default_fixture(store());
        return hr;
    }
};

IClassFactory* application_factory() {
    return kit::com::SingletonFactory<CProcessApplication>::get();
}

}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    using kit::com::ProgIdForms;
    using kit::com::Threading;
    // One CLSID under every ProgID the suite tries; the plain one comes last so that the
    // class's own ProgID key names it.
    static const ServerDefinition server{
        {{&CLSID_Application, L"Outlook Application (simulated)", L"Outlook.Application.11", ProgIdForms::IndependentOnly,
          Threading::Apartment, application_factory},
         {&CLSID_Application, L"Outlook Application (simulated)", L"Outlook.Application.10", ProgIdForms::IndependentOnly,
          Threading::Apartment, application_factory},
         {&CLSID_Application, L"Outlook Application (simulated)", L"Outlook.Application.9", ProgIdForms::IndependentOnly,
          Threading::Apartment, application_factory},
         {&CLSID_Application, L"Outlook Application (simulated)", L"Outlook.Application", ProgIdForms::IndependentOnly,
          Threading::Apartment, application_factory}},
        &LIBID_OutlookSim, 1, 0,
        &kAppId, L"TolvoSimOutlook"};
    return server;
}
