// The clipboard route of a button picture, for hosts whose buttons take no picture
// objects: the face goes on the clipboard as a device-independent bitmap and under
// Office's formats "Toolbar Button Face" and "Toolbar Button Mask" (a mask generated from
// the face, white where the face has the transparent colour), for the button's PasteFace.
// The user's clipboard is kept around that and put back afterwards.
//
// Outlook's user-interface thread only.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <vector>

#include "kit/win/gdi.h"

namespace addin::toolbars {

// What the clipboard held, taken when the holder is made and put back when it goes: every
// format whose data is a memory block (formats of GDI objects and the owner-drawn and
// private ones cannot be copied and are left out; the system makes the bitmap forms again
// from the device-independent one).
class ClipboardKeeper {
public:
    ClipboardKeeper();
    ~ClipboardKeeper();
    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

private:
    struct Saved {
        UINT format;
        std::vector<BYTE> bytes;
    };
    bool taken_ = false;
    std::vector<Saved> saved_;
};

// A monochrome bitmap of the bitmap's size: white where it has `transparent`, black
// elsewhere; none for a size below 1 or above 30000.
kit::win::UniqueBitmap fncCreateMaskBitmap(HBITMAP bitmap, COLORREF transparent, HDC dc, HPALETTE palette);
// Puts the face picture (a bitmap picture) and its generated mask on the clipboard; does
// nothing for no face, a face that is no bitmap or has no handle.
void subPasteFaceAndMask(IDispatch* face, COLORREF transparent);

}  // namespace addin::toolbars
