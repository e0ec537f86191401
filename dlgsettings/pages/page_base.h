// What the settings pages are made of: a child window of the settings window holding the
// dialogs' check boxes, options and headings, picture-button labels in borderless
// containers and standard check boxes, placed in twips. The controls whose captions are
// phrase keys at design time are walked for their translation and character set.
//
// Threads: the dialog's thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dlgsettings/settings_page.h"
#include "dlgsettings/settings_store.h"
#include "kit/controls/container_window.h"
#include "kit/forms/child_window.h"
#include "kit/forms/form_control.h"
#include "shared/dialogs/caption_controls.h"

namespace dlgsettings {

class PageBase : public SettingsPage {
public:
    bool initialise(HWND parent) override;
    HWND window() const override { return window_.handle(); }
    void SetCharSet(short charset) override;

protected:
    // Makes the page's controls, then runs its initialisation.
    virtual void build() = 0;
    virtual void UserControl_Initialize() = 0;

    shared::dialogs::zuscHeading& heading(long left, long top, long width, long height);
    shared::dialogs::zuscCheckbox& checkbox(long left, long top, long width, long height, bool visible = true);
    shared::dialogs::zuscOption& option(long left, long top, long width, long height, bool visible = true);
    // A picture-button label with a design-time caption, in a borderless container.
    kit::forms::FormControl& label(const wchar_t* name, const wchar_t* caption, const RECT& area, const RECT& place,
                                   bool visible = true);
    // A picture button with a border; a click runs `click` as a handler of the window.
    kit::forms::FormControl& button(const wchar_t* name, const RECT& place, std::function<void()> click);
    // A system control of the page (an edit, a list, a command button) in a host window of
    // its size, which hands the control's notifications and colour requests to `handler`.
    kit::forms::FormControl& hosted_control(const wchar_t* name, const wchar_t* window_class, const wchar_t* text,
                                            DWORD style, const RECT& place, kit::forms::ChildWindow::Handler handler);
    // A standard check box (values 0 and 1) with a design-time caption.
    kit::forms::FormControl& standard_checkbox(const wchar_t* name, const wchar_t* caption, const RECT& place,
                                               bool visible = true);
    // A picture box with the page's 24 x 24 icon, centred: a blue disc with the glyph.
    void icon(const RECT& place, wchar_t glyph);
    bool checked(const kit::forms::FormControl& box) const;
    void set_checked(kit::forms::FormControl& box, bool value) const;

    // The controls with design-time captions, for their translation.
    std::vector<kit::forms::FormControl*> controls() const;
    // The settings store of the running dialog; raises when there is none.
    static cSettings& store();
    static void show(HWND window, bool visible);

private:
    kit::controls::ContainerWindow window_;
    std::vector<std::unique_ptr<shared::dialogs::zuscHeading>> headings_;
    std::vector<std::unique_ptr<shared::dialogs::zuscCheckbox>> checkboxes_;
    std::vector<std::unique_ptr<shared::dialogs::zuscOption>> options_;
    std::vector<std::unique_ptr<kit::controls::ContainerWindow>> label_areas_;
    std::vector<std::unique_ptr<kit::forms::FormControl>> controls_;
    std::vector<std::unique_ptr<kit::forms::ChildWindow>> icons_;
    std::vector<std::unique_ptr<kit::forms::ChildWindow>> hosts_;
};

// "LEFT, TOP, WIDTH, HEIGHT" in twips as a rectangle.
inline RECT place(long left, long top, long width, long height) { return RECT{left, top, left + width, top + height}; }

}  // namespace dlgsettings
