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

// NameSpace.MAPIOBJECT: an opaque object for the extended-MAPI stand-in of the same
// process, which reaches the store through ISimStoreHost. It answers nothing else (no
// IDispatch), so a caller of the object model finds no members on it, as on Outlook's.
class CSimStoreSession : public kit::com::ObjectRoot<CSimStoreSession>, public ISimStoreHost {
public:
    using Interfaces = kit::com::InterfaceList<ISimStoreHost>;

    explicit CSimStoreSession(CApplication& app);

    CApplication& STDMETHODCALLTYPE application() override { return *app_; }

private:
    ComPtr<CApplication> app_;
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
