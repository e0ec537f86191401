#include "addin/toolbars/taskpane/site_size.h"

#include "kit/com/com_ptr.h"

namespace addin::taskpane {

bool resize_through_site(IOleClientSite* site, const RECT& position, long width, long height) {
    if (!site || width < 0 || height < 0) return false;
    kit::com::ComPtr<IOleInPlaceSite> in_place;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, in_place.put_void())) || !in_place) return false;
    const RECT rect{position.left, position.top, position.left + width, position.top + height};
    return SUCCEEDED(in_place->OnPosRectChange(&rect));
}

}  // namespace addin::taskpane
