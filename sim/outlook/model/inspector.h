// Inspectors and Inspector. Called on the UI thread only.
#pragma once

#include <vector>

#include "kit/com/connection_points.h"
#include "kit/com/object.h"
#include "sim/outlook/model/window.h"

namespace sim::outlook {

class CItem;

class CInspector : public kit::com::ObjectRoot<CInspector>, public CWindow {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, IConnectionPointContainer>;

    CInspector(CApplication& app, CItem& item, std::wstring caption);

    Kind kind() const override { return Kind::Inspector; }
    CItem& item() { return *item_; }
    long editor_type() const noexcept { return editor_type_; }
    void set_editor_type(long type) noexcept { editor_type_ = type; }
    long window_state() const noexcept { return window_state_; }
    void set_window_state(long state) noexcept { window_state_ = state; }

    void activate();     // Activate (the previous active inspector gets Deactivate)
    void deactivate();   // Deactivate
    // The item's Close (Cancel by reference; a cancel keeps the window open), then the
    // inspector's Close, then removal from Inspectors.
    void close() override;
    void fire_activate();

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    long class_number() const override { return 35; }

private:
    ComPtr<CItem> item_;
    long editor_type_;
    long window_state_;
    kit::com::ConnectionPoint* events_10_;
    kit::com::ConnectionPoint* events_9_;
};

class CInspectors : public kit::com::ObjectRoot<CInspectors>, public ModelEventSource {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch, IProvideClassInfo, IConnectionPointContainer>;

    explicit CInspectors(CApplication& app);

    const std::vector<ComPtr<CInspector>>& open() const noexcept { return open_; }
    CInspector* showing(const CItem& item) const;
    void add(const ComPtr<CInspector>& inspector);  // NewInspector
    void remove(CInspector& inspector);
    void clear() { open_.clear(); }

protected:
    HRESULT member(DispatchCall& call, Variant& result) override;
    long class_number() const override { return 61; }

private:
    std::vector<ComPtr<CInspector>> open_;
    kit::com::ConnectionPoint* events_;
};

}  // namespace sim::outlook
