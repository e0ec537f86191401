/*
 * Computes the progress bar's geometry from a frame, a Max and a Value. The step between segments
 * comes first, the width follows from it, and bar_layout places both rows by the same step, so
 * that work covers to-do. Nothing is kept between calls.
 */
#include "addin/contacts/progress_layout.h"

#include <cmath>

namespace addin::contacts {

namespace {
constexpr int kPixel = 15;
constexpr int kSegmentDrop = 30;
constexpr int kFirstWorkLeft = 60;
}  // namespace

int segment_step(int frame_width, int max) {
    if (max <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(frame_width + kPixel) / max));
}

int segment_width(int step) { return step < 16 ? step : step - kPixel; }

// With a control of 4455 twips and caps of 70, the frame is 4315 wide; Max 10 gives step 433 and
// width 418. Value 3 puts work segments at 60, 503 and 936.
BarLayout bar_layout(const BarFrame& frame, int max, int value) {
    BarLayout bar;
    bar.frame_left = frame.begin_cap_width;
    bar.frame_width = frame.control_width - frame.begin_cap_width - frame.end_cap_width;
    bar.end_cap_left = frame.begin_cap_width + bar.frame_width;
    const int step = segment_step(bar.frame_width, max);
    const int width = segment_width(step);
    const int top = frame.frame_top + kSegmentDrop;

    bar.to_do.push_back({bar.frame_left, top, width, false});
    for (int i = 1; i <= max; ++i) bar.to_do.push_back({i * step + bar.frame_left, top, width, true});
    bar.work.push_back({kFirstWorkLeft, top, width, false});
    if (value > 0 && max > 0) {
        bar.begin_filled = true;
        bar.work[0].visible = true;
        bar.to_do[0].visible = false;
        for (int i = 1; i <= value - 1; ++i) bar.work.push_back({i * step + bar.frame_left, top, width, true});
    }
    if (value == max) {
        bar.end_filled = true;
    } else {
        bar.to_do[0].visible = true;
    }
    return bar;
}

}  // namespace addin::contacts
