// The task pane's arithmetic, free of windows and COM: where the next entry of the stack
// goes, which status icon stands for a contact status, when the pointer is over a button,
// how wide a drop-down's name may be, and where a drop-down's popup opens.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace addin::taskpane {

// Sizes of the pane and its entries, in the pane's pixels.
inline constexpr double kDefaultButtonTop = 88;
inline constexpr double kDefaultButtonWidth = 224.8;
inline constexpr double kDefaultButtonHeight = 24.8;
inline constexpr double kBannerHeight = 72.8;
inline constexpr double kFirstSeparatorX2 = 280;
inline constexpr long kTopOffsetWithoutBanner = 100;
// The gap above a separator's line within its 15-pixel slot.
inline constexpr double kSeparatorLineOffset = 7;

// The stack counts before a new entry: action buttons (the default button counts),
// drop-downs and separators (the first separator counts).
struct StackCounts {
    std::size_t buttons = 1;
    std::size_t dropdowns = 0;
    std::size_t separators = 1;
};

// The top of the next entry's slot: every button and drop-down takes the default
// button's height plus 2, every separator 15, below the banner's height plus 4.
double slot_top(double button_height, long top_offset, const StackCounts& counts);

// The pane's top offset: the banner's height rounded to a whole number.
long top_offset(double banner_height);

// The 1-based index of the status icon of a contact status (TContactStatus).
int status_icon_index(long status);

// Whether the pointer is over a rectangle; its right and bottom edges count as inside.
bool pointer_inside(long left, long top, long right, long bottom, long x, long y);

// The width of a drop-down's name box for an inner width, the type box's and the arrow
// button's widths; 0 or less means the box keeps its width.
long name_box_width(long inner_width, long type_width, long menu_width);

// The popup's origin for the arrow button's screen rectangle: below the button, starting
// at its right edge.
struct Point {
    long x = 0;
    long y = 0;
};
Point popup_origin(long arrow_left, long arrow_top, long arrow_width, long arrow_height, long arrow_offset_top);

// An entry's name: the prefix and the number, or the next higher number while that name
// is taken.
std::wstring entry_name(const std::wstring& prefix, std::size_t number,
                        const std::function<bool(const std::wstring&)>& taken);

// A size rounded to a 16-bit integer (values beyond its range are clamped).
short to_short(double value);

}  // namespace addin::taskpane
