// A control of the task pane that changes its own size asks its site for the new
// rectangle (the container moves it), as a user control's Width and Height do; the
// ButtonHeight and ButtonWidth properties of the pane's entries over it.
//
// The control's thread.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace addin::taskpane {

// The new rectangle keeps the control's place; true when the site took it.
bool resize_through_site(IOleClientSite* site, const RECT& position, long width, long height);

// ButtonHeight and ButtonWidth of an entry control: its own size rounded to a 16-bit
// integer; a put asks the site for the new size.
HRESULT get_entry_height(const RECT& bounds, short* value);
HRESULT get_entry_width(const RECT& bounds, short* value);
HRESULT put_entry_height(IOleClientSite* site, const RECT& position, short value);
HRESULT put_entry_width(IOleClientSite* site, const RECT& position, short value);

}  // namespace addin::taskpane
