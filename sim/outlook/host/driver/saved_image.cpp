/*
 * Reads an image file through GDI+ for its size and pixels; when GDI+ does not start or the file
 * does not load, there is no bitmap and the sizes are 0.
 */
#include "sim/outlook/host/driver/saved_image.h"

#include <gdiplus.h>

namespace sim::outlook::driver {

SavedImage::SavedImage(const std::wstring& path) {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) {
        token_ = 0;
        return;
    }
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(path.c_str());
    if (bitmap_->GetLastStatus() != Gdiplus::Ok) bitmap_.reset();
}

SavedImage::~SavedImage() {
    // The bitmap must go before GdiplusShutdown; left to member destruction, it would be released
    // after it.
    bitmap_.reset();
    if (token_) Gdiplus::GdiplusShutdown(token_);
}

bool SavedImage::loaded() const noexcept { return bitmap_ != nullptr; }

LONG SavedImage::width() const { return bitmap_ ? static_cast<LONG>(bitmap_->GetWidth()) : 0; }

LONG SavedImage::height() const { return bitmap_ ? static_cast<LONG>(bitmap_->GetHeight()) : 0; }

COLORREF SavedImage::colour(LONG x, LONG y) const {
    Gdiplus::Color c;
    if (bitmap_) bitmap_->GetPixel(x, y, &c);
    return RGB(c.GetR(), c.GetG(), c.GetB());
}

}  // namespace sim::outlook::driver
