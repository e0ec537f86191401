// Owning holders of GDI objects (bitmaps, brushes, fonts): DeleteObject when dropped.
#pragma once

#include <windows.h>

#include "kit/win/handle.h"

namespace kit::win {

template <class H>
struct GdiObjectTraits {
    static H invalid() noexcept { return nullptr; }
    static void close(H h) noexcept { DeleteObject(h); }
};

using UniqueBitmap = UniqueHandle<HBITMAP, GdiObjectTraits<HBITMAP>>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectTraits<HBRUSH>>;

}  // namespace kit::win
