// The demo's user at the settings window: a thread timer that, once the window of the
// title shows its first page, saves its picture (when a file is given) and presses one of
// its buttons, and answers any message box with OK. The demo's message loop (the
// window's modal one) runs it.
#pragma once

#include <windows.h>

#include <string>

namespace demo {

class SettingsWindowUser {
public:
    SettingsWindowUser(std::wstring title, std::wstring picture, std::wstring button);
    ~SettingsWindowUser();
    SettingsWindowUser(const SettingsWindowUser&) = delete;
    SettingsWindowUser& operator=(const SettingsWindowUser&) = delete;

    bool saved() const noexcept { return saved_; }
    bool pressed() const noexcept { return pressed_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    void run();

    std::wstring title_, picture_, button_;
    UINT_PTR timer_ = 0;
    bool saved_ = false;
    bool pressed_ = false;
};

}  // namespace demo
