// A window class of the module the kit is linked into: registered when the holder is made
// (a function-level static, so on first use) and removed when the module unloads, so a
// later load of the module does not find a class whose procedure has gone.
#pragma once

#include <windows.h>

namespace kit::controls {

class ModuleWindowClass {
public:
    ModuleWindowClass(const wchar_t* name, WNDPROC procedure);
    ~ModuleWindowClass();
    ModuleWindowClass(const ModuleWindowClass&) = delete;
    ModuleWindowClass& operator=(const ModuleWindowClass&) = delete;

    const wchar_t* name() const noexcept { return name_; }

private:
    const wchar_t* name_;
};

}  // namespace kit::controls
