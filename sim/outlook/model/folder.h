// MAPIFolder and Folders over the store's folders. Called on the UI thread only.
#pragma once

#include <string>
#include <vector>

#include "kit/com/object.h"
#include "sim/outlook/model/model_object.h"

namespace sim::outlook {

struct FolderRecord;

// One object per folder while the folder exists; a removed folder answers with errors.
class CFolder : public kit::com::ObjectRoot<CFolder>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    CFolder(CApplication& app, std::wstring entry_id);

    const std::wstring& entry_id() const noexcept { return entry_id_; }
    // The store's record; null once the folder is gone.
    FolderRecord* record() const;

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override;
    long class_number() const override { return 2; }
    HRESULT check(const std::wstring&) override { return record() ? S_OK : kObjectGone; }

private:
    std::wstring entry_id_;
};

// The subfolders of a folder, or the store roots when the parent is the session.
class CFolders : public kit::com::ObjectRoot<CFolders>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    // An empty parent ID names the session's store roots.
    CFolders(CApplication& app, std::wstring parent_id);

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override;
    long class_number() const override { return 15; }

private:
    std::vector<ComPtr<IDispatch>> folders() const;
    std::wstring parent_id_;
};

}  // namespace sim::outlook
