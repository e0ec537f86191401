// ActionButton ("Tolvo_for_Outlook.ActionButton"): one action entry of the task pane, an
// icon, a caption and a highlight rectangle shown while the pointer is over the button.
// It raises Click when it is enabled and clicked anywhere on it.
//
// Apartment-threaded: created and called on Outlook's user-interface thread; its window
// and events on the same thread.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <string>

#include "TolvoOLAddIn.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/controls/control_base.h"

namespace addin::taskpane {

inline constexpr wchar_t kActionButtonProgId[] = L"Tolvo_for_Outlook.ActionButton";
inline constexpr DISPID kClickEvent = 1;
// Highlight colours: the rectangle's fill and border.
inline constexpr COLORREF kHighlightFill = RGB(255, 211, 96);
inline constexpr COLORREF kHighlightBorder = RGB(255, 195, 80);

class CActionButton : public kit::com::ObjectRoot<CActionButton>,
                      public kit::com::Dispatch<_ActionButton>,
                      public kit::controls::ControlBase<CActionButton> {
public:
    using Interfaces = kit::controls::ControlInterfaces<_ActionButton>;
    // OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE | SETCLIENTSITEFIRST
    static constexpr DWORD kMiscStatus = 0x20191;
    static const CLSID& class_id() { return CLSID_ActionButton; }
    static const IID& source_iid() { return DIID___ActionButton; }

    CActionButton();

    bool highlighted() const noexcept { return highlighted_; }

    // Control hooks
    void draw(HDC dc, const RECT& bounds);
    bool handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    DWORD window_style() const { return WS_VISIBLE | WS_CLIPSIBLINGS; }

    // _ActionButton
    STDMETHODIMP CheckHighlight() override;
    STDMETHODIMP putref_Picture(IPictureDisp* value) override;
    STDMETHODIMP get_caption(BSTR* value) override;
    STDMETHODIMP put_caption(BSTR value) override;
    STDMETHODIMP put_enabled(VARIANT_BOOL value) override;
    STDMETHODIMP get_enabled(VARIANT_BOOL* value) override;
    STDMETHODIMP get_ControlName(BSTR* value) override;
    STDMETHODIMP get_ButtonHeight(short* value) override;
    STDMETHODIMP put_ButtonHeight(short value) override;
    STDMETHODIMP get_ButtonWidth(short* value) override;
    STDMETHODIMP put_ButtonWidth(short value) override;

private:
    std::wstring caption_ = L"Action Name";
    kit::com::ComPtr<IPictureDisp> picture_;
    bool highlighted_ = false;
    bool disabled_ = false;
    bool pressed_ = false;
};

}  // namespace addin::taskpane
