/*
 * Keeps 16 by 16 pictures in a Windows image list and their keys in a parallel vector. Callers use
 * indexes from 1, the image list and the vector count from 0, and Add and Remove change both
 * together so that key i stays with image i. Failures are raised as errors carrying the numbers
 * defined below.
 */
#include "addin/core/image_list.h"

#include <olectl.h>

#include "shared/runtime/fault.h"
#include "shared/runtime/keyed_collection.h"

namespace addin {

namespace {

constexpr int kImageSize = 16;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
const HRESULT kInvalidPicture = static_cast<HRESULT>(0x800A01E1L);  // 481
const HRESULT kIndexOutOfBounds = static_cast<HRESULT>(0x800A8B10L);  // 35600

// The picture's bitmap, or null when it is no bitmap picture.
HBITMAP bitmap_of(IDispatch* picture) {
    if (!picture) return nullptr;
    kit::com::ComPtr<IPicture> typed;
    if (FAILED(picture->QueryInterface(IID_IPicture, typed.put_void()))) return nullptr;
    SHORT type = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    if (FAILED(typed->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(typed->get_Handle(&handle))) return nullptr;
    // OLE_HANDLE is 32 bits wide, so it is widened to pointer size before the cast.
    return reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
}

}  // namespace

ImageListControl::ImageListControl()
    : list_(ImageList_Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 4, 4)) {}

long ImageListControl::Add(IDispatch* picture, const std::wstring& key) {
    const HBITMAP bitmap = bitmap_of(picture);
    if (!bitmap || !list_) shared::raise(kInvalidPicture, L"Invalid picture");
    // The list takes a copy; masking it leaves the picture's own bitmap untouched.
    const kit::win::UniqueBitmap copy(
        static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, kImageSize, kImageSize, LR_CREATEDIBSECTION)));
    // Pixels of exactly kTransparent become the mask, and the list may alter the bitmap while
    // masking. The key is stored only after this succeeded, so a failed Add leaves no key without
    // an image.
    if (!copy || ImageList_AddMasked(list_.get(), copy.get(), kTransparent) < 0)
        shared::raise(kInvalidPicture, L"Invalid picture");
    keys_.push_back(key);
    return Count();
}

// Returns the 1-based index of the first matching key, or 0 when the key is empty or unknown. With
// a duplicate key the earlier picture wins.
long ImageListControl::Find(const std::wstring& key) const {
    if (key.empty()) return 0;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (shared::same_key(keys_[i], key)) return static_cast<long>(i + 1);
    return 0;
}

void ImageListControl::check_index(long index) const {
    if (index < 1 || index > Count()) shared::raise(kIndexOutOfBounds, L"Index out of bounds");
}

kit::com::ComPtr<IDispatch> ImageListControl::ExtractIcon(long index) const {
    check_index(index);
    HICON icon = ImageList_GetIcon(list_.get(), static_cast<int>(index - 1), ILD_NORMAL);
    if (!icon) shared::raise(kInvalidPicture, L"Invalid picture");
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_ICON;
    desc.icon.hicon = icon;
    kit::com::ComPtr<IDispatch> picture;
    // The picture owns the icon from here on.
    const HRESULT hr = OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void());
    // No picture took over the icon, so it is destroyed here before the error is raised.
    if (FAILED(hr)) {
        DestroyIcon(icon);
        shared::raise(hr, L"Invalid picture");
    }
    return picture;
}

void ImageListControl::Remove(long index) {
    check_index(index);
    ImageList_Remove(list_.get(), static_cast<int>(index - 1));
    // Later pictures move down by one: after Remove(2), the former picture 3 has index 2, so
    // indexes held by callers go stale.
    keys_.erase(keys_.begin() + (index - 1));
}

}  // namespace addin
