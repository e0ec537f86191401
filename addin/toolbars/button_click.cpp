/*
 * Connects a handler to a command-bar button's events and passes it the control and a modifiable
 * cancel flag for each click, copying the flag back to the host afterwards.
 */
#include "addin/toolbars/button_click.h"

#include "idl/outlook_events.h"

namespace addin::toolbars {

bool ButtonClick::bind(const shared::LateObject& button, Handler handler) {
    // Dropped first, so that the old button is released even when the new one is empty or refuses
    // the connection.
    sink_.reset();
    if (!button) return false;
    const HRESULT hr = sink_.advise(
        button.dispatch(), outlook_events::CommandBarButtonEvents::iid,
        [handler = std::move(handler)](DISPID id, DISPPARAMS* params) {
            if (id != outlook_events::CommandBarButtonEvents::Click || !params || params->cArgs < 2) return;
            // Arguments arrive last first: CancelDefault, then Ctrl.
            VARIANT& cancel = params->rgvarg[0];
            const shared::LateObject ctrl = shared::LateObject::from(kit::com::Variant(params->rgvarg[1]));
            // Only a by-reference Boolean can carry the flag; otherwise the handler starts with
            // false and its answer is not written back.
            bool cancel_default = V_VT(&cancel) == (VT_BOOL | VT_BYREF) && V_BOOLREF(&cancel) &&
                                  *V_BOOLREF(&cancel) != VARIANT_FALSE;
            handler(ctrl, cancel_default);
            if (V_VT(&cancel) == (VT_BOOL | VT_BYREF) && V_BOOLREF(&cancel))
                *V_BOOLREF(&cancel) = cancel_default ? VARIANT_TRUE : VARIANT_FALSE;
        });
    return SUCCEEDED(hr);
}

}  // namespace addin::toolbars
