// zuscIcon: a tiny control that shows one picture, on an inner picture button (Pict)
// without border, in a child window of its own inside the area it is placed on (so any
// number of them share one area, and each goes with its window). Pictures of the library: the row pictures of the client statuses and
// the two pictures of a number picker, drawn once per thread.
//
// Threads: the thread of the container.
#pragma once

#include <ole2.h>
#include <olectl.h>

#include <memory>
#include <string>

#include "kit/com/com_ptr.h"
#include "kit/controls/container_window.h"
#include "shared/dialogs/caption_controls.h"

namespace dlgactions {

class zuscIcon {
public:
    // Places the control in the area at twips (left, top, right, bottom).
    bool create(kit::controls::ContainerWindow& area, const RECT& twips);
    HWND window() const { return Pict.window(); }
    void put_Picture(IPictureDisp* picture);
    kit::com::ComPtr<IPictureDisp> Picture() const { return picture_; }
    void show(bool visible) const;

private:
    std::unique_ptr<kit::controls::ContainerWindow> body_;
    shared::dialogs::CaptionButton Pict;
    kit::com::ComPtr<IPictureDisp> picture_;
};

// The picture of a bitmap name of fncOnlineStatusToBitmapFileName (names compared without
// regard to case).
kit::com::ComPtr<IPictureDisp> status_picture(const std::wstring& name);
// ImageList1's pictures: 1 a target without "+", 2 a number beginning with "+".
kit::com::ComPtr<IPictureDisp> picker_picture(int index);
// The colour the middle of a picker picture is drawn in (what a test reads back).
inline COLORREF picker_colour(int index) { return index == 2 ? RGB(0x00, 0xa0, 0x00) : RGB(0x00, 0x00, 0xc0); }
// Lets this thread's pictures go.
void release_pictures();

}  // namespace dlgactions
