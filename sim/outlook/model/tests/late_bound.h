// Test helpers: calling the model late-bound, by name, as the suite's VB-style code does,
// and an event sink that records what it receives.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/object.h"
#include "kit/com/variant.h"

namespace testing_outlook {

using kit::com::ComPtr;
using kit::com::Variant;

struct CallResult {
    HRESULT hr = E_FAIL;
    HRESULT scode = S_OK;  // EXCEPINFO's code when hr is DISP_E_EXCEPTION
    std::wstring description;
    Variant value;
};

// Omitted argument (VT_ERROR / DISP_E_PARAMNOTFOUND).
Variant missing();
Variant date_value(double date);

class Late {
public:
    Late() = default;
    explicit Late(IDispatch* object) : object_(object) {}
    explicit Late(const Variant& v);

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

// Records every event it receives; by-reference Boolean arguments are set to `cancel`.
class EventSink : public kit::com::ObjectRoot<EventSink>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    explicit EventSink(REFIID events) : events_(events) {}
    HRESULT query_extra(REFIID riid, void** ppv);

    struct Event {
        DISPID id;
        std::vector<Variant> args;  // declaration order, by-reference values read through
    };
    std::vector<Event> received;
    bool cancel = false;
    std::function<void(const Event&)> on_event;

    size_t count(DISPID id) const;

    STDMETHODIMP GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    IID events_;
};

// An advised sink, unadvised when the holder goes.
class Advised {
public:
    Advised(IDispatch* source, REFIID events);
    ~Advised();
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;
    EventSink& sink() { return *sink_; }
    HRESULT status() const { return status_; }

private:
    ComPtr<EventSink> sink_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    HRESULT status_ = E_FAIL;
};

}  // namespace testing_outlook
