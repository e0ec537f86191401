// A picture the host or a demo saved, read back for its pixels, as the tests check what a
// window showed. Holds GDI+ for its own life. Used on one thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace Gdiplus {
class Bitmap;
}

namespace sim::outlook::driver {

class SavedImage {
public:
    explicit SavedImage(const std::wstring& path);
    ~SavedImage();
    SavedImage(const SavedImage&) = delete;
    SavedImage& operator=(const SavedImage&) = delete;

    // False when GDI+ did not start or the file could not be read as an image.
    bool loaded() const noexcept;
    LONG width() const;
    LONG height() const;
    // The pixel's colour without its alpha.
    COLORREF colour(LONG x, LONG y) const;

private:
    ULONG_PTR token_ = 0;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

}  // namespace sim::outlook::driver
