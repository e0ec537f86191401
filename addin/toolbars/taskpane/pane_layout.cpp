/*
 * Pure calculations that keep no state: each result depends only on the arguments, so the pane can
 * recompute a layout at any time.
 */
#include "addin/toolbars/taskpane/pane_layout.h"

#include <cmath>
#include <limits>

namespace addin::taskpane {

// With height 24.8, offset 73, two buttons, one drop-down and two separators: 26.8 * 3 + 77 + 30 =
// 187.4.
double slot_top(double button_height, long top_offset, const StackCounts& counts) {
    return (button_height + 2) * static_cast<double>(counts.buttons + counts.dropdowns) +
           static_cast<double>(top_offset + 4) + 15.0 * static_cast<double>(counts.separators);
}

long top_offset(double banner_height) { return static_cast<long>(std::nearbyint(banner_height)); }

// Values without a case, such as 0 or 5, give 6, so the result stays within 1 to 8.
int status_icon_index(long status) {
    switch (status) {
        case 1: return 1;   // online
        case 6: return 2;   // "Tolvo me"
        case 2: return 3;   // away
        case 3: return 4;   // not available
        case 4: return 5;   // do not disturb
        case -1:            // unknown
        case 7: return 7;   // pending
        case 8: return 8;   // offline, calls forwarded
        default: return 6;  // offline, TolvoOut and every other value
    }
}

bool pointer_inside(long left, long top, long right, long bottom, long x, long y) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

// Ten pixels stay free: 200 - 60 - 17 - 10 = 113.
long name_box_width(long inner_width, long type_width, long menu_width) {
    return to_short(static_cast<double>(inner_width - type_width - menu_width - 10));
}

Point popup_origin(long arrow_left, long arrow_top, long arrow_width, long arrow_height, long arrow_offset_top) {
    return Point{arrow_left + arrow_width, arrow_top + arrow_offset_top + arrow_height};
}

std::wstring entry_name(const std::wstring& prefix, std::size_t number,
                        const std::function<bool(const std::wstring&)>& taken) {
    // An empty taken function accepts the first number unchecked.
    std::wstring name = prefix + std::to_wstring(number);
    while (taken && taken(name)) name = prefix + std::to_wstring(++number);
    return name;
}

short to_short(double value) {
    const double rounded = std::nearbyint(value);
    // Clamping precedes the cast, because converting an out-of-range double to short is undefined;
    // 40000 gives 32767.
    if (rounded > std::numeric_limits<short>::max()) return std::numeric_limits<short>::max();
    if (rounded < std::numeric_limits<short>::min()) return std::numeric_limits<short>::min();
    return static_cast<short>(rounded);
}

}  // namespace addin::taskpane
