// The page every tab shows until its own page is built: an empty area of the page's size
// with nothing to read or save.
// Threads: the dialog's thread.
#pragma once

#include "dlgsettings/settings_page.h"
#include "kit/controls/container_window.h"

namespace dlgsettings {

class BlankPage : public SettingsPage {
public:
    bool initialise(HWND parent) override;
    HWND window() const override { return window_.handle(); }
    void subGetSettings() override {}
    void subSaveSettings() override {}
    void SetCharSet(short) override {}

private:
    kit::controls::ContainerWindow window_;
};

}  // namespace dlgsettings
