// The command bars of one explorer or inspector window drawn as comctl32 toolbars: one
// toolbar window a bar (its window text is the bar's name, so a test finds it with
// FindWindowEx), buttons with captions, faces from an image list, tool tips, enabled
// states, separators for BeginGroup and drop-down buttons for popups.
//
// Owned by its frame window and called on the UI thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/outlook/host/face_pixels.h"
#include "sim/outlook/host/toolbar_layout.h"

namespace sim::outlook::host {

class CommandBarStrip {
public:
    using FaceSource = std::function<std::optional<Face>(ControlKey)>;

    CommandBarStrip() = default;
    ~CommandBarStrip();
    // The frame window the toolbars are children of; set once it exists.
    void attach(HWND frame) noexcept { frame_ = frame; }
    CommandBarStrip(const CommandBarStrip&) = delete;
    CommandBarStrip& operator=(const CommandBarStrip&) = delete;

    // Replaces the toolbars by these.
    void show(const std::vector<ToolbarLayout>& layouts, const FaceSource& face_of);
    // Places the toolbars in the frame's client area; returns the area left between them.
    RECT arrange(RECT client);

    // The control behind a toolbar's WM_COMMAND, when it is one of ours.
    std::optional<ControlKey> command_control(WPARAM wp, LPARAM lp) const;
    // Answers a WM_NOTIFY of a toolbar: tool tips are filled in; a drop-down button
    // pressed gives its control and the screen point under the button.
    struct DropDown {
        ControlKey key;
        POINT at;
    };
    std::optional<DropDown> notify(NMHDR* header);

    // What is drawn, read back from the toolbar controls, for the test driver.
    struct DrawnButton {
        ControlKey key = 0;  // 0 for a separator
        ToolbarItem::Kind kind = ToolbarItem::Button;
        std::wstring text;
        std::wstring tooltip;
        bool enabled = false;
        int image = -1;  // -1 none, 0 the blank face, above 0 the control's own face
        RECT rect{};     // in the toolbar's client coordinates
    };
    struct DrawnBar {
        HWND window = nullptr;
        ToolbarLayout layout;
        std::vector<DrawnButton> buttons;
    };
    std::vector<DrawnBar> drawn() const;

private:
    struct Bar {
        HWND window;
        HIMAGELIST images;
        ToolbarLayout layout;
        std::vector<int> commands;  // command of each item; 0 for separators
    };
    void destroy_all();
    Bar make_bar(const ToolbarLayout& layout, const FaceSource& face_of);

    HWND frame_ = nullptr;
    std::vector<Bar> bars_;
    std::map<int, ControlKey> command_keys_;
    std::map<int, std::wstring> tooltips_;
    int next_command_ = 1000;
};

}  // namespace sim::outlook::host
