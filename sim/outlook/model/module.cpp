// TolvoSimOutlook: registers the simulated Outlook's ProgIDs and type library. Outlook is
// a program, not a library: a host (outlook-sim.exe, or a test that makes an application
// and a RunningApplication) registers its own application's class object, and
// CoCreateInstance in that process finds it before this server. A process without a
// running host reaches this server's factory, which refuses, as creating
// "Outlook.Application" fails where no Outlook is installed.
#include "OutlookSim.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

namespace {

// {6f1c2d3e-8a47-4b5c-9e21-d4c7b8a90f13}
const GUID kAppId = {0x6f1c2d3e, 0x8a47, 0x4b5c, {0x9e, 0x21, 0xd4, 0xc7, 0xb8, 0xa9, 0x0f, 0x13}};

class NoHostFactory final : public kit::com::FactoryBase {
public:
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        return REGDB_E_CLASSNOTREG;
    }
};

IClassFactory* application_factory() {
    static NoHostFactory factory;
    return &factory;
}

}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    using kit::com::ProgIdForms;
    using kit::com::Threading;
    // One CLSID under every ProgID the suite tries; the plain one comes last so that the
    // class's own ProgID key names it.
    static const ServerDefinition server{
        {{&CLSID_Application, L"Outlook Application (simulated)", L"Outlook.Application.12", ProgIdForms::IndependentOnly,
          Threading::Apartment, application_factory},
         {&CLSID_Application, L"Outlook Application (simulated)", L"Outlook.Application.11", ProgIdForms::IndependentOnly,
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
