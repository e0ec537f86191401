// zuscIcon: a tiny control that shows one picture, on an inner picture button (Pict)
// without border. Pictures of the library: the row pictures of the client statuses and
// the two pictures of a number picker, drawn once per thread.
//
// Threads: the thread of the container.
#pragma once

#include <ole2.h>
#include <olectl.h>

#include <string>

#include "kit/com/com_ptr.h"
#include "kit/controls/container_window.h"
#include "shared/dialogs/caption_controls.h"

namespace dlgactions {

class zuscIcon {
public:
    bool create(kit::controls::ContainerWindow& area, const RECT& twips);
    HWND window() const { return Pict.window(); }
    void put_Picture(IPictureDisp* picture);
    kit::com::ComPtr<IPictureDisp> Picture() const { return picture_; }
    void move(const RECT& pixels) const { Pict.move(pixels); }
    void show(bool visible) const;

private:
    shared::dialogs::CaptionButton Pict;
    kit::com::ComPtr<IPictureDisp> picture_;
};

// The picture of a bitmap name of fncOnlineStatusToBitmapFileName (names compared without
// regard to case).
kit::com::ComPtr<IPictureDisp> status_picture(const std::wstring& name);
// ImageList1's pictures: 1 a target without "+", 2 a number beginning with "+".
kit::com::ComPtr<IPictureDisp> picker_picture(int index);
// The colour the middle of a picker picture is drawn in (what a test reads back).
COLORREF picker_colour(int index);
// Lets this thread's pictures go.
void release_pictures();

}  // namespace dlgactions
