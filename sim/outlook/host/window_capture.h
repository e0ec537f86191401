// Saves what a window's client area shows on screen as an image file: PNG when the name ends in
// ".png", else BMP. Called on the UI thread.
#pragma once

#include <windows.h>

#include <string>

namespace sim::outlook::host {

HRESULT save_window_image(HWND window, const std::wstring& path);

}  // namespace sim::outlook::host
