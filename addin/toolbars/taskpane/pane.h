// Pane ("Tolvo_for_Outlook.Pane"): the content of an inspector's custom task pane. A
// banner at the top, the default action's button below it and a separator, then the
// stack of action buttons, drop-downs and separators added at run time, each below
// everything added before, and the logo at the bottom. Every 50 ms it asks each visible
// button whether the pointer is over it, so the button under the pointer is highlighted.
//
// The pane is a composite control: its window holds a control container of its own with
// the buttons and drop-downs; the separators are lines it draws itself. Removing an entry
// by name takes its control off the pane and moves the entries below it up, so a stack
// built again for a new analysis starts where the first one started.
//
// Apartment-threaded: created and called on Outlook's user-interface thread; its window,
// its timer and the events of its controls on the same thread.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <memory>
#include <string>
#include <vector>

#include "TolvoOLAddIn.h"
#include "addin/toolbars/taskpane/action_button.h"
#include "addin/toolbars/taskpane/pane_layout.h"
#include "addin/toolbars/taskpane/pane_line.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/controls/control_base.h"
#include "kit/controls/control_container.h"

namespace addin::taskpane {

inline constexpr wchar_t kPaneProgId[] = L"Tolvo_for_Outlook.Pane";
inline constexpr wchar_t kDefaultButtonName[] = L"DefaultButton";
inline constexpr wchar_t kFirstSeparatorName[] = L"FirstSeparator";
inline constexpr UINT_PTR kHighlightTimer = 1;
inline constexpr UINT kHighlightInterval = 50;

class CPane : public kit::com::ObjectRoot<CPane>,
              public kit::com::Dispatch<_Pane>,
              public kit::controls::ControlBase<CPane> {
public:
    using Interfaces = kit::controls::ControlInterfaces<_Pane>;
    static constexpr DWORD kMiscStatus = 0x20191;
    static const CLSID& class_id() { return CLSID_Pane; }
    static const IID& source_iid() { return DIID___Pane; }

    CPane();
    HRESULT final_construct();

    // Control hooks
    void draw(HDC dc, const RECT& bounds);
    bool handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void on_in_place_activated();
    void on_in_place_deactivating();
    void on_position_changed();
    DWORD window_style() const { return WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS; }

    // _Pane
    STDMETHODIMP get_ActiveInspector(IDispatch** value) override;
    STDMETHODIMP putref_ActiveInspector(IDispatch* value) override;
    STDMETHODIMP get_DefaultAction(IDispatch** value) override;
    STDMETHODIMP AddSeparator(VARIANT* line) override;
    STDMETHODIMP AddDropdown(_ActionsMenu** dropdown) override;
    STDMETHODIMP AddButton(BSTR caption, IPictureDisp* image, VARIANT_BOOL enabled, IDispatch** button) override;
    STDMETHODIMP RemoveButton(BSTR Name) override;
    STDMETHODIMP NothingValidSelected() override;
    STDMETHODIMP GetStatusIcon(short Status, IPictureDisp** icon) override;
    STDMETHODIMP HL_Check() override;

private:
    enum class Kind { Button, Dropdown, Separator };
    struct Entry {
        Kind kind;
        std::wstring name;
        kit::com::ComPtr<kit::com::ComObject<CPaneLine>> line;  // separators only
    };

    StackCounts counts_before(std::size_t index) const;
    std::size_t count(Kind kind) const;
    bool name_taken(const std::wstring& name) const;
    double entry_width() const;
    // Sites a new button or drop-down at the top of the next slot.
    kit::controls::CControlSite* add_entry(IUnknown* control, Kind kind, const wchar_t* prefix,
                                           const wchar_t* prog_id, double height);
    // Puts every run-time entry at its slot again, in the order they were added.
    void restack();
    void watch_line(CPaneLine& line);

    kit::com::ComPtr<IDispatch> inspector_;
    kit::com::ComPtr<kit::com::ComObject<CActionButton>> default_button_;
    kit::com::ComPtr<kit::com::ComObject<CPaneLine>> first_separator_;
    std::unique_ptr<kit::controls::ControlContainer> children_;
    std::vector<Entry> entries_;
    long top_offset_ = 0;
    RECT banner_{};
    RECT logo_{};
};

}  // namespace addin::taskpane
