#include "addin/toolbars/taskpane/task_pane_services.h"

#include "addin/core/globals.h"
#include "addin/core/settings_owner.h"
#include "addin/core/timer_form.h"
#include "addin/toolbars/button_pictures.h"

namespace addin::taskpane {

namespace {

TaskPaneServices& services() {
    static TaskPaneServices instance;
    return instance;
}

}  // namespace

void set_task_pane_services(TaskPaneServices services_) { services() = std::move(services_); }

const TaskPaneServices& task_pane_services() { return services(); }

shared::LateObject tec() {
    if (services().tec) return services().tec();
    const auto settings = GlobalVariables::objCommonSettings;
    return settings ? settings->objTEC : shared::LateObject();
}

kit::com::ComPtr<IPictureDisp> action_picture(long graphic_id) {
    if (services().action_picture) return services().action_picture(graphic_id);
    kit::com::ComPtr<IPictureDisp> picture;
    const auto& faces = modCustomToolbarButtons::colGraphicFaces();
    const auto face = faces.find(L"Graphic" + std::to_wstring(graphic_id));
    if (face != faces.end() && face->second) face->second->QueryInterface(IID_IPictureDisp, picture.put_void());
    return picture;
}

void refresh_all_toolbars() {
    if (services().refresh_all_toolbars) return services().refresh_all_toolbars();
    if (GlobalVariables::has_timer_form()) GlobalVariables::timer_form().RefreshAllToolbars();
}

}  // namespace addin::taskpane
