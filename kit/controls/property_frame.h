// The modal frame that shows a control's property pages (the "Properties" verb): one tab
// per page, each page an IPropertyPage sited on the frame, and OK, Cancel and Apply. OK and
// Apply apply every page the user changed; a page that refuses its Apply is brought to the
// front and the frame stays open. A page class that cannot be made (or refuses the objects)
// is left out, so a control whose list names a page the system lacks still shows the rest.
//
// Threads: the caller's (a single-threaded apartment with a message loop, the host's
// user-interface thread); the frame runs its own modal loop.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string>
#include <vector>

namespace kit::controls {

// Shows the frame over `owner` (disabled meanwhile) with `caption` in its title and returns
// when it closes: S_OK whether it closed with OK or Cancel; when no page could be made, the
// first page's failure (E_INVALIDARG for no pages or no objects).
HRESULT show_property_frame(HWND owner, const std::wstring& caption, const std::vector<IUnknown*>& objects,
                            const std::vector<CLSID>& pages, LCID locale);

}  // namespace kit::controls
