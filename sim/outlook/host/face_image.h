// Reading a button's Picture and Mask (OLE pictures) into face pixels, and turning faces
// into image-list entries. Called on the UI thread.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <optional>

#include "sim/outlook/host/face_pixels.h"

namespace sim::outlook::host {

inline constexpr int kFaceSize = 16;

// The picture drawn at kFaceSize x kFaceSize; nothing when it cannot be drawn.
std::optional<Pixels> picture_pixels(IDispatch* picture);

// Adds the face to the image list; the index, or -1.
int add_face(HIMAGELIST images, const Face& face);

}  // namespace sim::outlook::host
