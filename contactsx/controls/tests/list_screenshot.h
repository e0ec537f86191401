// The list control's pictures for the demo and their check: the list placed on a window and
// loaded from the simulated client that the caller started, one friend selected, the
// window's client area saved as an image, and where the interesting pixels are; the call
// bar of a ringing call, the context menu and both controls' about boxes.
//
// Threads: the caller's thread (its single-threaded apartment).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace TCX::testing {

struct ListScreenshot {
    std::wstring error;  // empty when the picture was saved
    RECT selected_row{};  // the selected friend's row (alice.smith), in the picture
    RECT online_icon{};   // the status icon of an online friend (alice.smith)
    RECT offline_icon{};  // the status icon of an offline friend (frank.miller)
};

// The simulated client with the default fixture must be running (and this process its
// peer). Saves the picture to `path` (PNG for a ".png" name).
ListScreenshot TakeListScreenshot(const std::wstring& path);

// Two more pictures of a list on the same client: the call bar while a call rings (`ring`
// makes the client ring) and alice.smith's context menu. Empty when both were saved, else
// what went wrong.
std::wstring TakeCallAndMenuScreenshots(const std::function<bool()>& ring, const std::wstring& ringing_path,
                                        const std::wstring& menu_path);

// alice.smith's context menu on a list of its own on the same client, in the look this
// process has. Empty when it was saved, else what went wrong.
std::wstring TakeMenuScreenshot(const std::wstring& path);

// The list's and the combo's about boxes (through their AboutBox, as a host calls it),
// each saved once it is drawn and closed with its OK button. Empty when both were saved, else
// what went wrong.
std::wstring TakeAboutScreenshots(const std::wstring& list_path, const std::wstring& combo_path);

}  // namespace TCX::testing
