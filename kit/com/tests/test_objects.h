// COM classes used by the kit's tests.
#pragma once

#include <atomic>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include "KitTest.h"
#include "kit/com/bstr.h"
#include "kit/com/connection_points.h"
#include "kit/com/dispatch.h"
#include "kit/com/error_info.h"
#include "kit/com/late_bound.h"
#include "kit/com/object.h"

namespace kit_test {

// Rises and falls with the objects, so a test can see a leaked or early released counter. A DLL
// that includes this header has its own copy of both counts.
inline std::atomic<int> g_live_counters{0};
// Never falls: after two constructions and one destruction it reads 2 while g_live_counters has
// gone up by just 1.
inline std::atomic<int> g_constructed_counters{0};

// A counter with events: IKitCounter (dual), IKitOther, connection points, error info.
class CCounter : public kit::com::ObjectRoot<CCounter>,
                 public kit::com::Dispatch<IKitCounter>,
                 public IKitOther,
                 public kit::com::ConnectionPointContainer,
                 public kit::com::SupportErrorInfo<IKitCounter> {
public:
    using Interfaces = kit::com::InterfaceList<IKitCounter, IKitOther, IConnectionPointContainer, ISupportErrorInfo>;

    // Add and Notify call through events_ without a check, so the connection point is added before
    // either can run.
    CCounter() {
        ++g_live_counters;
        ++g_constructed_counters;
        events_ = add_connection_point(DIID__IKitCounterEvents);
    }
    ~CCounter() { --g_live_counters; }

    // The pointer is checked before the total changes, so a refused call has no effect. On a new
    // counter, Add(3) and then Add(4) return 3 and 7, and the second event carries 7.
    STDMETHODIMP Add(long amount, long* total) override {
        if (!total) return E_POINTER;
        total_ += amount;
        *total = total_;
        // The result of firing is dropped, so a failing sink does not fail Add. Notify returns it
        // instead.
        events_->fire(1, {kit::com::Variant(total_)});
        return S_OK;
    }
    STDMETHODIMP get_Name(BSTR* name) override { return kit::com::copy_to(name_.view(), name); }
    // Refuses a null BSTR and keeps the old name. A zero-length string that is not null is
    // accepted, though COM commonly treats the two alike.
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

// The KitLate dispinterface answered late-bound.
class CLate : public kit::com::ObjectRoot<CLate>, public kit::com::LateBoundDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    CLate() : LateBoundDispatch(kit::com::DispatchShape::of(DIID_KitLate)) {}

    // Compares the member name with one known name after another; a name that matches none ends in
    // DISP_E_MEMBERNOTFOUND.
    HRESULT invoke(kit::com::DispatchCall& call, kit::com::Variant& result) override {
        if (call.is(L"Echo")) {
            std::wstring text;
            // Shows what arrived in three argument places, with "-" for one that gives no text:
            // "a", nothing and "c" become "a|-|c".
            for (size_t i = 0; i < 3; ++i) {
                if (i) text += L"|";
                text += call.text(i).value_or(L"-");
            }
            result = kit::com::Variant(text);
            return S_OK;
        }
        if (call.is(L"Level")) {
            if (!call.is_put()) {
                result = kit::com::Variant(level_);
                return S_OK;
            }
            auto v = call.value_number();
            // A value that is no number leaves the level as it was.
            if (!v) return DISP_E_TYPEMISMATCH;
            level_ = *v;
            return S_OK;
        }
        if (call.is(L"Item")) {
            // The index is needed for reading and writing alike.
            auto index = call.number(0);
            if (!index) return DISP_E_PARAMNOTOPTIONAL;
            if (!call.is_put()) {
                // Reading an index never written adds an empty entry and returns an empty string,
                // not an error.
                result = kit::com::Variant(items_[*index]);
                return S_OK;
            }
            // Unlike Level, a value without text is stored as "?" and not refused.
            items_[*index] = call.value_text().value_or(L"?");
            return S_OK;
        }
        if (call.is(L"Fail")) {
            // The caller picks the HRESULT, and the description repeats it as a signed decimal:
            // E_FAIL gives "failed -2147467259".
            const long code = call.number(0).value_or(0);
            return kit::com::report_error(code, DIID_KitLate, L"KitLate", L"failed " + std::to_wstring(code));
        }
        if (call.is(L"Throw")) {
            // An argument of 1 throws bad_alloc; another number or none throws runtime_error. Both
            // leave invoke uncaught, so its caller has to deal with them.
            if (call.number(0).value_or(0) == 1) throw std::bad_alloc();
            throw std::runtime_error("thrown by a member");
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    long level_ = 0;
    std::map<long, std::wstring> items_;
};

}  // namespace kit_test
