// The COM face of the button stand-in "ButtonPlusCtl.ButtonPlus": its dispatch interface
// over ButtonState and its events, as a windowed control of the control kit.
// Threads: the apartment that created it; its window lives on the same thread.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include "ButtonPlusCtl.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/controls/control_base.h"
#include "sim/outside/button/button_state.h"

namespace outside {

// Plain properties live together in one ButtonState, so drawing, saving and loading work on a
// single value, while the font and picture stay outside it as COM objects. ControlBase takes this
// class as its template argument. The control hooks below are not marked override, so the compiler
// does not check their signatures the way it checks the interface methods; keep them in step with
// the base.
class CButtonPlus : public kit::com::ObjectRoot<CButtonPlus>,
                    public kit::com::Dispatch<_ButtonPlus>,
                    public kit::controls::ControlBase<CButtonPlus> {
public:
    using Interfaces = kit::controls::ControlInterfaces<_ButtonPlus>;

    // OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE | SETCLIENTSITEFIRST
    static constexpr DWORD kMiscStatus = 0x20191;
    static const CLSID& class_id() { return CLSID_ButtonPlus; }
    static const IID& source_iid() { return DIID___ButtonPlus; }

    HRESULT final_construct();

    // Control hooks (kit/controls/control_base.h)
    void draw(HDC dc, const RECT& bounds);
    bool handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    // Loading replaces the whole state or, on failure, none of it. Both hooks work on state_
    // alone.
    HRESULT load_stream(IStream* stream);
    HRESULT save_stream(IStream* stream);
    void on_in_place_activated();
    // WS_TABSTOP lets dialog-style keyboard navigation stop at the button, and WS_CLIPSIBLINGS
    // keeps its painting off siblings that overlap it.
    DWORD window_style() const { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP; }

    // _ButtonPlus
    STDMETHODIMP get_Caption(BSTR* pVal) override;
    STDMETHODIMP put_Caption(BSTR newVal) override;
    STDMETHODIMP get_BackColor(OLE_COLOR* pVal) override;
    STDMETHODIMP put_BackColor(OLE_COLOR newVal) override;
    STDMETHODIMP get_ForeColor(OLE_COLOR* pVal) override;
    STDMETHODIMP put_ForeColor(OLE_COLOR newVal) override;
    STDMETHODIMP get_ShadowColor(OLE_COLOR* pVal) override;
    STDMETHODIMP put_ShadowColor(OLE_COLOR newVal) override;
    STDMETHODIMP get_Enabled(VARIANT_BOOL* pVal) override;
    STDMETHODIMP put_Enabled(VARIANT_BOOL newVal) override;
    STDMETHODIMP get_Value(VARIANT_BOOL* pVal) override;
    STDMETHODIMP put_Value(VARIANT_BOOL newVal) override;
    STDMETHODIMP get_hWnd(OLE_HANDLE* pVal) override;
    STDMETHODIMP get_Font(IFontDisp** pVal) override;
    STDMETHODIMP putref_Font(IFontDisp* newVal) override;
    STDMETHODIMP get_BackStyle(long* pVal) override;
    STDMETHODIMP put_BackStyle(long newVal) override;
    STDMETHODIMP get_BorderStyle(long* pVal) override;
    STDMETHODIMP put_BorderStyle(long newVal) override;
    STDMETHODIMP get_Appearance(long* pVal) override;
    STDMETHODIMP put_Appearance(long newVal) override;
    STDMETHODIMP get_Alignment(long* pVal) override;
    STDMETHODIMP put_Alignment(long newVal) override;
    STDMETHODIMP get_CaptionAlignment(long* pVal) override;
    STDMETHODIMP put_CaptionAlignment(long newVal) override;
    STDMETHODIMP get_PictureAlignment(long* pVal) override;
    STDMETHODIMP put_PictureAlignment(long newVal) override;
    STDMETHODIMP get_FocusStyle(long* pVal) override;
    STDMETHODIMP put_FocusStyle(long newVal) override;
    STDMETHODIMP get_Picture(IPictureDisp** pVal) override;
    // Automation has two forms of assignment, plain and by reference (Set in Basic). Both are
    // offered for the picture and do the same thing.
    STDMETHODIMP put_Picture(IPictureDisp* newVal) override;
    STDMETHODIMP putref_Picture(IPictureDisp* newVal) override;
    STDMETHODIMP get_WordWrap(VARIANT_BOOL* pVal) override;
    STDMETHODIMP put_WordWrap(VARIANT_BOOL newVal) override;
    STDMETHODIMP get_UseVisualStyles(VARIANT_BOOL* pVal) override;
    STDMETHODIMP put_UseVisualStyles(VARIANT_BOOL newVal) override;
    STDMETHODIMP get_MenuCount(long* pVal) override;
    // Entries are numbered from 1 in the order AddMenuItem added them, the same numbers the menu
    // event reports.
    STDMETHODIMP get_MenuItemKey(long Index, BSTR* pVal) override;
    STDMETHODIMP get_MenuItemText(long Index, BSTR* pVal) override;
    STDMETHODIMP get_MenuItemValue(long Index, BSTR* pVal) override;
    STDMETHODIMP AddMenuItem(BSTR Key, BSTR Text, BSTR Value) override;
    STDMETHODIMP ClearMenu() override;

private:
    // A press and release inside the button, or Space or Enter: Click, or the menu.
    void clicked();

    // These setters take a reference to a field of state_, store an accepted value and then report
    // the change. A setter that writes state_ or a pointer directly has to call property_changed
    // itself.
    HRESULT put_long(int32_t& field, long value, long highest);
    HRESULT put_flag(bool& field, VARIANT_BOOL value);
    HRESULT put_colour(uint32_t& field, OLE_COLOR value);
    HRESULT get_menu_text(long index, std::wstring MenuItem::*field, BSTR* out);

    // The defaults of ButtonState are the control's starting look until a container sets
    // properties or loads a stream.
    ButtonState state_;
    // Null until a container sets a picture; draw then gives the caption the full width.
    kit::com::ComPtr<IPictureDisp> picture_;
    // Filled by final_construct and not null once that has succeeded, because putref_Font refuses
    // null.
    kit::com::ComPtr<IFontDisp> font_;
};

}  // namespace outside
