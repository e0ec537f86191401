// A control of the task pane that changes its own size asks its site for the new
// rectangle (the container moves it), as a user control's Width and Height do.
//
// The control's thread.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace addin::taskpane {

// The new rectangle keeps the control's place; true when the site took it.
bool resize_through_site(IOleClientSite* site, const RECT& position, long width, long height);

}  // namespace addin::taskpane
