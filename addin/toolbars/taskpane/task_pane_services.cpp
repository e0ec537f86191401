#include "addin/toolbars/taskpane/task_pane_services.h"

#include "addin/core/globals.h"
#include "addin/core/settings_owner.h"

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

}  // namespace addin::taskpane
