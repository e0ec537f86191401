// COM classes used by the kit's tests.
#pragma once

#include <atomic>

#include "KitTest.h"
#include "kit/com/bstr.h"
#include "kit/com/connection_points.h"
#include "kit/com/dispatch.h"
#include "kit/com/error_info.h"
#include "kit/com/object.h"

namespace kit_test {

inline std::atomic<int> g_live_counters{0};
inline std::atomic<int> g_constructed_counters{0};

// A counter with events: IKitCounter (dual), IKitOther, connection points, error info.
class CCounter : public kit::com::ObjectRoot<CCounter>,
                 public kit::com::Dispatch<IKitCounter>,
                 public IKitOther,
                 public kit::com::ConnectionPointContainer,
                 public kit::com::SupportErrorInfo<IKitCounter> {
public:
    using Interfaces = kit::com::InterfaceList<IKitCounter, IKitOther, IConnectionPointContainer, ISupportErrorInfo>;

    CCounter() {
        ++g_live_counters;
        ++g_constructed_counters;
        events_ = add_connection_point(DIID__IKitCounterEvents);
    }
    ~CCounter() { --g_live_counters; }

    STDMETHODIMP Add(long amount, long* total) override {
        if (!total) return E_POINTER;
        total_ += amount;
        *total = total_;
        events_->fire(1, {kit::com::Variant(total_)});
        return S_OK;
    }
    STDMETHODIMP get_Name(BSTR* name) override { return kit::com::copy_to(name_.view(), name); }
    STDMETHODIMP put_Name(BSTR name) override {
        if (!name) return kit::com::report_error(E_INVALIDARG, IID_IKitCounter, L"KitCounter", L"A name is needed");
        name_ = kit::com::Bstr(kit::com::to_view(name));
        return S_OK;
    }
    STDMETHODIMP Notify(long value) override { return events_->fire(1, {kit::com::Variant(value)}); }
    STDMETHODIMP Ping() override { return S_OK; }

    kit::com::ConnectionPoint* events() { return events_; }

private:
    long total_ = 0;
    kit::com::Bstr name_{L"counter"};
    kit::com::ConnectionPoint* events_ = nullptr;
};

}  // namespace kit_test
