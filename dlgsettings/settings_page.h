// The page contract of the settings window: every page is an internal class made by its
// name ("uscCalling", ...), a child window of the settings window that fills itself from
// the store when it is made and copies its values back into the store (never into the
// registry) when the window leaves it or on OK.
//
// Threads: the dialog's thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace dlgsettings {

class SettingsPage {
public:
    virtual ~SettingsPage() = default;
    // Makes the page's window, hidden, inside `parent`, translates its captions and fills
    // it from the store (subGetSettings). False when the window cannot be made.
    virtual bool initialise(HWND parent) = 0;
    virtual HWND window() const = 0;
    virtual void subGetSettings() = 0;
    virtual void subSaveSettings() = 0;
    // The font character set of every control of the page (controls without a font are
    // skipped).
    virtual void SetCharSet(short charset) = 0;
};

// The page of that class name; null for a name no page has.
std::unique_ptr<SettingsPage> make_page(const std::wstring& name);

}  // namespace dlgsettings
