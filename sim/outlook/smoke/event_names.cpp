#include "sim/outlook/smoke/event_names.h"

namespace sim::outlook::smoke {

namespace {

struct Named {
    EventSource source;
    long dispid;
    const wchar_t* name;
};

constexpr Named kEvents[] = {
    {EventSource::Application, 0xF002, L"ItemSend"},
    {EventSource::Application, 0xF003, L"NewMail"},
    {EventSource::Application, 0xF004, L"Reminder"},
    {EventSource::Application, 0xF005, L"OptionsPagesAdd"},
    {EventSource::Application, 0xF006, L"Startup"},
    {EventSource::Application, 0xF007, L"Quit"},
    {EventSource::Application, 0xFAB5, L"NewMailEx"},
    {EventSource::Explorer, 0xF001, L"Activate"},
    {EventSource::Explorer, 0xF002, L"FolderSwitch"},
    {EventSource::Explorer, 0xF003, L"BeforeFolderSwitch"},
    {EventSource::Explorer, 0xF004, L"ViewSwitch"},
    {EventSource::Explorer, 0xF005, L"BeforeViewSwitch"},
    {EventSource::Explorer, 0xF006, L"Deactivate"},
    {EventSource::Explorer, 0xF007, L"SelectionChange"},
    {EventSource::Explorer, 0xF008, L"Close"},
    {EventSource::Inspector, 0xF001, L"Activate"},
    {EventSource::Inspector, 0xF006, L"Deactivate"},
    {EventSource::Inspector, 0xF008, L"Close"},
};

}  // namespace

std::wstring event_name(EventSource source, long dispid) {
    for (const Named& event : kEvents)
        if (event.source == source && event.dispid == dispid) return event.name;
    return L"event " + std::to_wstring(dispid);
}

}  // namespace sim::outlook::smoke
