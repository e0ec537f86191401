// The demo's user at the settings window: a thread timer that, once the window of the
// title shows its first page, saves its picture (when a file is given), then clicks each
// further tab given and saves the picture of its page, and last presses one of its
// buttons; it answers any message box with OK. The demo's message loop (the window's
// modal one) runs it.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace demo {

class SettingsWindowUser {
public:
    // Tabs: each tab's caption with the file its page's picture goes to.
    SettingsWindowUser(std::wstring title, std::wstring picture, std::wstring button,
                       std::vector<std::pair<std::wstring, std::wstring>> tabs = {});
    ~SettingsWindowUser();
    SettingsWindowUser(const SettingsWindowUser&) = delete;
    SettingsWindowUser& operator=(const SettingsWindowUser&) = delete;

    bool saved() const noexcept { return saved_; }
    bool pressed() const noexcept { return pressed_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    void run();

    std::wstring title_, picture_, button_;
    std::vector<std::pair<std::wstring, std::wstring>> tabs_;
    size_t next_tab_ = 0;
    bool tab_clicked_ = false;  // the tab next_tab_ was clicked at clicked_at_
    DWORD clicked_at_ = 0;
    UINT_PTR timer_ = 0;
    bool saved_ = false;
    bool pressed_ = false;
};

}  // namespace demo
