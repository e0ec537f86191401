/*
 * Forwards StartWatch to a watcher owned by this COM object, under the add-in's entry guard.
 */
#include "addin/core/event_chopper_object.h"

#include "addin/core/event_chopper.h"
#include "addin/core/host_entry.h"

CEventChopperObject::CEventChopperObject() : watcher_(std::make_unique<cEventChopper>()) {}
// Defined here because unique_ptr needs the complete cEventChopper to delete it; the header only
// declares the class.
CEventChopperObject::~CEventChopperObject() = default;

STDMETHODIMP CEventChopperObject::StartWatch(IDispatch* OutApp) {
    if (!OutApp) return E_INVALIDARG;
    return addin::host_entry(L"cEventChopper::StartWatch", [&] { watcher_->StartWatch(shared::LateObject(OutApp)); });
}
