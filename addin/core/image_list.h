// ImageListControl: the timer form's image-list control ImageCleaner, as the common
// controls' image list offers it to a form: 16 x 16 list images made from bitmap pictures
// (RGB(255, 0, 255) is their transparent colour), optionally under a key, each giving an
// icon picture of itself. Indexes count from 1.
//
// Outlook's user-interface thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/win/gdi.h"

namespace addin {

class ImageListControl {
public:
    ImageListControl();
    ImageListControl(const ImageListControl&) = delete;
    ImageListControl& operator=(const ImageListControl&) = delete;

    long Count() const noexcept { return static_cast<long>(keys_.size()); }
    // Adds a bitmap picture (IPictureDisp) as the last list image; raises a Fault (481,
    // invalid picture) for anything else.
    long Add(IDispatch* picture, const std::wstring& key = L"");
    // The index of the list image under a key (compared without regard to case), or 0.
    long Find(const std::wstring& key) const;
    // The list image as a new icon picture; raises a Fault (35600) for a bad index.
    kit::com::ComPtr<IDispatch> ExtractIcon(long index) const;
    void Remove(long index);

private:
    void check_index(long index) const;

    kit::win::UniqueImageList list_;
    std::vector<std::wstring> keys_;
};

}  // namespace addin
