// The page a tab shows until its own page is built: an empty page with nothing to read
// or save.
// Threads: the dialog's thread.
#pragma once

#include "dlgsettings/pages/page_base.h"

namespace dlgsettings {

class BlankPage : public PageBase {
public:
    void subGetSettings() override {}
    void subSaveSettings() override {}

protected:
    void build() override {}
    void UserControl_Initialize() override {}
};

}  // namespace dlgsettings
