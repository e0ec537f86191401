/*
 * Draws small coloured discs as picture objects and shows them in a borderless control. Pictures
 * are drawn on first request and kept in a cache per thread, so many rows can share one picture.
 * The cache holds COM references, which have to be released while the thread's apartment still
 * exists.
 */
#include "dlgactions/icon_control.h"

#include <cwctype>
#include <map>

#include "kit/forms/twips.h"
#include "kit/win/gdi.h"

namespace dlgactions {
namespace {

// A 16 x 16 picture: a disc of that colour on white.
kit::com::ComPtr<IPictureDisp> disc_picture(COLORREF colour) {
    constexpr int kSize = 16;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, because a fresh memory context holds a monochrome bitmap and
    // would give a bitmap without colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kSize, kSize};
    kit::win::UniqueBrush white(CreateSolidBrush(RGB(255, 255, 255)));
    FillRect(dc, &all, white.get());
    kit::win::UniqueBrush brush(CreateSolidBrush(colour));
    kit::win::UniqueHandle<HPEN, kit::win::GdiObjectTraits<HPEN>> pen(CreatePen(PS_SOLID, 1, colour));
    HGDIOBJ old_brush = SelectObject(dc, brush.get());
    HGDIOBJ old_pen = SelectObject(dc, pen.get());
    // The right and bottom edges are exclusive, so the disc covers pixels 1 to 14 of 0 to 15 and
    // leaves a white rim one pixel wide.
    Ellipse(dc, 1, 1, kSize - 1, kSize - 1);
    // The original objects go back in before the pen and brush are destroyed, since GDI objects
    // must not be deleted while selected. The bitmap also has to leave this context before the
    // picture takes it over.
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap;
    kit::com::ComPtr<IPictureDisp> picture;
    // TRUE makes the picture own the bitmap and delete it with itself. If creation fails nobody
    // owns it, so it is deleted here and an empty pointer is returned.
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void()))) DeleteObject(bitmap);
    return picture;
}

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

COLORREF status_colour(const std::wstring& name) {
    static const std::map<std::wstring, COLORREF> colours = {
        {L"TOLVOONLINE.BMP", RGB(0x2e, 0xa0, 0x3c)},        {L"TOLVOAWAY.BMP", RGB(0xf0, 0xb0, 0x20)},
        {L"TOLVONOTAVAILABLE.BMP", RGB(0xe0, 0x80, 0x20)},  {L"TOLVODONTDISTURB.BMP", RGB(0xd0, 0x20, 0x20)},
        {L"TOLVOME.BMP", RGB(0x20, 0x90, 0xd0)},            {L"TOLVOOFFLINE.BMP", RGB(0xa0, 0xa0, 0xa0)},
        {L"TOLVOOFFLINEFORWARD.BMP", RGB(0x70, 0x70, 0xc0)}, {L"TOLVOOFFLINEVOICEMAIL.BMP", RGB(0x90, 0x50, 0xb0)},
        {L"TOLVOOUT.BMP", RGB(0x10, 0x50, 0x90)},           {L"TOLVOINVISIBLE.BMP", RGB(0xc8, 0xc8, 0xc8)},
    };
    // The table's keys are in capitals and the name is raised to match; a new key with small
    // letters would never be found. Unknown names get dark grey.
    const auto found = colours.find(upper(name));
    return found == colours.end() ? RGB(0x60, 0x60, 0x60) : found->second;
}

struct Pictures {
    std::map<std::wstring, kit::com::ComPtr<IPictureDisp>> statuses;
    kit::com::ComPtr<IPictureDisp> pickers[2];
};

Pictures& pictures() {
    thread_local Pictures held;
    return held;
}

}  // namespace

bool zuscIcon::create(kit::controls::ContainerWindow& area, const RECT& twips) {
    body_ = std::make_unique<kit::controls::ContainerWindow>();
    const long width = twips.right - twips.left, height = twips.bottom - twips.top;
    // The inner button is placed at 0, 0 because its position counts from the new child window,
    // not from the area.
    if (!body_->create(area.handle(), kit::forms::twips_rect(twips.left, twips.top, width, height),
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN) ||
        !Pict.create(*body_, RECT{0, 0, width, height}))
        return false;
    Pict.put(L"BorderStyle", kit::com::Variant(0L));
    Pict.put(L"BackColor", kit::com::Variant(0xFFFFFFL));
    return true;
}

void zuscIcon::put_Picture(IPictureDisp* picture) {
    // Keeps a reference of its own, so the getter answers from here without asking the inner
    // control.
    picture_ = kit::com::ComPtr<IPictureDisp>(picture);
    Pict.put(L"Picture", kit::com::Variant(static_cast<IDispatch*>(picture)));
}

void zuscIcon::show(bool visible) const {
    // Hiding the outer window hides the button inside it. SW_SHOWNA shows it without activating
    // it, and before create the call does nothing.
    if (body_) ShowWindow(body_->handle(), visible ? SW_SHOWNA : SW_HIDE);
}

kit::com::ComPtr<IPictureDisp> status_picture(const std::wstring& name) {
    // A reference into the map, so the new picture is stored by the assignment below. If drawing
    // failed the entry stays empty and the next request tries again.
    auto& picture = pictures().statuses[upper(name)];
    if (!picture) picture = disc_picture(status_colour(name));
    return picture;
}

kit::com::ComPtr<IPictureDisp> picker_picture(int index) {
    // Index 2 uses the second slot and any other value the first, the same split as in
    // picker_colour.
    auto& picture = pictures().pickers[index == 2 ? 1 : 0];
    if (!picture) picture = disc_picture(picker_colour(index));
    return picture;
}

void release_pictures() {
    pictures().statuses.clear();
    for (auto& picture : pictures().pickers) picture.reset();
}

}  // namespace dlgactions
