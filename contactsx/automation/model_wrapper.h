// The shared shape of the automation objects User, Call and Chat: a thin wrapper over one
// model object (a counted property bag), read live, with the string rules every BSTR
// getter of the library follows.
//
// Threads: the apartment of the control that made the object (single-threaded).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

#include "contactsx/model/model_objects.h"
#include "contactsx/model/to_bstr.h"
#include "contactsx/model/vocabulary.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/guard.h"
#include "kit/com/object.h"

namespace COM {

// A BSTR result: E_POINTER for no pointer, E_INVALIDARG for a pointer that already holds a
// string (it is left alone), E_FAIL without a model object, else a new BSTR of the value.
template <class Model, class Read>
HRESULT BstrResult(BSTR* out, const Model* model, Read&& read) {
    if (!out) return E_POINTER;
    if (*out) return E_INVALIDARG;
    if (!model) return E_FAIL;
    return kit::com::guarded([&] {
        *out = TCX::ToBstr(read(*model));
        return S_OK;
    });
}

// Stores a property in the model object (insert or overwrite); nothing is sent or redrawn.
template <class Model>
HRESULT SetModelProperty(Model* model, BSTR name, BSTR value) {
    if (!model) return E_FAIL;
    return kit::com::guarded([&] {
        model->Set(kit::com::to_wstring(name), kit::com::to_wstring(value));
        return S_OK;
    });
}

// The creation rule of the wrappers: the object is made, asked for its interface (a
// failure is returned, a null answer is E_ABORT), then bound to the model object.
template <class Object, class Interface, class Ref>
HRESULT CreateWrapper(const Ref& model, kit::com::ComPtr<Interface>& out) {
    kit::com::ComObject<Object>* object = nullptr;
    HRESULT hr = kit::com::ComObject<Object>::create_instance(&object);
    if (FAILED(hr)) return hr;
    kit::com::ComPtr<Interface> made;
    hr = object->QueryInterface(__uuidof(Interface), made.put_void());
    object->Release();
    if (FAILED(hr)) return hr;
    if (!made) return E_ABORT;
    object->Bind(model);
    out = made;
    return S_OK;
}

// Call and Chat: IsValid, Handle, Status, GetPropertyX, SetPropertyX, one body for both.
template <class Derived, class Interface, class Model>
class TModelObject : public kit::com::ObjectRoot<Derived>, public kit::com::Dispatch<Interface> {
public:
    using Interfaces = kit::com::InterfaceList<Interface>;
    using Ref = TCX::TRef<Model>;

    static HRESULT Create(const Ref& model, kit::com::ComPtr<Interface>& out) {
        if (!model) return E_INVALIDARG;
        return CreateWrapper<Derived, Interface>(model, out);
    }
    void Bind(const Ref& model) { model_ = model; }
    Model* model() const noexcept { return model_.get(); }

    STDMETHODIMP get_IsValid(VARIANT_BOOL* value) override {
        if (!value) return E_POINTER;
        *value = model_ ? VARIANT_TRUE : VARIANT_FALSE;
        return model_ ? S_OK : S_FALSE;
    }
    STDMETHODIMP get_Handle(BSTR* value) override { return Property(value, TCX::Words::HANDLE); }
    STDMETHODIMP get_Status(BSTR* value) override { return Property(value, TCX::Words::STATUS); }
    STDMETHODIMP GetPropertyX(BSTR name, BSTR* value) override {
        return kit::com::guarded([&] { return Property(value, kit::com::to_wstring(name)); });
    }
    STDMETHODIMP SetPropertyX(BSTR name, BSTR value) override { return SetModelProperty(model_.get(), name, value); }

private:
    HRESULT Property(BSTR* value, const std::wstring& name) {
        return BstrResult(value, model_.get(), [&](const Model& m) -> const std::wstring& { return m.GetOrEmpty(name); });
    }

    Ref model_;
};

}  // namespace COM
