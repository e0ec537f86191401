// The combo control's picture for the demo and its check: the combo placed on a window and
// loaded from the simulated client that the caller started, alice.smith selected, its list
// dropped down, the window saved as an image with the dropped list over it, and where the
// selected item and its icon are in the picture.
//
// Threads: the caller's thread (its single-threaded apartment).
#pragma once

#include <windows.h>

#include <string>

namespace TCX::testing {

struct ComboScreenshot {
    std::wstring error;    // empty when the picture was saved
    RECT selected_item{};  // alice.smith's item in the dropped list, in the picture
    RECT icon{};           // its status icon
};

// The simulated client with the default fixture must be running (and this process its
// peer). Saves the picture to `path` (PNG for a ".png" name).
ComboScreenshot TakeComboScreenshot(const std::wstring& path);

}  // namespace TCX::testing
