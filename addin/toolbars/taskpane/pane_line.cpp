/*
 * Stores a line's ends and visibility, and reports each write through one optional callback, even
 * when the value is unchanged; with no callback set, writes are only stored.
 */
#include "addin/toolbars/taskpane/pane_line.h"

#include "kit/com/bstr.h"

namespace addin::taskpane {

// All four values are stored before the single callback, so the listener does not see a half-moved
// line.
void CPaneLine::set(float x1, float y1, float x2, float y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    if (changed_) changed_();
}

void CPaneLine::set_visible(bool visible) {
    visible_ = visible;
    if (changed_) changed_();
}

// Shared by the coordinate getters, which thereby all reject a null pointer with E_POINTER.
HRESULT CPaneLine::read(float member, float* value) const {
    if (!value) return E_POINTER;
    *value = member;
    return S_OK;
}

// Takes the member by reference, so each coordinate setter stores and notifies in the same way.
HRESULT CPaneLine::write(float& member, float value) {
    member = value;
    if (changed_) changed_();
    return S_OK;
}

STDMETHODIMP CPaneLine::get_Name(BSTR* value) { return kit::com::copy_to(name_, value); }
STDMETHODIMP CPaneLine::get_X1(float* value) { return read(x1_, value); }
STDMETHODIMP CPaneLine::put_X1(float value) { return write(x1_, value); }
STDMETHODIMP CPaneLine::get_Y1(float* value) { return read(y1_, value); }
STDMETHODIMP CPaneLine::put_Y1(float value) { return write(y1_, value); }
STDMETHODIMP CPaneLine::get_X2(float* value) { return read(x2_, value); }
STDMETHODIMP CPaneLine::put_X2(float value) { return write(x2_, value); }
STDMETHODIMP CPaneLine::get_Y2(float* value) { return read(y2_, value); }
STDMETHODIMP CPaneLine::put_Y2(float value) { return write(y2_, value); }

STDMETHODIMP CPaneLine::get_Visible(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = visible_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CPaneLine::put_Visible(VARIANT_BOOL value) {
    // Any non-zero value counts as visible, not just VARIANT_TRUE (-1).
    set_visible(value != VARIANT_FALSE);
    return S_OK;
}

}  // namespace addin::taskpane
