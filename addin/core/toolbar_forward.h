// The toolbar classes that the add-in core's window sinks and timer form hold, by the names
// the core uses for them.
#pragma once

namespace addin::toolbars {
class cToolbar;
class cOfficeCommandbar;
}  // namespace addin::toolbars

using addin::toolbars::cOfficeCommandbar;
using addin::toolbars::cToolbar;
