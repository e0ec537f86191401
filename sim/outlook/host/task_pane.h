// Custom task panes: the factory the host hands to add-ins that ask for it
// (ICustomTaskPaneConsumer::CTPFactoryAvailable), and the panes it makes. A pane is a
// child window docked in a host window and a control container (kit/controls) on that
// window: it makes its content control by ProgID, sites it in place below its title
// strip and resizes it with the pane. The content control's site is named
// "ContentControl" (ControlContainer::of the pane's window finds it).
//
// Panes live in the host's single-threaded apartment and are called on the UI thread.
// After Delete, or when its window closes, every call on a pane fails.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>
#include <vector>

#include "OfficeAddin.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/controls/control_container.h"

namespace sim::outlook::host {

// The index of the hosting type library among the host's TYPELIB resources.
inline constexpr int kAddinTypeLib = 2;
inline constexpr wchar_t kTaskPaneClass[] = L"TolvoOutlookSimTaskPane";
inline constexpr wchar_t kContentControlName[] = L"ContentControl";

// What a pane needs of the window it is docked in.
class CCustomTaskPane;

class PaneDock {
public:
    virtual HWND dock_window() = 0;
    // A new pane docked here.
    virtual void add_pane(const kit::com::ComPtr<CCustomTaskPane>& pane) = 0;
    // A pane was shown, hidden, resized, moved or deleted: lay the window out again.
    virtual void panes_changed() = 0;

protected:
    ~PaneDock() = default;
};

// Finds the host window behind an object of the model (an Inspector or Explorer).
class PaneDocks {
public:
    virtual PaneDock* dock_of(IDispatch* window) = 0;
    virtual IDispatch* application() = 0;

protected:
    ~PaneDocks() = default;
};

class CCustomTaskPane : public kit::com::ObjectRoot<CCustomTaskPane>,
                        public kit::com::Dispatch<_CustomTaskPane, kAddinTypeLib> {
public:
    using Interfaces = kit::com::InterfaceList<_CustomTaskPane>;

    CCustomTaskPane(PaneDock& dock, IDispatch* window, IDispatch* application, std::wstring title);
    ~CCustomTaskPane();

    // Makes the pane's window (hidden) and its control.
    HRESULT open(const std::wstring& prog_id);
    // The window closed: the pane goes with it.
    void detach();

    bool visible() const noexcept { return visible_ && !gone(); }
    MsoCTPDockPosition dock_position() const noexcept { return dock_; }
    long width() const noexcept { return width_; }
    long height() const noexcept { return height_; }
    HWND window() const noexcept { return window_; }
    // The pane's controls: its content control while the pane is open; null once gone.
    kit::controls::ControlContainer* controls() const noexcept { return controls_.get(); }
    // Places the pane in its window (client coordinates of the dock window).
    void place(const RECT& rect);

    // _CustomTaskPane
    STDMETHODIMP get_Title(BSTR* value) override;
    STDMETHODIMP get_Application(IDispatch** value) override;
    STDMETHODIMP get_Window(IDispatch** value) override;
    STDMETHODIMP get_Visible(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Visible(VARIANT_BOOL value) override;
    STDMETHODIMP get_ContentControl(IDispatch** value) override;
    STDMETHODIMP get_Height(long* value) override;
    STDMETHODIMP put_Height(long value) override;
    STDMETHODIMP get_Width(long* value) override;
    STDMETHODIMP put_Width(long value) override;
    STDMETHODIMP get_DockPosition(MsoCTPDockPosition* value) override;
    STDMETHODIMP put_DockPosition(MsoCTPDockPosition value) override;
    STDMETHODIMP get_DockPositionRestrict(MsoCTPDockPositionRestrict* value) override;
    STDMETHODIMP put_DockPositionRestrict(MsoCTPDockPositionRestrict value) override;
    STDMETHODIMP Delete() override;

private:
    bool gone() const noexcept { return !dock_window_; }
    HRESULT gone_error() const;
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);
    RECT control_rect() const;

    PaneDock* dock_window_;  // not owned; null once the pane is gone
    kit::com::ComPtr<IDispatch> parent_;
    kit::com::ComPtr<IDispatch> application_;
    std::wstring title_;
    HWND window_ = nullptr;
    std::unique_ptr<kit::controls::ControlContainer> controls_;
    kit::controls::CControlSite* content_ = nullptr;  // the content control's site, owned by controls_
    bool visible_ = false;
    long width_ = 250;
    long height_ = 200;
    MsoCTPDockPosition dock_ = msoCTPDockPositionRight;
    MsoCTPDockPositionRestrict restrict_ = msoCTPDockPositionRestrictNone;
};

class CCTPFactory : public kit::com::ObjectRoot<CCTPFactory>, public kit::com::Dispatch<ICTPFactory, kAddinTypeLib> {
public:
    using Interfaces = kit::com::InterfaceList<ICTPFactory>;

    explicit CCTPFactory(PaneDocks& docks) : docks_(&docks) {}

    STDMETHODIMP CreateCTP(BSTR CTPAxID, BSTR CTPTitle, VARIANT CTPParentWindow, _CustomTaskPane** CTPInst) override;

private:
    PaneDocks* docks_;
};

}  // namespace sim::outlook::host
