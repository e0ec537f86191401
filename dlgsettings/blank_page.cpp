/*
 * Creates the page's child window from a twips rectangle, without WS_VISIBLE in its style.
 */
#include "dlgsettings/blank_page.h"

#include "kit/forms/twips.h"

namespace dlgsettings {

bool BlankPage::initialise(HWND parent) {
    const RECT area = kit::forms::twips_rect(0, 0, 5820, 5200);
    return window_.create(parent, area, WS_CHILD | WS_CLIPSIBLINGS);
}

}  // namespace dlgsettings
