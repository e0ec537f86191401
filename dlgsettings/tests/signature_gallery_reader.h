// What the signature page's gallery shows, read from its windows: the scroll bar, the
// options (which one is selected) and where the moving panel stands.
#pragma once

#include <windows.h>

#include <vector>

#include "dialog_driver.h"
#include "window_search.h"

namespace dlgsettings_testing {

inline const wchar_t kButtonImageBase[] = L"https://download.tolvo.example/share/tolvobuttons/buttons/";

struct Gallery {
    HWND bar = nullptr;
    int position = -1;
    int maximum = -1;
    std::vector<HWND> options;
    int selected = -1;
};

// The signature page's scroll bar and options, once the gallery is shown.
inline bool read_gallery(HWND window, Gallery& out) {
    if (!window) return false;
    const std::vector<HWND> bars = children_of_class(window, L"ScrollBar");
    HWND first = find_control(window, L"add_blue_transparent_118x23");
    if (bars.empty() || !first || !IsWindowVisible(first)) return false;
    out.bar = bars.front();
    out.position = GetScrollPos(out.bar, SB_CTL);
    int minimum = 0;
    GetScrollRange(out.bar, SB_CTL, &minimum, &out.maximum);
    out.options.clear();
    out.selected = -1;
    for (HWND button : children_of_class(GetParent(first), L"Button")) {
        if (SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED && out.selected < 0)
            out.selected = static_cast<int>(out.options.size());
        out.options.push_back(button);
    }
    return true;
}

// Where the gallery panel stands in its window, in pixels (0 or less).
inline long panel_top(HWND any_picture) {
    HWND panel = GetParent(any_picture);
    RECT r;
    GetWindowRect(panel, &r);
    MapWindowPoints(nullptr, GetParent(panel), reinterpret_cast<POINT*>(&r), 2);
    return r.top;
}

}  // namespace dlgsettings_testing
