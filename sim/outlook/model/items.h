// Items of a folder: each Items object keeps its own sort order, restriction,
// IncludeRecurrences and Find/GetNext cursors, and receives the folder's item events
// for as long as it lives. Called on the UI thread only.
#pragma once

#include <optional>
#include <string>

#include "kit/com/connection_points.h"
#include "kit/com/object.h"
#include "sim/outlook/model/item_view.h"
#include "sim/outlook/model/model_object.h"

namespace sim::outlook {

class CItems : public kit::com::ObjectRoot<CItems>, public ModelEventSource {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, IConnectionPointContainer>;

    CItems(CApplication& app, std::wstring folder_id, ViewOptions options = {});
    void final_release();

    const std::wstring& folder_id() const noexcept { return folder_id_; }
    // ItemAdd(Item), ItemChange(Item) or ItemRemove() to this collection's sinks.
    void fire(DISPID id, IDispatch* item);

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    ComPtr<IDispatch> parent() override;
    long class_number() const override { return 16; }

private:
    std::vector<ItemView> view() const;
    ComPtr<IDispatch> object_at(const std::vector<ItemView>& items, size_t index) const;
    HRESULT find_from(size_t start, Variant& result);

    std::wstring folder_id_;
    ViewOptions options_;
    std::optional<Filter> find_filter_;
    size_t find_position_ = 0;
    size_t next_position_ = 0;
    kit::com::ConnectionPoint* events_;
};

}  // namespace sim::outlook
