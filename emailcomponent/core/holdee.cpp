/*
 * Keeps counted references to holders and makes its callbacks from a separate list, so a holder
 * may add or remove entries while it is being told.
 */
#include "emailcomponent/core/holdee.h"

#include <algorithm>

namespace tec {
namespace {

// COM gives one IUnknown pointer per object whichever interface is asked, so only these pointers
// can be compared for identity.
kit::com::ComPtr<IUnknown> identity(IUnknown* object) {
    kit::com::ComPtr<IUnknown> unknown;
    if (object) object->QueryInterface(IID_IUnknown, unknown.put_void());
    return unknown;
}

}  // namespace

HRESULT Holdee::add(IXHolder* holder) {
    if (!holder) return E_INVALIDARG;
    holders_.emplace_back(holder);
    return S_OK;
}

HRESULT Holdee::remove(IXHolder* holder) {
    if (!holder) return E_INVALIDARG;
    const auto target = identity(holder);
    holders_.erase(std::remove_if(holders_.begin(), holders_.end(),
                                  [&](const kit::com::ComPtr<IXHolder>& h) { return identity(h.get()) == target; }),
                   holders_.end());
    return S_OK;
}

void Holdee::notify_alive(IUnknown* holdee) {
    const auto snapshot = holders_;
    for (const auto& h : snapshot) h->OnHoldeeAlive(holdee);
}

void Holdee::notify_gone() {
    // The member is emptied before the first call; the references live on in the local list until
    // the loop ends.
    auto gone = std::move(holders_);
    holders_.clear();
    for (const auto& h : gone) h->OnHoldeeGone();
}

}  // namespace tec
