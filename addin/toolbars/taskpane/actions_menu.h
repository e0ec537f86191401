// ActionsMenu ("Tolvo_for_Outlook.ActionsMenu"): one drop-down entry of the task pane: a
// type box (a text such as "To:" or an icon), the contact's name, and an arrow button at
// the right edge whose click opens the entry's popup command bar below the button, the
// button shown pressed while the popup is open.
//
// Apartment-threaded: created and called on Outlook's user-interface thread; its window
// on the same thread. The popup is shown modally: the click returns once it closed.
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

inline constexpr wchar_t kActionsMenuProgId[] = L"Tolvo_for_Outlook.ActionsMenu";

class CActionsMenu : public kit::com::ObjectRoot<CActionsMenu>,
                     public kit::com::Dispatch<_ActionsMenu>,
                     public kit::controls::ControlBase<CActionsMenu> {
public:
    using Interfaces = kit::controls::ControlInterfaces<_ActionsMenu>;
    static constexpr DWORD kMiscStatus = 0x20191;
    static const CLSID& class_id() { return CLSID_ActionsMenu; }
    static const IID& source_iid() { return DIID___ActionsMenu; }

    CActionsMenu();

    // The arrow button's rectangle in the control's pixels.
    RECT menu_button() const;
    bool menu_button_down() const noexcept { return down_; }
    const std::wstring& contact_name() const noexcept { return name_; }
    const std::wstring& contact_type() const noexcept { return type_; }

    // Control hooks
    void draw(HDC dc, const RECT& bounds);
    bool handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    DWORD window_style() const { return WS_VISIBLE | WS_CLIPSIBLINGS; }

    // _ActionsMenu
    STDMETHODIMP putref_DropdownMenu(IDispatch* value) override;
    STDMETHODIMP put_ContactName(BSTR value) override;
    STDMETHODIMP put_ContactType(BSTR value) override;
    STDMETHODIMP putref_Picture(IPictureDisp* value) override;
    STDMETHODIMP get_ControlName(BSTR* value) override;
    STDMETHODIMP get_ButtonHeight(short* value) override;
    STDMETHODIMP put_ButtonHeight(short value) override;
    STDMETHODIMP get_ButtonWidth(short* value) override;
    STDMETHODIMP put_ButtonWidth(short value) override;

private:
    void show_popup();

    kit::com::ComPtr<IDispatch> dropdown_menu_;
    kit::com::ComPtr<IPictureDisp> picture_;
    std::wstring type_ = L"To:";
    std::wstring name_ = L"Contact Name";
    long name_width_ = 161;
    bool down_ = false;
};

}  // namespace addin::taskpane
