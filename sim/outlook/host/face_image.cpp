/*
 * Carries button images between OLE pictures, raw pixels and an image list. picture_pixels() draws
 * a picture into a memory bitmap and copies the bits out; add_face() goes the other way, turning a
 * Face's colours and transparency flags into a colour bitmap and a mask. Small guard structs free
 * the GDI objects on each return path.
 */
#include "sim/outlook/host/face_image.h"

#include <olectl.h>

#include "kit/com/com_ptr.h"

namespace sim::outlook::host {

namespace {

struct GdiObject {
    HGDIOBJ object;
    ~GdiObject() {
        if (object) DeleteObject(object);
    }
};
struct MemoryDc {
    HDC dc;
    ~MemoryDc() {
        if (dc) DeleteDC(dc);
    }
};

BITMAPINFO top_down_info(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top, the order Pixels uses; a positive one
    // would turn the image upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

std::optional<Pixels> picture_pixels(IDispatch* picture_object) {
    if (!picture_object) return std::nullopt;
    auto picture = kit::com::ComPtr<IDispatch>(picture_object).try_query<IPicture>();
    if (!picture) return std::nullopt;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    if (FAILED(picture->get_Width(&width)) || FAILED(picture->get_Height(&height))) return std::nullopt;

    BITMAPINFO info = top_down_info(kFaceSize, kFaceSize);
    void* bits = nullptr;
    MemoryDc dc{CreateCompatibleDC(nullptr)};
    GdiObject bitmap{CreateDIBSection(dc.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    if (!dc.dc || !bitmap.object || !bits) return std::nullopt;
    HGDIOBJ old = SelectObject(dc.dc, bitmap.object);
    RECT all{0, 0, kFaceSize, kFaceSize};
    // What the picture leaves unpainted stays white, which compose_face() takes as transparent in
    // a mask.
    FillRect(dc.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // HIMETRIC heights run upwards, so the source starts at its top edge, `height`, and spans
    // -height.
    HRESULT hr = picture->Render(dc.dc, 0, 0, kFaceSize, kFaceSize, 0, height, width, -height, nullptr);
    // GDI may batch drawing; the flush finishes it before the bits are read directly.
    GdiFlush();
    SelectObject(dc.dc, old);
    if (FAILED(hr)) return std::nullopt;
    const auto* source = static_cast<const std::uint32_t*>(bits);
    return Pixels(source, source + kFaceSize * kFaceSize);
}

int add_face(HIMAGELIST images, const Face& face) {
    BITMAPINFO info = top_down_info(face.width, face.height);
    void* bits = nullptr;
    GdiObject colour{CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
    if (!colour.object || !bits) return -1;
    std::copy(face.argb.begin(), face.argb.end(), static_cast<std::uint32_t*>(bits));
    // A monochrome bitmap: rows padded to 16 bits, set bits transparent.
    const int stride = ((face.width + 15) / 16) * 2;
    // For a width of 17 the stride is ((17 + 15) / 16) * 2 = 4 bytes; pixel x = 10 sets bit 0x80
    // >> 2 = 0x20 in byte 1 of its row.
    std::vector<BYTE> mask_bits(static_cast<size_t>(stride) * face.height, 0);
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if (face.transparent[static_cast<size_t>(y) * face.width + x])
                mask_bits[static_cast<size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    GdiObject mask{CreateBitmap(face.width, face.height, 1, 1, mask_bits.data())};
    if (!mask.object) return -1;
    // The image list copies both bitmaps, so the guards may delete them.
    return ImageList_Add(images, static_cast<HBITMAP>(colour.object), static_cast<HBITMAP>(mask.object));
}

}  // namespace sim::outlook::host
