/*
 * Turns an event's source and DISPID into a readable name. A constant table pairs the two keys
 * with a name, and event_name walks it until both match. It holds no changing state, so calls do
 * not depend on one another, and an unlisted event still gets a usable text.
 */
#include "sim/outlook/smoke/event_names.h"

#include "idl/outlook_events.h"

namespace sim::outlook::smoke {

namespace {

struct Named {
    EventSource source;
    // Unique only within one source: Close has the same number for Explorer and Inspector, so a
    // lookup must compare the source as well.
    long dispid;
    const wchar_t* name;
};

// The first match wins, so a pair of source and DISPID belongs here once; the order of the rows
// otherwise has no effect.
constexpr Named kEvents[] = {
    {EventSource::Application, outlook_events::ApplicationEvents_11::ItemSend, L"ItemSend"},
    {EventSource::Application, outlook_events::ApplicationEvents_11::NewMail, L"NewMail"},
    {EventSource::Application, outlook_events::ApplicationEvents_11::Reminder, L"Reminder"},
    {EventSource::Application, outlook_events::ApplicationEvents_11::OptionsPagesAdd, L"OptionsPagesAdd"},
    {EventSource::Application, outlook_events::ApplicationEvents_11::Startup, L"Startup"},
    {EventSource::Application, outlook_events::ApplicationEvents_11::Quit, L"Quit"},
    {EventSource::Application, outlook_events::ApplicationEvents_11::NewMailEx, L"NewMailEx"},
    {EventSource::Explorer, outlook_events::ExplorerEvents_10::Activate, L"Activate"},
    {EventSource::Explorer, outlook_events::ExplorerEvents_10::FolderSwitch, L"FolderSwitch"},
    {EventSource::Explorer, outlook_events::ExplorerEvents_10::BeforeFolderSwitch, L"BeforeFolderSwitch"},
    {EventSource::Explorer, outlook_events::ExplorerEvents_10::ViewSwitch, L"ViewSwitch"},
    {EventSource::Explorer, outlook_events::ExplorerEvents_10::BeforeViewSwitch, L"BeforeViewSwitch"},
    {EventSource::Explorer, outlook_events::ExplorerEvents_10::Deactivate, L"Deactivate"},
    {EventSource::Explorer, outlook_events::ExplorerEvents_10::SelectionChange, L"SelectionChange"},
    {EventSource::Explorer, outlook_events::ExplorerEvents_10::Close, L"Close"},
    {EventSource::Inspector, outlook_events::InspectorEvents_10::Activate, L"Activate"},
    {EventSource::Inspector, outlook_events::InspectorEvents_10::Deactivate, L"Deactivate"},
    {EventSource::Inspector, outlook_events::InspectorEvents_10::Close, L"Close"},
};

}  // namespace

std::wstring event_name(EventSource source, long dispid) {
    for (const Named& event : kEvents)
        if (event.source == source && event.dispid == dispid) return event.name;
    // A DISPID of 7 that no row lists for this source gives "event 7".
    return L"event " + std::to_wstring(dispid);
}

}  // namespace sim::outlook::smoke
