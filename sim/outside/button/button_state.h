// The button control's properties and drop-down menu as plain values, and the form in
// which they are saved with a container's data. Pure logic: no COM, no windows.
//
// Colours are OLE_COLOR values (0x80000000 | n names system colour n). Alignment codes
// (CaptionAlignment, PictureAlignment) are a 3 x 3 grid: 0 left top, 1 centre top,
// 2 right top, 3 left middle, 4 centre middle, 5 right middle, 6 left bottom,
// 7 centre bottom, 8 right bottom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace outside {

struct MenuItem {
    std::wstring key;
    std::wstring text;   // shown in the menu
    std::wstring value;

    friend bool operator==(const MenuItem&, const MenuItem&);
};

struct ButtonState {
    std::wstring caption;
    uint32_t back_color = 0x8000000F;  // button face
    uint32_t fore_color = 0x80000012;  // button text
    uint32_t shadow_color = 0x80000010;
    bool enabled = true;
    bool value = false;                // shown pressed (the down state)
    int32_t back_style = 1;            // 0 transparent, 1 opaque
    int32_t border_style = 1;          // 0 none, 1 raised (sunken while down)
    int32_t appearance = 1;            // 0 flat, 1 three-dimensional
    int32_t alignment = 0;             // the picture's side of the caption: 0 left, 1 right
    int32_t caption_alignment = 4;
    int32_t picture_alignment = 3;
    int32_t focus_style = 1;           // 0 no focus mark, 1 dotted rectangle
    bool word_wrap = true;
    bool use_visual_styles = true;
    std::vector<MenuItem> menu;

    friend bool operator==(const ButtonState&, const ButtonState&);
};

// The saved form: a four-byte tag and version, then every field above in order
// (numbers little-endian, texts as a 32-bit length and UTF-16 units).
std::vector<uint8_t> save_button_state(const ButtonState& state);
// None for data that is not a whole saved form of this version.
std::optional<ButtonState> load_button_state(const std::vector<uint8_t>& data);

// The menu entry at a 1-based position; none outside 1..count.
const MenuItem* menu_item_at(const ButtonState& state, long position);

}  // namespace outside
