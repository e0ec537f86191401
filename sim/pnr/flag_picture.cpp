/*
 * Wraps the pixels drawn for a country key in an OLE picture object. The pixels are copied into a
 * 32-bit bitmap, whose handle then goes into the picture description. The local holder keeps that
 * handle until the picture has been created.
 */
#include "sim/pnr/flag_picture.h"

#include <olectl.h>

#include <cstring>

#include "kit/win/gdi.h"
#include "sim/pnr/flag_pixels.h"

HRESULT MakeFlagPicture(std::wstring_view key, IPictureDisp** picture) {
    if (!picture) return E_POINTER;
    *picture = nullptr;
    const auto pixels = TolvoPNR::FlagPixels(key);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = TolvoPNR::kFlagWidth;
    info.bmiHeader.biHeight = -TolvoPNR::kFlagHeight;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    kit::win::UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return E_OUTOFMEMORY;
    // Both sides hold 16 x 11 pixels of four bytes, 704 in all; 32-bit rows need no padding, so
    // one copy is enough.
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);

    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap.get();
    const HRESULT hr = OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(picture));
    // On success the picture owns the bitmap.
    if (SUCCEEDED(hr)) (void)bitmap.release();
    return hr;
}
