// The demo's picture of the simulated Outlook: the explorer with the smoke add-in's
// toolbar, the first mail selected and the add-in's drop-down menu open, and where in the
// picture the button's face and the menu are. Used by the screenshot program and by the
// test that checks the picture. Called on the test's (or program's) thread.
#pragma once

#include <windows.h>

#include <string>

#include "sim/outlook/host/driver/host_driver.h"

namespace sim::outlook::driver {

struct DemoScreenshot {
    std::wstring error;  // empty when the picture was saved
    RECT face_button{};  // the "Smoke" button, in the picture's coordinates
    RECT menu{};         // the open drop-down menu, in the picture's coordinates
};

// Takes the picture with a host that runs the smoke add-in; saves it to `image` (PNG for a
// ".png" name) and closes the menu again.
DemoScreenshot take_demo_screenshot(HostDriver& host, const std::wstring& image, DWORD timeout_ms);

}  // namespace sim::outlook::driver
