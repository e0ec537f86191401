// A separator line of the task pane: its ends in the pane's pixels and its visibility;
// the pane draws it and hears of every change.
//
// Outlook's user-interface thread (the pane's apartment).
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>

#include "TolvoOLAddIn.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace addin::taskpane {

class CPaneLine : public kit::com::ObjectRoot<CPaneLine>, public kit::com::Dispatch<_PaneLine> {
public:
    using Interfaces = kit::com::InterfaceList<_PaneLine>;

    explicit CPaneLine(std::wstring name) : name_(std::move(name)) {}

    const std::wstring& name() const noexcept { return name_; }
    float x1() const noexcept { return x1_; }
    float y1() const noexcept { return y1_; }
    float x2() const noexcept { return x2_; }
    float y2() const noexcept { return y2_; }
    bool visible() const noexcept { return visible_; }
    void set(float x1, float y1, float x2, float y2);
    void set_visible(bool visible);
    // Called after each change; the pane sets it while it shows the line.
    void on_changed(std::function<void()> changed) { changed_ = std::move(changed); }

    // _PaneLine
    STDMETHODIMP get_Name(BSTR* value) override;
    STDMETHODIMP get_X1(float* value) override;
    STDMETHODIMP put_X1(float value) override;
    STDMETHODIMP get_Y1(float* value) override;
    STDMETHODIMP put_Y1(float value) override;
    STDMETHODIMP get_X2(float* value) override;
    STDMETHODIMP put_X2(float value) override;
    STDMETHODIMP get_Y2(float* value) override;
    STDMETHODIMP put_Y2(float value) override;
    STDMETHODIMP get_Visible(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Visible(VARIANT_BOOL value) override;

private:
    HRESULT read(float member, float* value) const;
    HRESULT write(float& member, float value);

    std::wstring name_;
    float x1_ = 0;
    float y1_ = 0;
    float x2_ = 0;
    float y2_ = 0;
    bool visible_ = true;
    std::function<void()> changed_;
};

}  // namespace addin::taskpane
