// What the host draws of a window's command bars: a plain copy of the bars' state, taken
// from the object model each time it changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim::outlook::host {

// Identity of a model control while it exists; the host hands it back on a click.
using ControlKey = std::uintptr_t;

enum class ControlKind { Button, Popup, Other };

// Office's button styles (MsoButtonStyle).
enum ButtonStyle : int { StyleAutomatic = 0, StyleIcon = 1, StyleCaption = 2, StyleIconAndCaption = 3 };

// Office's bar positions (MsoBarPosition).
enum BarPosition : int { BarLeft = 0, BarTop = 1, BarRight = 2, BarBottom = 3, BarFloating = 4, BarPopup = 5 };

struct ControlView {
    ControlKey key = 0;
    ControlKind kind = ControlKind::Button;
    std::wstring caption;
    std::wstring tooltip;
    std::wstring tag;
    int style = StyleAutomatic;
    bool visible = true;
    bool enabled = true;
    bool begin_group = false;
    // The button has a face of its own (Picture and Mask, or a pasted face); its
    // pixels come from the model when the toolbar is drawn.
    bool has_face = false;
    int width = 0;
    std::vector<ControlView> entries;  // a popup's controls
};

struct BarView {
    std::uintptr_t key = 0;
    std::wstring name;
    bool visible = true;
    int position = BarTop;
    int row_index = 0;
    std::vector<ControlView> controls;
};

}  // namespace sim::outlook::host
