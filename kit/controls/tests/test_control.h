// The control of the kit's tests, built on the control base: it fills its area with its
// back colour, counts clicks and keys as events, takes Return itself (Escape and Tab are
// left to the container) and keeps its four properties persistent.
// Threads: the test's main thread (its single-threaded apartment).
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>

#include "KitControlsTest.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/controls/control_base.h"
#include "kit/controls/control_container.h"

namespace kit::controls::testing {

class CTestControl : public kit::com::ObjectRoot<CTestControl>,
                     public kit::com::Dispatch<ITestControl>,
                     public ControlBase<CTestControl> {
public:
    using Interfaces = ControlInterfaces<ITestControl, IPersistPropertyBag>;
    static constexpr DWORD kMiscStatus =
        OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
        OLEMISC_SETCLIENTSITEFIRST;
    static const CLSID& class_id() { return CLSID_TestControl; }
    static const IID& source_iid() { return DIID__ITestControlEvents; }

    explicit CTestControl(bool windowless_capable = false);

    // Control hooks
    void draw(HDC dc, const RECT& bounds);
    bool handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    bool translate_accelerator(const MSG& message);
    void exchange_properties(PropertyExchange& px);
    void on_ambient_changed(DISPID id);

    // ITestControl
    STDMETHODIMP get_Caption(BSTR* value) override;
    STDMETHODIMP put_Caption(BSTR value) override;
    STDMETHODIMP get_Value(long* value) override;
    STDMETHODIMP put_Value(long value) override;
    STDMETHODIMP get_Flag(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Flag(VARIANT_BOOL value) override;
    STDMETHODIMP get_BackColor(OLE_COLOR* value) override;
    STDMETHODIMP put_BackColor(OLE_COLOR value) override;
    STDMETHODIMP get_AmbientUserMode(VARIANT_BOOL* value) override;
    STDMETHODIMP get_AmbientName(BSTR* value) override;
    STDMETHODIMP get_AmbientChanges(BSTR* value) override;
    STDMETHODIMP get_Windowless(VARIANT_BOOL* value) override;
    STDMETHODIMP get_Window(long* value) override;
    STDMETHODIMP get_Keys(BSTR* value) override;
    STDMETHODIMP Fire(long id) override;

private:
    std::wstring caption_;
    long value_ = 0;
    bool flag_ = false;
    OLE_COLOR back_colour_ = 0;
    std::wstring ambient_changes_;
    std::wstring keys_;
};

// A composite control: a container of its own on its window, as a pane that adds its
// buttons at run time is.
class CTestComposite : public kit::com::ObjectRoot<CTestComposite>,
                       public kit::com::Dispatch<ITestComposite>,
                       public ControlBase<CTestComposite> {
public:
    using Interfaces = ControlInterfaces<ITestComposite>;
    static constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT;
    static const CLSID& class_id() { return CLSID_TestComposite; }
    static const IID& source_iid() { return IID_NULL; }

    void draw(HDC dc, const RECT& bounds);
    bool handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void on_in_place_activated();
    void on_in_place_deactivating();

    STDMETHODIMP AddChild(BSTR name, long top, IDispatch** child) override;

private:
    std::unique_ptr<ControlContainer> children_;
};

}  // namespace kit::controls::testing
