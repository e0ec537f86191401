// The add-in deliverable TolvoOLAddIn: the apartment-threaded add-in class
// "Tolvo_for_Outlook.TolvoForOutlook", listed in Outlook's add-in list of the current user
// when it is registered, the rule-trigger watcher "Tolvo_for_Outlook.cEventChopper", and
// the task pane's controls "Tolvo_for_Outlook.Pane", ".ActionButton" and ".ActionsMenu".
#include "TolvoOLAddIn.h"
#include "addin/core/addin_object.h"
#include "addin/core/connection.h"
#include "addin/core/event_chopper_object.h"
#include "addin/toolbars/taskpane/action_button.h"
#include "addin/toolbars/taskpane/actions_menu.h"
#include "addin/toolbars/taskpane/pane.h"
#include "kit/com/factory.h"
#include "kit/com/server.h"

namespace {

// An ActiveX control of the task pane: registered as a control with its MiscStatus.
template <class Control>
kit::com::ClassEntry control_entry(const wchar_t* description, const wchar_t* prog_id) {
    using namespace kit::com;
    return ClassEntry{&Control::class_id(), description, prog_id, ProgIdForms::IndependentOnly, Threading::Apartment,
                      [] { return static_cast<IClassFactory*>(ClassFactory<Control>::get()); }, true,
                      {{L"Control", L""}, {L"MiscStatus", std::to_wstring(Control::kMiscStatus)}}};
}

}  // namespace

const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server = [] {
        ServerDefinition definition{
            {{&CLSID_TolvoForOutlook, L"Tolvo Toolbar for Outlook", addin::kAddinProgId, ProgIdForms::IndependentOnly,
              Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<CTolvoForOutlook>::get()); }},
             {&CLSID_cEventChopper, L"Tolvo rule-trigger watcher", L"Tolvo_for_Outlook.cEventChopper",
              ProgIdForms::IndependentOnly, Threading::Apartment,
              [] { return static_cast<IClassFactory*>(ClassFactory<CEventChopperObject>::get()); }},
             control_entry<addin::taskpane::CPane>(L"Tolvo task pane", addin::taskpane::kPaneProgId),
             control_entry<addin::taskpane::CActionButton>(L"Tolvo task-pane action button",
                                                           addin::taskpane::kActionButtonProgId),
             control_entry<addin::taskpane::CActionsMenu>(L"Tolvo task-pane drop-down",
                                                          addin::taskpane::kActionsMenuProgId)}};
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
