// The arguments of an event as a sink receives them (DISPPARAMS hold them last first),
// counted from the first as the event declares them.
//
// Any thread that receives the events.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "shared/runtime/late_object.h"

namespace addin {

inline const VARIANT* event_arg(DISPPARAMS* params, UINT i) {
    if (!params || i >= params->cArgs) return nullptr;
    return &params->rgvarg[params->cArgs - 1 - i];
}

// The object argument i (Nothing when it is missing or null).
inline shared::LateObject object_arg(DISPPARAMS* params, UINT i) {
    const VARIANT* v = event_arg(params, i);
    return v ? shared::LateObject::from(kit::com::Variant(*v)) : shared::LateObject();
}

}  // namespace addin
