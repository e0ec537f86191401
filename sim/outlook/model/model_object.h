// The base of every object of the simulated object model: late-bound IDispatch over its
// dispinterface, IProvideClassInfo with its coclass (so callers read "MailItem",
// "Inspector"...), the members every Outlook object has (Application, Session, Class,
// Parent) and the faults the test driver injects by type and member name.
//
// Every object of the model lives in the host's single-threaded apartment and is called
// on its user-interface thread only.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/connection_points.h"
#include "kit/com/late_bound.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"

namespace sim::outlook {

using kit::com::ComPtr;
using kit::com::DispatchCall;
using kit::com::Variant;

class CApplication;

// The code of calls on objects that are gone: deleted bars and controls, closed windows,
// removed folders and items.
constexpr HRESULT kObjectGone = static_cast<HRESULT>(0x800A01A8);  // "Object required" (424)
// The code of look-ups that find nothing (GetItemFromID, CommandBars.Item, Items.Item).
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x8004010F);  // MAPI_E_NOT_FOUND

class ModelObject : public kit::com::LateBoundDispatch, public IProvideClassInfo {
public:
    // One IUnknown for every base; ComObject supplies it.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override = 0;
    STDMETHODIMP_(ULONG) AddRef() override = 0;
    STDMETHODIMP_(ULONG) Release() override = 0;

    STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
    // Names of members the host's Outlook version does not have are unknown.
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;

    // ObjectRoot's hook: the dispinterface's own IID answers with IDispatch.
    HRESULT query_extra(REFIID riid, void** ppv);

    CApplication& app() const noexcept { return *app_; }
    IDispatch* dispatch() noexcept { return static_cast<IDispatch*>(this); }

protected:
    // `app` is null only for the application itself.
    ModelObject(CApplication* app, REFIID shape, const CLSID* coclass);
    ~ModelObject();

    HRESULT invoke(DispatchCall& call, Variant& result) final;

    // The object's own members; DISP_E_MEMBERNOTFOUND for what it does not offer.
    virtual HRESULT member(DispatchCall& call, Variant& result) = 0;
    virtual ComPtr<IDispatch> parent();
    virtual long class_number() const { return 0; }
    // A failure for every call (the object is gone) or for one member (an injected fault).
    virtual HRESULT check(const std::wstring&) { return S_OK; }

    // Reports a failure with a description the caller sees in its EXCEPINFO.
    HRESULT fail(HRESULT hr, const std::wstring& text) const;

    void set_coclass(const CLSID* coclass) noexcept { coclass_ = coclass; }

private:
    CApplication* app_;
    ComPtr<IDispatch> app_ref_;  // keeps the application alive; empty for the application itself
    const CLSID* coclass_;
};

// A model object that raises events through connection points. An event interface the
// host's Outlook version does not have has no connection point.
class ModelEventSource : public ModelObject, public kit::com::ConnectionPointContainer {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override = 0;
    STDMETHODIMP_(ULONG) AddRef() override = 0;
    STDMETHODIMP_(ULONG) Release() override = 0;

    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

protected:
    using ModelObject::ModelObject;
};

// Answers Count, Item (by 1-based index or, with `name_of`, by name) and _NewEnum over
// `items`; `handled` tells whether the member was one of these.
HRESULT collection_member(DispatchCall& call, Variant& result, const std::vector<ComPtr<IDispatch>>& items,
                          bool& handled, const std::function<std::wstring(IDispatch*)>& name_of = {});

// The dispatch faces of a list of model objects, in order, for collection_member.
template <class Objects>
std::vector<ComPtr<IDispatch>> dispatch_faces(const Objects& objects) {
    std::vector<ComPtr<IDispatch>> faces;
    faces.reserve(objects.size());
    for (const auto& o : objects) faces.emplace_back(o->dispatch());
    return faces;
}

// Makes a model object with one reference held by the returned holder.
template <class T, class... Args>
ComPtr<T> make_object(Args&&... args) {
    kit::com::ComObject<T>* raw = nullptr;
    if (FAILED(kit::com::ComObject<T>::create_instance(&raw, std::forward<Args>(args)...))) return nullptr;
    return ComPtr<T>::adopt(raw);
}

// A property of any late-bound object read as text; nothing when it cannot be read.
std::optional<std::wstring> read_text(IDispatch* object, const wchar_t* property);

// An object result (Nothing for null).
inline Variant object_variant(IDispatch* object) { return Variant(object); }

}  // namespace sim::outlook
