/*
 * Routes what the action buttons ask for to the task pane's services, the global placeholder
 * collection, the mail code and the runtime hooks. An installed callback takes precedence over the
 * built-in answer for placeholder contacts and attachment sending; the task pane forwarders have
 * no such override here. Running an action is framed by the runtime's lock hooks.
 */
#include "addin/toolbars/action_button_hooks.h"

#include "addin/contacts/contact_commands.h"
#include "addin/core/globals.h"
#include "addin/core/runtime_hooks.h"
#include "addin/toolbars/taskpane/task_pane_services.h"
#include "shared/runtime/guard.h"

namespace addin::toolbars {

using shared::LateObject;

namespace {

ActionButtonHooks& hooks() {
    // Built at first use with both callbacks unset, so the defaults apply until a set is
    // installed; installing replaces the whole set, not single callbacks.
    static ActionButtonHooks installed;
    return installed;
}

}  // namespace

void set_action_button_hooks(ActionButtonHooks installed) { hooks() = std::move(installed); }
const ActionButtonHooks& action_button_hooks() { return hooks(); }

LateObject find_selected_users(const std::wstring& heading) { return addin::taskpane::find_selected_users(heading); }
LateObject find_inspector_users(const std::wstring& heading) { return addin::taskpane::find_inspector_users(heading); }
bool gathering_cancelled() { return addin::taskpane::gathering_cancelled(); }
LateObject dummy_contacts() {
    return hooks().dummy_contacts ? hooks().dummy_contacts() : GlobalVariables::objABDummyContacts;
}
void send_attached_file(const LateObject& attachment) {
    if (hooks().send_attached_file) return hooks().send_attached_file(attachment);
    modAnalyzeEmail::subSendAttachedFile(attachment);
}
void open_contact(const std::wstring& full_name, const std::wstring& email, const std::wstring& id) {
    addin::taskpane::open_contact(full_name, email, id);
}
void refresh_all_toolbars() { addin::taskpane::refresh_all_toolbars(); }

LateObject tec() { return addin::runtime_hooks().tec ? addin::runtime_hooks().tec() : LateObject(); }

void execute_action(const LateObject& action, const kit::com::Variant& input, const kit::com::Variant& extra) {
    const auto& runtime = addin::runtime_hooks();
    shared::ignoring_errors([&] {
        if (runtime.lock_inc) runtime.lock_inc();
    });
    // Each step has its own error barrier: an action that raises must not skip the decrement
    // below, which would leave the lock count raised.
    shared::ignoring_errors([&] { action.call(L"ExecuteTolvoAction", {input, extra}); });
    shared::ignoring_errors([&] {
        if (runtime.lock_dec) runtime.lock_dec();
    });
}

}  // namespace addin::toolbars
