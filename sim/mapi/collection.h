// A collection object of the library: Count, Item and _NewEnum over elements that are
// made when asked, so the collection always shows what its owner holds now, plus the
// members of its own (Add, Sort...) that its owner answers. Called on the UI thread only.
#pragma once

#include <functional>

#include "sim/mapi/library_object.h"

namespace sim::mapi {

struct CollectionSource {
    std::function<size_t()> count;
    std::function<ComPtr<IDispatch>(size_t)> element;  // by position from 0 (Item counts from 1)
    // Further members; DISP_E_MEMBERNOTFOUND for what it does not answer.
    std::function<HRESULT(DispatchCall&, Variant&)> extra;
};

class CCollection : public kit::com::ObjectRoot<CCollection>, public LibraryObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;

    CCollection(REFIID shape, CollectionSource source) : LibraryObject(shape), source_(std::move(source)) {}

protected:
    HRESULT invoke(DispatchCall& call, Variant& result) override {
        if (source_.extra) {
            HRESULT hr = source_.extra(call, result);
            if (hr != DISP_E_MEMBERNOTFOUND) return hr;
        }
        bool handled = false;
        HRESULT hr = collection_member(call, result, source_.count(), source_.element, handled);
        if (!handled) return DISP_E_MEMBERNOTFOUND;
        return hr == DISP_E_BADINDEX ? fail(DISP_E_BADINDEX, L"There is no element at that index") : hr;
    }

private:
    CollectionSource source_;
};

// A collection as the IDispatch its caller receives.
inline ComPtr<IDispatch> make_collection(REFIID shape, CollectionSource source) {
    auto c = make_library_object<CCollection>(shape, std::move(source));
    return c ? ComPtr<IDispatch>(c->dispatch()) : nullptr;
}

}  // namespace sim::mapi
