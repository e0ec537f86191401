/*
 * Ties a window class to an object's lifetime; the name is kept as a pointer, so its string must
 * outlive the object.
 */
#include "kit/controls/window_class.h"

#include "kit/com/module.h"

namespace kit::controls {

ModuleWindowClass::ModuleWindowClass(const wchar_t* name, WNDPROC procedure) : name_(name) {
    // No background brush is set, so erasing is left to each window procedure.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = kit::com::Module::instance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

ModuleWindowClass::~ModuleWindowClass() { UnregisterClassW(name_, kit::com::Module::instance()); }

}  // namespace kit::controls
