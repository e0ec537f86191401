/*
 * Reaches the main object through a weak holder, and accepts an object as a holder only when it
 * answers IXHolder.
 */
#include "emailcomponent/core/holder.h"

namespace tec {

kit::com::ComPtr<ITEC> held_tec(IUnknown* holder) {
    kit::com::ComPtr<ITEC> tec;
    if (holder) holder->QueryInterface(IID_ITEC, tec.put_void());
    return tec;
}

HRESULT check_holder(IDispatch* object, kit::com::ComPtr<IDispatch>& kept) {
    if (!object) {
        kept = nullptr;
        return S_OK;
    }
    kit::com::ComPtr<IXHolder> holder;
    if (FAILED(object->QueryInterface(IID_IXHolder, holder.put_void()))) return E_INVALIDARG;
    // The holder itself is kept and counted, not its holdee; a refused object leaves kept
    // unchanged.
    kept = kit::com::ComPtr<IDispatch>(object);
    return S_OK;
}

}  // namespace tec
