/*
 * Puts a clickable button on a container's form, drawn and driven by one ButtonState value.
 * Property setters store into that state, or into the font and picture pointers beside it, and
 * then call property_changed; draw reads them afresh at each paint. Mouse, keyboard and BM_CLICK
 * input ends in clicked, which fires Click or, when there are menu entries, shows a popup and
 * reports the chosen one. The stream hooks replace or write the whole state through the functions
 * of button_state.h. The window has an enabled flag of its own, which is brought into line
 * wherever the state's flag may differ from it.
 */
#include "sim/outside/button/button_control.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "kit/com/bstr.h"
#include "kit/com/variant.h"
#include "kit/win/gdi.h"

namespace outside {
namespace {

using kit::com::ComPtr;
using kit::com::copy_to;
using kit::com::to_wstring;

struct MenuDeleter {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

// Selects an object into a device context for the life of the holder.
class SelectedObject {
public:
    // SelectObject returns the object it displaces, and the destructor puts that back, so the
    // caller's device context is not left holding a font that belongs to someone else. A null
    // object selects nothing and leaves nothing to restore.
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (old_) SelectObject(dc_, old_);
    }
    // A copy would restore the old object a second time, perhaps over a later selection.
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A system colour is resolved at the moment of painting, so the button follows the current colour
// scheme. A value that cannot be translated paints as black.
COLORREF colour_of(uint32_t ole_colour) {
    COLORREF rgb = 0;
    return SUCCEEDED(OleTranslateColor(ole_colour, nullptr, &rgb)) ? rgb : 0;
}

// The column (0 left, 1 centre, 2 right) and row (0 top, 1 middle, 2 bottom) of an
// alignment code of the 3 x 3 grid; codes outside it are centre middle.
int column_of(int32_t code) { return code >= 0 && code <= 8 ? code % 3 : 1; }
// Division gives the row where column_of takes the remainder: code 5 is row 5 / 3 = 1 (middle) and
// column 5 % 3 = 2 (right). The range test still matters at paint time, because a loaded state has
// not been through put_long.
int row_of(int32_t code) { return code >= 0 && code <= 8 ? code / 3 : 1; }

// Writes a property value to its out parameter.
template <class T, class U>
HRESULT give(T* out, U value) {
    // The getters pass their caller's pointer on unchecked, so the null test is made here for all
    // that use this helper.
    if (!out) return E_POINTER;
    *out = static_cast<T>(value);
    return S_OK;
}

// Places an item of the given size within a span: slot 0 at its start, 1 in the middle, anything
// else at its end. With start 10, space 100 and size 20 the results are 10, 50 and 90. An item
// larger than the space overhangs the start in slots 1 and 2.
int place(int start, int space, int size, int slot) {
    return slot == 0 ? start : slot == 1 ? start + (space - size) / 2 : start + space - size;
}

// FONTDESC holds only a pointer to the face name, so the name is static and outlives the return.
// CY counts ten-thousandths, which makes 82500 the 8.25 points.
FONTDESC default_font() {
    static wchar_t face[] = L"Tahoma";
    FONTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.lpstrName = face;
    desc.cySize.int64 = 82500;  // 8.25 pt
    desc.sWeight = FW_NORMAL;
    desc.sCharset = DEFAULT_CHARSET;
    return desc;
}

}  // namespace

// Gives the control a font before any container sets one, so get_Font and draw have an object to
// work with.
HRESULT CButtonPlus::final_construct() {
    FONTDESC desc = default_font();
    return OleCreateFontIndirect(&desc, IID_IFontDisp, font_.put_void());
}

// Enabled may have been set or loaded before there was a window to apply it to; the new window
// catches up here.
void CButtonPlus::on_in_place_activated() {
    if (window()) EnableWindow(window(), state_.enabled);
}

// True means the message was dealt with here, with the reply in result where a case sets one;
// false leaves it to the caller.
bool CButtonPlus::handle_message(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
        case WM_LBUTTONDOWN:
        // In a class that asks for double clicks, the second press of a quick pair arrives as this
        // message instead of WM_LBUTTONDOWN. Treating both alike keeps fast clicking from losing
        // every other press.
        case WM_LBUTTONDBLCLK:
            set_focus();
            // Capture brings the release here even after the pointer has left the window, so
            // dragging off the button cancels the press.
            set_capture(true);
            return true;
        case WM_LBUTTONUP:
            // Without capture the press did not start here or was cancelled. Capture is given up
            // before clicked, which may open a menu that needs the mouse or run a container's
            // handler.
            if (has_capture()) {
                set_capture(false);
                const RECT area = bounds();
                // A captured release can lie left of or above the window; the cast to short turns
                // 0xFFFB back into -5.
                const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
                if (PtInRect(&area, p)) clicked();
            }
            return true;
        case WM_KEYDOWN:
            if (wparam == VK_SPACE || wparam == VK_RETURN) clicked();
            return true;
        // The caption's colour depends on the enabled flag and the dotted rectangle on the focus,
        // so either change needs a repaint.
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            invalidate();
            return true;
        case WM_GETDLGCODE:
            result = DLGC_BUTTON;
            return true;
        // What a test (or an accessibility tool) reads and presses through the window.
        case WM_GETTEXTLENGTH:
            // The caption lives in state_, not in the window's own text, so both text messages are
            // answered from there. The length leaves out the terminator.
            result = static_cast<LRESULT>(state_.caption.size());
            return true;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<wchar_t*>(lparam);
            const size_t room = static_cast<size_t>(wparam);
            if (!buffer || room == 0) {
                result = 0;
                return true;
            }
            // The room includes the terminator: a caption of "Send" with room for 3 gives "Se" and
            // a result of 2. The zero test above keeps room - 1 from wrapping round.
            const size_t count = std::min(room - 1, state_.caption.size());
            state_.caption.copy(buffer, count);
            buffer[count] = L'\0';
            result = static_cast<LRESULT>(count);
            return true;
        }
        case BM_CLICK:
            if (state_.enabled) clicked();
            return true;
    }
    return false;
}

// Works from the outside in, and inner shrinks on the way: edge, margin, then picture. The caption
// and the focus mark get what is left, so the order of the steps is the layout.
void CButtonPlus::draw(HDC dc, const RECT& bounds) {
    RECT inner = bounds;
    if (state_.back_style == 1) {
        kit::win::UniqueBrush brush(CreateSolidBrush(colour_of(state_.back_color)));
        FillRect(dc, &bounds, brush.get());
    }
    if (state_.border_style == 1) {
        // The value flag chooses sunken or raised, and appearance a full edge or its outer line
        // alone. BF_ADJUST shrinks inner to the area within the edge, so later steps do not paint
        // over it.
        const UINT edge = state_.value ? (state_.appearance ? EDGE_SUNKEN : BDR_SUNKENOUTER)
                                       : (state_.appearance ? EDGE_RAISED : BDR_RAISEDOUTER);
        DrawEdge(dc, &inner, edge, BF_RECT | BF_ADJUST);
    }
    InflateRect(&inner, -2, -2);

    if (auto picture = picture_.try_query<IPicture>()) {
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        picture->get_Width(&width);
        picture->get_Height(&height);
        // Picture sizes are in HIMETRIC, 2540 to the inch: a width of 1270 at 96 dots per inch is
        // 48 pixels.
        const int cx = MulDiv(width, GetDeviceCaps(dc, LOGPIXELSX), 2540);
        const int cy = MulDiv(height, GetDeviceCaps(dc, LOGPIXELSY), 2540);
        const int x = state_.alignment == 1 ? inner.right - cx : inner.left;
        const int y = place(inner.top, inner.bottom - inner.top, cy, row_of(state_.picture_alignment));
        // A picture's vertical axis runs upwards, so the source starts at its full height and has
        // a negative extent; otherwise the image would come out upside down.
        picture->Render(dc, x, y, cx, cy, 0, height, width, -height, nullptr);
        // The picture's width and a gap of two pixels come off the caption's room on the picture's
        // side.
        if (state_.alignment == 1)
            inner.right -= cx + 2;
        else
            inner.left += cx + 2;
    }

    if (!state_.caption.empty()) {
        HFONT font = nullptr;
        // The font object keeps ownership of the handle, so it is selected here but not deleted.
        // With no handle the text uses the font already in the device context.
        if (auto ifont = font_.try_query<IFont>()) ifont->get_hFont(&font);
        SelectedObject selected(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, state_.enabled ? colour_of(state_.fore_color) : GetSysColor(COLOR_GRAYTEXT));
        const UINT wrap = state_.word_wrap ? DT_WORDBREAK : DT_SINGLELINE;
        const UINT column = column_of(state_.caption_alignment);
        const UINT horizontal = column == 0 ? DT_LEFT : column == 1 ? DT_CENTER : DT_RIGHT;
        RECT measured = inner;
        // DrawText centres vertically only for single lines, so the text is measured first and its
        // rectangle placed by hand: a height of 30 in a room of 50, middle row, starts 10 down.
        // DT_NOPREFIX shows an ampersand as it is.
        DrawTextW(dc, state_.caption.c_str(), -1, &measured, wrap | horizontal | DT_CALCRECT | DT_NOPREFIX);
        const int text_height = measured.bottom - measured.top;
        RECT text = inner;
        text.top = place(inner.top, inner.bottom - inner.top, text_height, row_of(state_.caption_alignment));
        text.bottom = text.top + text_height;
        DrawTextW(dc, state_.caption.c_str(), -1, &text, wrap | horizontal | DT_NOPREFIX);
    }

    if (state_.focus_style == 1 && window() && has_focus()) DrawFocusRect(dc, &inner);
}

void CButtonPlus::clicked() {
    if (!state_.enabled) return;
    if (state_.menu.empty()) {
        fire_event(DISPID_CLICK);
        return;
    }
    UniqueMenu menu(CreatePopupMenu());
    // Ids start at 1 because TrackPopupMenu returns 0 when the menu is dismissed. Three entries
    // get ids 1 to 3, the same positions menu_item_at takes.
    for (size_t i = 0; i < state_.menu.size(); ++i)
        AppendMenuW(menu.get(), MF_STRING, i + 1, state_.menu[i].text.c_str());
    const RECT rect = screen_rect();
    // TPM_RETURNCMD makes the call wait and return the chosen id, so the owner window gets no
    // command message. The menu opens with its top left corner at the button's bottom left.
    const UINT chosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                       rect.left, rect.bottom, 0, owner_window(), nullptr);
    // Messages run while the menu is open, so the entries may have changed by now and the position
    // is looked up afresh. A dismissed menu or a vanished entry gives null, and no event fires.
    if (const MenuItem* item = menu_item_at(state_, static_cast<long>(chosen)))
        fire_event(1, {kit::com::Variant(static_cast<long>(chosen)), kit::com::Variant(item->key)});
}

// Reads to the end of the stream and parses into a separate value, so a failed read or parse
// leaves the present state untouched. The stream must hold nothing after the saved form, since the
// parser refuses leftover bytes.
HRESULT CButtonPlus::load_stream(IStream* stream) {
    std::vector<uint8_t> data;
    uint8_t chunk[4096];
    ULONG read = 0;
    HRESULT hr;
    while (SUCCEEDED(hr = stream->Read(chunk, sizeof chunk, &read)) && read > 0)
        data.insert(data.end(), chunk, chunk + read);
    if (FAILED(hr)) return hr;
    auto loaded = load_button_state(data);
    if (!loaded) return E_FAIL;
    state_ = std::move(*loaded);
    if (window()) EnableWindow(window(), state_.enabled);
    return S_OK;
}

HRESULT CButtonPlus::save_stream(IStream* stream) {
    const std::vector<uint8_t> data = save_button_state(state_);
    ULONG written = 0;
    HRESULT hr = stream->Write(data.data(), static_cast<ULONG>(data.size()), &written);
    // A stream can report success for a short write; that is turned into a failure so that a
    // cut-off state does not pass as saved.
    if (SUCCEEDED(hr) && written != data.size()) hr = STG_E_MEDIUMFULL;
    return hr;
}

// Accepts 0 up to and including highest; anything else changes nothing and notifies nobody. With
// highest 8, an alignment of 8 is stored and 9 gives E_INVALIDARG.
HRESULT CButtonPlus::put_long(int32_t& field, long value, long highest) {
    if (value < 0 || value > highest) return E_INVALIDARG;
    field = value;
    property_changed();
    return S_OK;
}

// Anything but zero counts as true, so a caller that passes 1 instead of VARIANT_TRUE (-1) still
// sets the flag.
HRESULT CButtonPlus::put_flag(bool& field, VARIANT_BOOL value) {
    field = value != VARIANT_FALSE;
    property_changed();
    return S_OK;
}

// The translation serves only as a validity test. The original value is stored, so a system colour
// stays a reference to the scheme instead of freezing at today's RGB.
HRESULT CButtonPlus::put_colour(uint32_t& field, OLE_COLOR value) {
    if (FAILED(OleTranslateColor(value, nullptr, nullptr))) return CTL_E_INVALIDPROPERTYVALUE;
    field = value;
    property_changed();
    return S_OK;
}

STDMETHODIMP CButtonPlus::get_Caption(BSTR* pVal) { return copy_to(state_.caption, pVal); }
STDMETHODIMP CButtonPlus::put_Caption(BSTR newVal) {
    state_.caption = to_wstring(newVal);
    property_changed();
    return S_OK;
}

STDMETHODIMP CButtonPlus::get_BackColor(OLE_COLOR* pVal) { return give(pVal, state_.back_color); }
STDMETHODIMP CButtonPlus::put_BackColor(OLE_COLOR newVal) { return put_colour(state_.back_color, newVal); }
STDMETHODIMP CButtonPlus::get_ForeColor(OLE_COLOR* pVal) { return give(pVal, state_.fore_color); }
STDMETHODIMP CButtonPlus::put_ForeColor(OLE_COLOR newVal) { return put_colour(state_.fore_color, newVal); }
STDMETHODIMP CButtonPlus::get_ShadowColor(OLE_COLOR* pVal) { return give(pVal, state_.shadow_color); }
STDMETHODIMP CButtonPlus::put_ShadowColor(OLE_COLOR newVal) { return put_colour(state_.shadow_color, newVal); }
STDMETHODIMP CButtonPlus::get_Enabled(VARIANT_BOOL* pVal) { return give(pVal, state_.enabled ? VARIANT_TRUE : VARIANT_FALSE); }
STDMETHODIMP CButtonPlus::put_Enabled(VARIANT_BOOL newVal) {
    put_flag(state_.enabled, newVal);
    // When this changes the window's flag, Windows sends WM_ENABLE, and handle_message repaints.
    if (window()) EnableWindow(window(), state_.enabled);
    return S_OK;
}
STDMETHODIMP CButtonPlus::get_Value(VARIANT_BOOL* pVal) { return give(pVal, state_.value ? VARIANT_TRUE : VARIANT_FALSE); }
STDMETHODIMP CButtonPlus::put_Value(VARIANT_BOOL newVal) { return put_flag(state_.value, newVal); }
STDMETHODIMP CButtonPlus::get_hWnd(OLE_HANDLE* pVal) {
    // OLE_HANDLE has 32 bits, and window handles use no more than that even in 64-bit processes,
    // so the cast loses nothing.
    return give(pVal, static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(window())));
}
STDMETHODIMP CButtonPlus::get_Font(IFontDisp** pVal) { return font_.copy_to(pVal); }
STDMETHODIMP CButtonPlus::putref_Font(IFontDisp* newVal) {
    // A font can be replaced but not taken away, unlike the picture, whose setter does not refuse
    // null.
    if (!newVal) return E_INVALIDARG;
    font_ = ComPtr<IFontDisp>(newVal);
    property_changed();
    return S_OK;
}
STDMETHODIMP CButtonPlus::get_BackStyle(long* pVal) { return give(pVal, state_.back_style); }
STDMETHODIMP CButtonPlus::put_BackStyle(long newVal) { return put_long(state_.back_style, newVal, 1); }
STDMETHODIMP CButtonPlus::get_BorderStyle(long* pVal) { return give(pVal, state_.border_style); }
STDMETHODIMP CButtonPlus::put_BorderStyle(long newVal) { return put_long(state_.border_style, newVal, 1); }
STDMETHODIMP CButtonPlus::get_Appearance(long* pVal) { return give(pVal, state_.appearance); }
STDMETHODIMP CButtonPlus::put_Appearance(long newVal) { return put_long(state_.appearance, newVal, 1); }
STDMETHODIMP CButtonPlus::get_Alignment(long* pVal) { return give(pVal, state_.alignment); }
STDMETHODIMP CButtonPlus::put_Alignment(long newVal) { return put_long(state_.alignment, newVal, 1); }
STDMETHODIMP CButtonPlus::get_CaptionAlignment(long* pVal) { return give(pVal, state_.caption_alignment); }
STDMETHODIMP CButtonPlus::put_CaptionAlignment(long newVal) { return put_long(state_.caption_alignment, newVal, 8); }
STDMETHODIMP CButtonPlus::get_PictureAlignment(long* pVal) { return give(pVal, state_.picture_alignment); }
STDMETHODIMP CButtonPlus::put_PictureAlignment(long newVal) { return put_long(state_.picture_alignment, newVal, 8); }
STDMETHODIMP CButtonPlus::get_FocusStyle(long* pVal) { return give(pVal, state_.focus_style); }
STDMETHODIMP CButtonPlus::put_FocusStyle(long newVal) { return put_long(state_.focus_style, newVal, 1); }
STDMETHODIMP CButtonPlus::get_WordWrap(VARIANT_BOOL* pVal) { return give(pVal, state_.word_wrap ? VARIANT_TRUE : VARIANT_FALSE); }
STDMETHODIMP CButtonPlus::put_WordWrap(VARIANT_BOOL newVal) { return put_flag(state_.word_wrap, newVal); }
STDMETHODIMP CButtonPlus::get_UseVisualStyles(VARIANT_BOOL* pVal) {
    return give(pVal, state_.use_visual_styles ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CButtonPlus::put_UseVisualStyles(VARIANT_BOOL newVal) { return put_flag(state_.use_visual_styles, newVal); }
STDMETHODIMP CButtonPlus::get_MenuCount(long* pVal) { return give(pVal, static_cast<long>(state_.menu.size())); }

STDMETHODIMP CButtonPlus::get_Picture(IPictureDisp** pVal) { return picture_.copy_to(pVal); }
STDMETHODIMP CButtonPlus::put_Picture(IPictureDisp* newVal) { return putref_Picture(newVal); }
STDMETHODIMP CButtonPlus::putref_Picture(IPictureDisp* newVal) {
    picture_ = ComPtr<IPictureDisp>(newVal);
    property_changed();
    return S_OK;
}

// The member pointer picks key, text or value, so the three getters share one range check. With
// two entries, indexes 1 and 2 succeed while 0 and 3 give DISP_E_BADINDEX.
HRESULT CButtonPlus::get_menu_text(long index, std::wstring MenuItem::*field, BSTR* out) {
    if (!out) return E_POINTER;
    const MenuItem* item = menu_item_at(state_, index);
    if (!item) return DISP_E_BADINDEX;
    return copy_to(item->*field, out);
}

STDMETHODIMP CButtonPlus::get_MenuItemKey(long Index, BSTR* pVal) { return get_menu_text(Index, &MenuItem::key, pVal); }
STDMETHODIMP CButtonPlus::get_MenuItemText(long Index, BSTR* pVal) {
    return get_menu_text(Index, &MenuItem::text, pVal);
}
STDMETHODIMP CButtonPlus::get_MenuItemValue(long Index, BSTR* pVal) {
    return get_menu_text(Index, &MenuItem::value, pVal);
}

// The first entry changes what a press does: from then on clicked opens the menu instead of firing
// Click. Keys are not checked for duplicates; the position in the event still tells such entries
// apart.
STDMETHODIMP CButtonPlus::AddMenuItem(BSTR Key, BSTR Text, BSTR Value) {
    state_.menu.push_back({to_wstring(Key), to_wstring(Text), to_wstring(Value)});
    property_changed();
    return S_OK;
}

// With no entries left, a press fires Click again.
STDMETHODIMP CButtonPlus::ClearMenu() {
    state_.menu.clear();
    property_changed();
    return S_OK;
}

}  // namespace outside
