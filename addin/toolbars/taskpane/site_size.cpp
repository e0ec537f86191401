/*
 * Turns a pane control's wish for a new height or width into a full rectangle for its container,
 * keeping the other dimension as it was, and reports the current size from the bounds the caller
 * passes in.
 */
#include "addin/toolbars/taskpane/site_size.h"

#include "addin/toolbars/taskpane/pane_layout.h"
#include "kit/com/com_ptr.h"
#include "kit/com/guard.h"

namespace addin::taskpane {

bool resize_through_site(IOleClientSite* site, const RECT& position, long width, long height) {
    if (!site || width < 0 || height < 0) return false;
    kit::com::ComPtr<IOleInPlaceSite> in_place;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, in_place.put_void())) || !in_place) return false;
    // Right and bottom are derived from the unchanged corner: left 10, top 20, width 100 and
    // height 30 give 10, 20, 110, 50.
    const RECT rect{position.left, position.top, position.left + width, position.top + height};
    return SUCCEEDED(in_place->OnPosRectChange(&rect));
}

HRESULT get_entry_height(const RECT& bounds, short* value) {
    if (!value) return E_POINTER;
    *value = to_short(static_cast<double>(bounds.bottom - bounds.top));
    return S_OK;
}

HRESULT get_entry_width(const RECT& bounds, short* value) {
    if (!value) return E_POINTER;
    *value = to_short(static_cast<double>(bounds.right - bounds.left));
    return S_OK;
}

HRESULT put_entry_height(IOleClientSite* site, const RECT& position, short value) {
    return kit::com::guarded([&]() -> HRESULT {
        // A negative value is turned down by resize_through_site before the site is asked; the put
        // answers S_OK whether or not the site took the size.
        resize_through_site(site, position, position.right - position.left, value);
        return S_OK;
    });
}

HRESULT put_entry_width(IOleClientSite* site, const RECT& position, short value) {
    return kit::com::guarded([&]() -> HRESULT {
        resize_through_site(site, position, value, position.bottom - position.top);
        return S_OK;
    });
}

}  // namespace addin::taskpane
