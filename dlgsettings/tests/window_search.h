// Finding the child windows of a settings window by their window class.
#pragma once

#include <windows.h>

#include <vector>

namespace dlgsettings_testing {

struct ClassSearch {
    const wchar_t* window_class;
    std::vector<HWND> found;
};

inline BOOL CALLBACK collect_of_class(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<ClassSearch*>(data);
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (!search->window_class || _wcsicmp(name, search->window_class) == 0) search->found.push_back(child);
    return TRUE;
}

// The child windows (at any depth) of that window class (of any class for null), in the
// order the walk meets them.
inline std::vector<HWND> children_of_class(HWND window, const wchar_t* window_class) {
    ClassSearch search{window_class, {}};
    EnumChildWindows(window, &collect_of_class, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace dlgsettings_testing
