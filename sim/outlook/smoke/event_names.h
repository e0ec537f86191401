// The names of the Outlook and Office events the smoke add-in listens to, by source
// interface and DISPID, as it writes them into its record. Pure logic.
#pragma once

#include <string>

namespace sim::outlook::smoke {

enum class EventSource { Application, Explorer, Inspector };

// The event's name, or "event <dispid>" for one the table does not name.
std::wstring event_name(EventSource source, long dispid);

}  // namespace sim::outlook::smoke
