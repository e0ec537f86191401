// uscButtons: the toolbar-buttons page: which actions the host's toolbar offers, as
// quick-launch pictures on a mock toolbar and as items of a mock drop-down menu. The
// user applies one of three presets or moves actions by dragging: a picture dropped on
// the menu adds its action there, an item dropped on the toolbar adds its picture, and
// either dropped on the page's backdrop is removed; any drop makes the choice custom.
// Dragging is our own: a press takes the mouse capture, the release drops on the control
// under the mouse.
// Threads: the dialog's thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dlgsettings/pages/page_base.h"
#include "kit/forms/child_window.h"
#include "kit/win/gdi.h"

namespace dlgsettings {

class uscButtons : public PageBase {
public:
    void subGetSettings() override;
    void subSaveSettings() override;

    void subHandleComboItemDrop(const std::wstring& id);
    void subHandlepicButtonsDrop(const std::wstring& id);
    void subUpdateOptions();
    void subAlignImages();

    // A picture of the toolbar or an item of the menu: a window of ours standing for an
    // action (its tag), placed in twips (pictures on the page, items in the menu frame).
    struct ActionControl {
        std::wstring name;  // "picButtons" or "btnCommandItem"
        std::wstring kind;  // the type name a drop target tests: "PictureBox" or "ButtonPlus"
        std::wstring tag;
        long left = 0, top = 0, width = 0, height = 0;
        bool visible = false;
        std::unique_ptr<kit::forms::ChildWindow> window;
        kit::win::UniqueBitmap picture;  // pictures only
    };

protected:
    void build() override;
    void UserControl_Initialize() override;

private:
    // What a drop lands on.
    enum class Target { None, Menu, Toolbar, Elsewhere };

    void subSetupButtons(bool dock);
    void subDockLefts();
    void subDockTops();
    void subDoDragDrop(ActionControl& source);
    std::wstring fncGetActiveDropdowns() const;
    std::wstring fncGetQuickLaunchButtons() const;
    void preset_click(shared::dialogs::zuscOption* option);
    void first_docking();

    ActionControl& add_action(std::vector<ActionControl>& array, const wchar_t* name, const wchar_t* kind,
                              HWND parent);
    bool action_message(ActionControl& control, UINT message, LPARAM lparam, LRESULT& result);
    void drop(ActionControl& source, POINT screen);
    Target target_of(HWND window) const;
    void place(ActionControl& control) const;
    void show_action(ActionControl& control, bool visible);
    void set_frame_height(long height);

    // The pictures' tooltips: one tooltip window of the page, destroyed with it.
    struct Tooltips {
        HWND window = nullptr;
        ~Tooltips() {
            if (window && IsWindow(window)) DestroyWindow(window);
        }
    };

    bool blnInOptionClick = false;
    Tooltips tooltips_;
    shared::dialogs::zuscHeading* uscHeading_ = nullptr;
    shared::dialogs::zuscOption* optDefault_ = nullptr;
    shared::dialogs::zuscOption* optAll_ = nullptr;
    shared::dialogs::zuscOption* optMinimum_ = nullptr;
    kit::forms::ChildWindow Picture1_;
    kit::forms::ChildWindow picDropdownMock_;
    kit::forms::ChildWindow PicBackground_;
    kit::forms::ChildWindow picEnd_;
    kit::forms::ChildWindow fraSingleActions_;
    kit::forms::FormControl* ButtonPlus1_ = nullptr;
    HWND picDragDrop_ = nullptr;
    RECT background_{};  // twips: left, top, right, bottom of PicBackground
    RECT frame_{};       // twips, fraSingleActions
    RECT end_{};         // twips, picEnd
    std::vector<ActionControl> picButtons_;
    std::vector<ActionControl> btnCommandItem_;
};

}  // namespace dlgsettings
