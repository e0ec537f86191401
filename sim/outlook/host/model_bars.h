// The object model's command bars as the host draws them: copies of their state, the
// controls behind the keys the toolbars hand back, and the faces of buttons.
// Called on the UI thread only.
#pragma once

#include <optional>
#include <vector>

#include "sim/outlook/host/bar_view.h"
#include "sim/outlook/host/face_pixels.h"
#include "sim/outlook/model/command_bars.h"

namespace sim::outlook::host {

std::vector<BarView> bar_views(const CCommandBars& bars);
std::vector<ControlView> control_views(const CCommandBarControls& controls);
// The live control a key names, on any bar of the window or in any popup; null when it
// has been deleted since it was drawn.
CCommandBarControl* control_by_key(const CCommandBars& bars, ControlKey key);
// The face of a button with a Picture (and Mask) or a pasted face of its own.
std::optional<Face> control_face(const CCommandBarControl& control);

}  // namespace sim::outlook::host
