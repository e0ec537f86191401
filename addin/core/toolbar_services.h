// What the add-in core uses of the toolbar code: the toolbar controller of one Outlook
// window, the saved position of its command bar and the button pictures; and the core's
// side of the toolbars' hooks.
//
// Outlook's user-interface thread only.
#pragma once

#include <memory>

#include "addin/core/toolbar_forward.h"
#include "addin/toolbars/button_pictures.h"
#include "addin/toolbars/office_commandbar.h"
#include "addin/toolbars/toolbar.h"

namespace addin {

// Gives the toolbars the core's settings owner, timer form, busy lock and window sinks.
void install_toolbar_hooks();

}  // namespace addin
