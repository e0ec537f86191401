// The segmented progress bar of the progress dialog, in plain C++: where its grey "to do"
// and blue "work" segments and its filled caps lie for a Max and a Value, in twips, from
// the frame's place. Later segments lie in front of earlier ones; the filled caps in front
// of the empty ones.
//
// Pure functions; any thread.
#pragma once

#include <vector>

namespace addin::contacts {

struct BarFrame {
    int control_width = 7995;  // the control's width
    int begin_cap_width = 70;  // the empty left cap
    int end_cap_width = 70;    // the empty right cap
    int frame_top = 0;
};

struct Segment {
    int left = 0, top = 0, width = 0;
    bool visible = false;
};

struct BarLayout {
    int frame_left = 0, frame_width = 0, end_cap_left = 0;
    std::vector<Segment> to_do;  // indexes 0 to Max
    std::vector<Segment> work;   // indexes 0 to Value - 1 (element 0 always exists)
    bool begin_filled = false;
    bool end_filled = false;
};

// The distance between two segments: (frame width + 15) / Max, rounded; 0 for no Max.
int segment_step(int frame_width, int max);
// A segment leaves a gap of one pixel (15 twips) unless the step is below 16 twips.
int segment_width(int step);

// The bar after its Max was set, then its Value (as the dialog sets them, Max first).
BarLayout bar_layout(const BarFrame& frame, int max, int value);

}  // namespace addin::contacts
