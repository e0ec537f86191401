/*
 * Draws the pane's pictures with GDI at run time instead of loading them. The banner, logo and
 * arrow go straight onto the caller's device context, while a status icon is built from two
 * bitmaps and handed back as a picture object. GDI objects are held by scoped owners, and their
 * order of declaration matters: an object is declared before its selection, so that it is
 * deselected before it is deleted.
 */
#include "addin/toolbars/taskpane/pane_pictures.h"

#include "kit/win/gdi.h"

namespace addin::taskpane {

namespace {

using kit::win::SelectedObject;
using kit::win::UniqueBitmap;
using kit::win::UniqueBrush;
using kit::win::UniqueDc;

constexpr COLORREF kBrand = RGB(0, 120, 200);

void fill(HDC dc, const RECT& rect, COLORREF colour) {
    UniqueBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.get());
}

void draw_text(HDC dc, const wchar_t* text, RECT rect, int height, int weight, COLORREF colour) {
    kit::win::UniqueFont font = tahoma(height, weight);
    SelectedObject selected(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    // Vertical centring works only together with DT_SINGLELINE, and DT_NOPREFIX shows an ampersand
    // as it is. The rectangle is a copy, so the caller's stays unchanged.
    DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

kit::win::UniqueFont tahoma(int pixel_height, int weight) {
    // The negative height asks for character height without internal leading. The character set
    // asks for a font with Cyrillic letters.
    return kit::win::UniqueFont(CreateFontW(-pixel_height, 0, 0, 0, weight, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                            DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
}

COLORREF status_colour(int index) {
    switch (index) {
        case 1: return RGB(40, 180, 60);    // online
        case 2: return RGB(90, 200, 230);   // "Tolvo me"
        case 3: return RGB(240, 190, 30);   // away
        case 4: return RGB(230, 120, 20);   // not available
        case 5: return RGB(210, 30, 30);    // do not disturb
        case 6: return RGB(150, 150, 150);  // offline
        case 7: return RGB(100, 100, 200);  // unknown, pending
        default: return RGB(120, 60, 160);  // offline, calls forwarded
    }
}

// Returns an empty pointer for an index out of range or when a step of the creation fails, so
// callers must test it.
kit::com::ComPtr<IPictureDisp> status_icon(int index) {
    kit::com::ComPtr<IPictureDisp> picture;
    if (index < 1 || index > kStatusIconCount) return picture;
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would give a monochrome result.
    UniqueBitmap colour(CreateCompatibleBitmap(screen, 16, 16));
    UniqueBitmap mask(CreateBitmap(16, 16, 1, 1, nullptr));
    ReleaseDC(nullptr, screen);
    if (!colour || !mask) return picture;
    {
        UniqueDc dc(CreateCompatibleDC(nullptr));
        SelectedObject bitmap(dc.get(), colour.get());
        const RECT all{0, 0, 16, 16};
        // Outside the circle the colour bitmap must be black: where the mask is white, the colour
        // is combined with the screen by XOR, and black leaves the screen as it is.
        fill(dc.get(), all, RGB(0, 0, 0));
        UniqueBrush brush(CreateSolidBrush(status_colour(index)));
        SelectedObject selected_brush(dc.get(), brush.get());
        SelectedObject pen(dc.get(), GetStockObject(NULL_PEN));
        // The same box and empty pen are used for the mask below, so the coloured circle and the
        // opaque area coincide.
        Ellipse(dc.get(), 2, 2, 15, 15);
    }
    {
        // The mask: black (opaque) inside the circle, white (transparent) around it.
        UniqueDc dc(CreateCompatibleDC(nullptr));
        SelectedObject bitmap(dc.get(), mask.get());
        const RECT all{0, 0, 16, 16};
        FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectedObject brush(dc.get(), GetStockObject(BLACK_BRUSH));
        SelectedObject pen(dc.get(), GetStockObject(NULL_PEN));
        Ellipse(dc.get(), 2, 2, 15, 15);
    }
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    // Both drawing blocks have ended, so neither bitmap is still selected into a context. The icon
    // gets its own copies, and the two bitmaps can be freed on return.
    HICON icon = CreateIconIndirect(&info);
    if (!icon) return picture;
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof(desc);
    desc.picType = PICTYPE_ICON;
    desc.icon.hicon = icon;
    // TRUE makes the picture the owner of the icon. If no picture was made, the icon still belongs
    // to this function and is destroyed here.
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void()))) DestroyIcon(icon);
    return picture;
}

void draw_picture(HDC dc, IPictureDisp* picture, const RECT& rect) {
    if (!picture) return;
    kit::com::ComPtr<IPicture> render;
    if (FAILED(picture->QueryInterface(IID_IPicture, render.put_void())) || !render) return;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    render->get_Width(&width);
    render->get_Height(&height);
    // The source is measured in HIMETRIC units with y pointing up, so it starts at height and runs
    // by -height; otherwise the picture would be upside down.
    render->Render(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, height, width, -height,
                   nullptr);
}

void draw_banner(HDC dc, const RECT& rect) {
    fill(dc, rect, kBrand);
    RECT band = rect;
    // The lower quarter is the darker band. For a height of 73 it takes 18 pixels, leaving 55
    // above it for the title.
    band.top = band.bottom - (rect.bottom - rect.top) / 4;
    fill(dc, band, RGB(0, 90, 160));
    RECT title = rect;
    title.bottom = band.top;
    draw_text(dc, L"Tolvo", title, 30, FW_BOLD, RGB(255, 255, 255));
    draw_text(dc, L"for Outlook", band, 12, FW_NORMAL, RGB(255, 255, 255));
}

void draw_logo(HDC dc, const RECT& rect) {
    fill(dc, rect, RGB(255, 255, 255));
    UniqueBrush brush(CreateSolidBrush(kBrand));
    SelectedObject selected_brush(dc, brush.get());
    SelectedObject pen(dc, GetStockObject(NULL_PEN));
    // Leaves 5 pixels above and below the circle. In a box 49 high it is 39 across, from x 4 to
    // 43, and the text area starts at 45.
    const int size = rect.bottom - rect.top - 10;
    Ellipse(dc, rect.left + 4, rect.top + 5, rect.left + 4 + size, rect.top + 5 + size);
    RECT text = rect;
    text.left += size + 6;
    draw_text(dc, L"Tolvo", text, 20, FW_BOLD, kBrand);
}

void draw_arrow(HDC dc, const RECT& rect) {
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    // A triangle pointing down, 8 pixels wide and 4 high around the centre; Polygon closes the
    // last side itself.
    const POINT points[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    SelectedObject brush(dc, GetStockObject(BLACK_BRUSH));
    SelectedObject pen(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, points, 3);
}

}  // namespace addin::taskpane
