// Explorers, Explorer and Selection. Called on the UI thread only.
#pragma once

#include <string>
#include <vector>

#include "kit/com/connection_points.h"
#include "kit/com/object.h"
#include "sim/outlook/model/window.h"

namespace sim::outlook {

class CExplorer : public kit::com::ObjectRoot<CExplorer>, public CWindow {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, IConnectionPointContainer>;

    CExplorer(CApplication& app, std::wstring folder_id, std::wstring caption);

    Kind kind() const override { return Kind::Explorer; }
    const std::wstring& folder_id() const noexcept { return folder_id_; }
    const std::vector<std::wstring>& selection() const noexcept { return selection_; }

    // The user's actions, each with Outlook's events.
    void activate();                                     // Activate
    void switch_folder(const std::wstring& folder_id);   // FolderSwitch, then SelectionChange
    void select(std::vector<std::wstring> entry_ids);    // SelectionChange
    // An item gone from the store leaves the selection (SelectionChange when it was in it).
    void deselect(const std::wstring& entry_id);
    void close() override;                               // Close, then removal from Explorers
    void fire_activate();

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    long class_number() const override { return 34; }

private:
    std::wstring folder_id_;
    std::vector<std::wstring> selection_;
    kit::com::ConnectionPoint* events_10_;
    kit::com::ConnectionPoint* events_9_;
};

class CExplorers : public kit::com::ObjectRoot<CExplorers>, public ModelEventSource {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, IConnectionPointContainer>;

    explicit CExplorers(CApplication& app);

    const std::vector<ComPtr<CExplorer>>& open() const noexcept { return open_; }
    void add(const ComPtr<CExplorer>& explorer);  // NewExplorer
    void remove(CExplorer& explorer);
    void clear() { open_.clear(); }

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    long class_number() const override { return 60; }

private:
    std::vector<ComPtr<CExplorer>> open_;
    kit::com::ConnectionPoint* events_;
};

// The items selected in an explorer when Selection was read.
class CSelection : public kit::com::ObjectRoot<CSelection>, public ModelObject {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo>;

    CSelection(CApplication& app, CExplorer& explorer, std::vector<ComPtr<IDispatch>> items);

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override { return explorer_; }
    long class_number() const override { return 74; }

private:
    ComPtr<IDispatch> explorer_;
    std::vector<ComPtr<IDispatch>> items_;
};

}  // namespace sim::outlook
