// Test helpers: calling an object late-bound, by name, as the suite's VB-style code does
// (over kit/com/late_call.h), and recording the events an object raises (over the kit's
// advised sink).
// Threads: the test's thread, which must be the objects' apartment thread.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/event_sink.h"
#include "kit/com/late_call.h"
#include "kit/com/variant.h"

namespace kit::testing {

using kit::com::ComPtr;
using kit::com::missing;
using kit::com::Variant;

struct CallResult {
    HRESULT hr = E_FAIL;   // what Invoke answered
    HRESULT scode = S_OK;  // EXCEPINFO's code when hr is DISP_E_EXCEPTION
    std::wstring description;
    Variant value;
};

class Late {
public:
    Late() = default;
    explicit Late(IDispatch* object) : object_(object) {}
    explicit Late(const Variant& v) : object_(kit::com::object_of(v)) {}

    // Arguments in declaration order; a put's value is the last one.
    CallResult call(const wchar_t* name, WORD flags, std::vector<Variant> args = {},
                    std::vector<std::pair<const wchar_t*, Variant>> named = {}) const;
    // Each of these expects the call to succeed.
    Late get(const wchar_t* name, std::vector<Variant> args = {}) const;
    Variant value(const wchar_t* name, std::vector<Variant> args = {}) const;
    std::wstring text(const wchar_t* name) const;
    long number(const wchar_t* name) const;
    bool flag(const wchar_t* name) const;
    void put(const wchar_t* name, Variant v) const;
    Late method(const wchar_t* name, std::vector<Variant> args = {},
                std::vector<std::pair<const wchar_t*, Variant>> named = {}) const;

    IDispatch* get() const { return object_.get(); }
    explicit operator bool() const { return static_cast<bool>(object_); }
    // VB's TypeName: the coclass name, else the interface name without its leading "_".
    std::wstring type_name() const;

private:
    ComPtr<IDispatch> object_;
};

// What a sink received; by-reference Boolean arguments are set to `cancel`.
class EventSink {
public:
    struct Event {
        DISPID id;
        std::vector<Variant> args;  // declaration order, by-reference values read through
    };
    std::vector<Event> received;
    bool cancel = false;
    std::function<void(const Event&)> on_event;

    size_t count(DISPID id) const;
    void record(DISPID id, DISPPARAMS* params);
};

// A recording sink advised on an object's connection point, unadvised when the holder goes.
class Advised {
public:
    Advised(IDispatch* source, REFIID events);
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;
    EventSink& sink() { return sink_; }
    HRESULT status() const { return status_; }

private:
    EventSink sink_;
    kit::com::AdvisedSink advised_;  // after sink_: unadvised before the recorder goes
    HRESULT status_ = E_FAIL;
};

}  // namespace kit::testing
