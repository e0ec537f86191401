/*
 * Gives access to the text of an Outlook inspector's mail by late-bound calls on the inspector put
 * as Item. Until that put, whatever else is asked for fails. EditorType needs the inspector alone;
 * the members after it also need its current item, which is fetched anew on each call. Text goes
 * straight to the item's Body, while WordEditor builds a document from the Body once and keeps it
 * until the next Item put.
 */
#include "sim/mapi/safe_inspector.h"

#include "SafeTolvoO.h"
#include "kit/com/late_call.h"

namespace sim::mapi {

constexpr long kWordEditor = 4;

CSafeInspector::CSafeInspector() : LibraryObject(DIID_SafeInspector) {}

HRESULT CSafeInspector::current_item(ComPtr<IDispatch>& item) {
    if (!inspector_) return fail(E_UNEXPECTED, L"No inspector was given as Item");
    HRESULT hr = kit::com::late_get_object(inspector_.get(), L"CurrentItem", item);
    return FAILED(hr) ? fail(hr, L"The inspector shows no item") : S_OK;
}

HRESULT CSafeInspector::editor_type(long& type) {
    if (!inspector_) return fail(E_UNEXPECTED, L"No inspector was given as Item");
    Variant v;
    HRESULT hr = kit::com::late_get(inspector_.get(), L"EditorType", v);
    if (FAILED(hr)) return fail(hr, L"The inspector's editor cannot be read");
    // An editor type that is no number counts as 0, so WordEditor then gives Nothing instead of
    // failing.
    type = v.as_long().value_or(0);
    return S_OK;
}

HRESULT CSafeInspector::invoke(DispatchCall& call, Variant& result) {
    if (call.is(L"Item")) {
        if (!call.is_put()) {
            result = object_variant(inspector_.get());
            return S_OK;
        }
        ComPtr<IDispatch> inspector = call.value_object();
        // A refused put leaves the former inspector and its document in place.
        if (!inspector) return fail(E_INVALIDARG, L"Item must be an Outlook inspector");
        inspector_ = std::move(inspector);
        // The kept document was built from the former inspector's mail and would otherwise be
        // returned for the new one. Putting the same inspector again drops it too.
        document_ = nullptr;
        return S_OK;
    }
    if (call.is(L"EditorType")) {
        long type = 0;
        HRESULT hr = editor_type(type);
        if (SUCCEEDED(hr)) result = Variant(type);
        return hr;
    }
    // An unknown member name also passes through here, so without an inspector or item it gets
    // that error and not DISP_E_MEMBERNOTFOUND.
    ComPtr<IDispatch> item;
    if (HRESULT hr = current_item(item); FAILED(hr)) return hr;
    if (call.is(L"Text")) {
        kit::com::LateCallError error;
        if (call.is_put()) {
            auto text = call.value_text();
            if (!text) return DISP_E_TYPEMISMATCH;
            HRESULT hr = kit::com::late_put(item.get(), L"Body", Variant(std::wstring_view(*text)), &error);
            return FAILED(hr) ? fail(hr, L"The text cannot be written: " + error.description) : S_OK;
        }
        HRESULT hr = kit::com::late_get(item.get(), L"Body", result, {}, &error);
        return FAILED(hr) ? fail(hr, L"The text cannot be read: " + error.description) : S_OK;
    }
    if (call.is(L"WordEditor")) {
        long type = 0;
        if (HRESULT hr = editor_type(type); FAILED(hr)) return hr;
        if (type != kWordEditor) {
            result = object_variant(nullptr);
            return S_OK;
        }
        if (!document_) {
            Variant body;
            kit::com::LateCallError error;
            HRESULT hr = kit::com::late_get(item.get(), L"Body", body, {}, &error);
            if (FAILED(hr)) return fail(hr, L"The mail's text cannot be read: " + error.description);
            // The Body is read at this point only, and one that is not text starts the document
            // empty. If creation fails, document_ stays null and the next read tries again.
            document_ = make_library_object<CWordDocument>(item, body.as_string().value_or(L""));
            if (!document_) return E_OUTOFMEMORY;
        }
        result = object_variant(document_->dispatch());
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace sim::mapi
