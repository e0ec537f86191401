#include "addin/toolbars/action_button_hooks.h"

#include "addin/core/runtime_hooks.h"
#include "shared/runtime/guard.h"

namespace addin::toolbars {

using shared::LateObject;

namespace {

ActionButtonHooks& hooks() {
    static ActionButtonHooks installed;
    return installed;
}

}  // namespace

void set_action_button_hooks(ActionButtonHooks installed) { hooks() = std::move(installed); }
const ActionButtonHooks& action_button_hooks() { return hooks(); }

LateObject find_selected_users(bool tolvo_names_only, const std::wstring& heading) {
    return hooks().find_selected_users ? hooks().find_selected_users(tolvo_names_only, heading) : LateObject();
}
LateObject find_inspector_users(const std::wstring& heading) {
    return hooks().find_inspector_users ? hooks().find_inspector_users(heading) : LateObject();
}
bool gathering_cancelled() { return hooks().gathering_cancelled && hooks().gathering_cancelled(); }
LateObject dummy_contacts() { return hooks().dummy_contacts ? hooks().dummy_contacts() : LateObject(); }
void refresh_all_toolbars() {
    if (hooks().refresh_all_toolbars) hooks().refresh_all_toolbars();
}

LateObject tec() { return addin::runtime_hooks().tec ? addin::runtime_hooks().tec() : LateObject(); }

void execute_action(const LateObject& action, const kit::com::Variant& input, const kit::com::Variant& extra) {
    const auto& runtime = addin::runtime_hooks();
    shared::ignoring_errors([&] {
        if (runtime.lock_inc) runtime.lock_inc();
    });
    shared::ignoring_errors([&] { action.call(L"ExecuteTolvoAction", {input, extra}); });
    shared::ignoring_errors([&] {
        if (runtime.lock_dec) runtime.lock_dec();
    });
}

}  // namespace addin::toolbars
