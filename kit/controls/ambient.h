// Reading the ambient properties a container offers its controls through the client
// site's IDispatch (DISPID_AMBIENT_*), with the answers a control assumes when the
// container has none.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <optional>
#include <string>

#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"

namespace kit::controls {

// The value of one ambient property; a failure code when the container has none.
HRESULT read_ambient(IDispatch* ambient, DISPID id, kit::com::Variant& value);

std::optional<bool> ambient_flag(IDispatch* ambient, DISPID id);
std::optional<OLE_COLOR> ambient_colour(IDispatch* ambient, DISPID id);
std::optional<std::wstring> ambient_text(IDispatch* ambient, DISPID id);
kit::com::ComPtr<IFontDisp> ambient_font(IDispatch* ambient);

}  // namespace kit::controls
