// The outgoing interfaces of Outlook's objects and of Office's command-bar buttons, as
// the hosts publish them: the identity of each and the DISPIDs of its events. An add-in
// advises a sink on the source's connection point with the identity and tells the events
// apart by DISPID (kit/com/event_sink.h).
//
// Which hosts offer which interface: ApplicationEvents, ExplorerEvents, InspectorEvents
// and ItemEvents from Outlook 2000 (9) on; the _10 interfaces from Outlook 2002 (10) on;
// ApplicationEvents_11, the only one with NewMailEx, from Outlook 2003 (11) on.
#pragma once

#include <windows.h>

namespace outlook_events {

namespace detail {
constexpr IID office_iid(unsigned long first) {
    return {first, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}
}  // namespace detail

// Application: ItemSend(Item, Cancel), NewMail(), Reminder(Item), OptionsPagesAdd(Pages),
// Startup(), Quit(); the _11 form adds NewMailEx(EntryIDCollection).
struct ApplicationEvents {
    static constexpr IID iid = detail::office_iid(0x0006304E);
    enum : DISPID { ItemSend = 0xF002, NewMail = 0xF003, Reminder = 0xF004, OptionsPagesAdd = 0xF005,
                    Startup = 0xF006, Quit = 0xF007 };
};
struct ApplicationEvents_10 {
    static constexpr IID iid = detail::office_iid(0x0006300E);
    enum : DISPID { ItemSend = 0xF002, NewMail = 0xF003, Reminder = 0xF004, OptionsPagesAdd = 0xF005,
                    Startup = 0xF006, Quit = 0xF007 };
};
struct ApplicationEvents_11 {
    static constexpr IID iid = detail::office_iid(0x0006302C);
    enum : DISPID { ItemSend = 0xF002, NewMail = 0xF003, Reminder = 0xF004, OptionsPagesAdd = 0xF005,
                    Startup = 0xF006, Quit = 0xF007, NewMailEx = 0xFAB5 };
};

// Explorers: NewExplorer(Explorer). Inspectors: NewInspector(Inspector).
struct ExplorersEvents {
    static constexpr IID iid = detail::office_iid(0x00063078);
    enum : DISPID { NewExplorer = 0xF001 };
};
struct InspectorsEvents {
    static constexpr IID iid = detail::office_iid(0x00063079);
    enum : DISPID { NewInspector = 0xF001 };
};

// Explorer: Activate(), FolderSwitch(), BeforeFolderSwitch(NewFolder, Cancel), ViewSwitch(),
// BeforeViewSwitch(NewView, Cancel), Deactivate(), SelectionChange(), Close().
struct ExplorerEvents {
    static constexpr IID iid = detail::office_iid(0x0006304F);
    enum : DISPID { Activate = 0xF001, FolderSwitch = 0xF002, BeforeFolderSwitch = 0xF003, ViewSwitch = 0xF004,
                    BeforeViewSwitch = 0xF005, Deactivate = 0xF006, SelectionChange = 0xF007, Close = 0xF008 };
};
struct ExplorerEvents_10 {
    static constexpr IID iid = detail::office_iid(0x0006300F);
    enum : DISPID { Activate = 0xF001, FolderSwitch = 0xF002, BeforeFolderSwitch = 0xF003, ViewSwitch = 0xF004,
                    BeforeViewSwitch = 0xF005, Deactivate = 0xF006, SelectionChange = 0xF007, Close = 0xF008 };
};

// Inspector: Activate(), Deactivate(), Close().
struct InspectorEvents {
    static constexpr IID iid = detail::office_iid(0x0006307D);
    enum : DISPID { Activate = 0xF001, Deactivate = 0xF006, Close = 0xF008 };
};
struct InspectorEvents_10 {
    static constexpr IID iid = detail::office_iid(0x0006302A);
    enum : DISPID { Activate = 0xF001, Deactivate = 0xF006, Close = 0xF008 };
};

// Any item (mail, contact, appointment...): Read(), Write(Cancel), Open(Cancel),
// Close(Cancel), Send(Cancel).
struct ItemEvents {
    static constexpr IID iid = detail::office_iid(0x0006303A);
    enum : DISPID { Read = 0xF001, Write = 0xF002, Open = 0xF003, Close = 0xF004, Send = 0xF005 };
};
struct ItemEvents_10 {
    static constexpr IID iid = detail::office_iid(0x0006302B);
    enum : DISPID { Read = 0xF001, Write = 0xF002, Open = 0xF003, Close = 0xF004, Send = 0xF005 };
};

// A folder's Items: ItemAdd(Item), ItemChange(Item), ItemRemove().
struct ItemsEvents {
    static constexpr IID iid = detail::office_iid(0x00063077);
    enum : DISPID { ItemAdd = 0xF001, ItemChange = 0xF002, ItemRemove = 0xF003 };
};

// Office's command-bar button: Click(Ctrl, CancelDefault).
struct CommandBarButtonEvents {
    static constexpr IID iid = detail::office_iid(0x000C0351);
    enum : DISPID { Click = 1 };
};

}  // namespace outlook_events
