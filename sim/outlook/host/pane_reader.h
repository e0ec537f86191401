// What the host can see of a task pane's content control through the control's own
// interfaces: the readable properties its type information lists (an object-valued one
// with its own readable properties, one level down), and the windows it shows. Called on
// the UI thread only.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

namespace sim::outlook::host {

// Rows of text fields:
//   control <type name> <window handle or 0>
//   property <name> <value as text>        (an object's properties as "<name>.<inner name>")
//   window <depth> <class> <text> <visible> <enabled> <left> <top> <right> <bottom>
//          (the control's window at depth 0, client coordinates of its parent)
std::vector<std::vector<std::wstring>> describe_control(IDispatch* control);

}  // namespace sim::outlook::host
