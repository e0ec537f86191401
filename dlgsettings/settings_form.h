// frmSettings: the modal settings window. Eight tab buttons on the left (five for hosts
// other than Outlook, seven for Outlook 2000) show one page at a time on the right; a
// page is made by its class name when its tab is clicked and is asked to copy its values
// into the store when another tab is clicked and on OK. OK writes the store to the
// registry; Cancel and the close box write nothing. The window also carries the wheel
// procedure that scrolls the signature page's gallery.
//
// Threads: the dialog's thread, inside the window's modal loop.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "dlgsettings/settings_page.h"
#include "kit/forms/form.h"

namespace dlgsettings {

// The wheel procedure's state (modScroll): the window's own procedure while the wheel
// procedure is installed, and the scroll bar the wheel moves (set by the signature page,
// emptied at every page exchange).
extern WNDPROC lngPrevWndProc;
extern HWND objScrollBar;

class frmSettings : public kit::forms::Form {
public:
    frmSettings();
    ~frmSettings() override;

    // The page shown now, or null.
    SettingsPage* objPrevControl() const noexcept { return page_.get(); }

    void subSetButtonSelected(kit::forms::FormControl& button, bool selected);
    void subAddSpaces(kit::forms::FormControl& button);
    bool fncControlExists() const;
    void subSetCurrentControlTab(const std::wstring& page);
    void subUnload();

    static constexpr long kPageLeft = 2460;
    static constexpr long kPageTop = 110;

protected:
    SIZE client_twips() const override { return SIZE{8412, 6108}; }
    void Form_Load() override;
    void Form_Unload() override;

private:
    void subSetEnabled(kit::forms::FormControl& button, const std::wstring& page);
    void cmdOK_Click();
    void restore_window_procedure();
    static LRESULT CALLBACK WheelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    std::unique_ptr<SettingsPage> page_;
};

}  // namespace dlgsettings
