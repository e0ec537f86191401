// A control's image list of status icons: icons are added by resource id, and an icon's
// image is its position among the ids actually added (the first id's image, 0, for an id
// that was never added). The control names the id it adds first.
//
// Threads: the thread of the control's window.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace Utils {

template <int FirstIcon>
class TIconListHelper {
public:
    TIconListHelper() = default;
    TIconListHelper(const TIconListHelper&) = delete;
    TIconListHelper& operator=(const TIconListHelper&) = delete;
    ~TIconListHelper() { DestroyIconList(); }

    // 16 x 16, 32-bit colour with mask, room for 16 images, growing by 4.
    bool CreateIconList() {
        DestroyIconList();
        images_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 16, 4);
        return images_ != nullptr;
    }
    void DestroyIconList() {
        if (images_) ImageList_Destroy(images_);
        images_ = nullptr;
        ids_.clear();
    }

    // Loads the icon resource from `module` and adds it; false when it is missing or
    // cannot be added.
    bool AddIcon(HINSTANCE module, int id) {
        if (!images_) return false;
        HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
        if (!icon) return false;
        const int index = ImageList_AddIcon(images_, icon);
        DestroyIcon(icon);
        if (index < 0) return false;
        ids_.push_back(id);
        return true;
    }

    int ImageIndexOf(int id) const {
        const auto found = std::find(ids_.begin(), ids_.end(), id);
        return found == ids_.end() ? 0 : static_cast<int>(found - ids_.begin());
    }

    HIMAGELIST IconList() const noexcept { return images_; }
    static constexpr int kFirstIcon = FirstIcon;

private:
    HIMAGELIST images_ = nullptr;
    std::vector<int> ids_;
};

}  // namespace Utils
