// The "MAPI" NameSpace, and the store session it hands out as MAPIOBJECT for the
// extended-MAPI stand-in of the same process. Called on the UI thread only.
#pragma once

#include "kit/com/object.h"
#include "sim/outlook/model/model_object.h"
#include "sim/outlook/model/store_host.h"

namespace sim::outlook {

class CNameSpace : public kit::com::ObjectRoot<CNameSpace>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    explicit CNameSpace(CApplication& app);

    // GetItemFromID as the caller sees it: the item of the ID (in the given store, or in
    // the default store when none is given), or kNotFound.
    HRESULT item_from_id(const std::wstring& entry_id, const std::wstring* store_id, Variant& result);
    HRESULT folder_from_id(const std::wstring& entry_id, const std::wstring* store_id, Variant& result);
    HRESULT default_folder(long type, Variant& result);

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    long class_number() const override { return 1; }
};

// NameSpace.MAPIOBJECT: the stores of the session with their IDs, and look-ups by ID.
// It answers ISimStoreHost for the extended-MAPI stand-in.
class CSimStoreSession : public kit::com::ObjectRoot<CSimStoreSession>, public ModelObject, public ISimStoreHost {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, ISimStoreHost>;

    explicit CSimStoreSession(CApplication& app);

    CApplication& STDMETHODCALLTYPE application() override { return app(); }
    // One IUnknown for both bases, supplied by the object wrapper.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override = 0;
    STDMETHODIMP_(ULONG) AddRef() override = 0;
    STDMETHODIMP_(ULONG) Release() override = 0;

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
};

class CAssistant : public kit::com::ObjectRoot<CAssistant>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    explicit CAssistant(CApplication& app);
    bool visible() const noexcept { return visible_; }

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;

private:
    bool visible_ = false;
};

}  // namespace sim::outlook
