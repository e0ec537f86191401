// uscJournal: the journal page (Outlook only): whether calls are logged as journal items,
// incoming ones too, and the folder that receives them, picked in Outlook's folder picker
// and put into the store at once.
// Threads: the dialog's thread.
#pragma once

#include "dlgsettings/pages/page_base.h"

namespace dlgsettings {

class uscJournal : public PageBase {
public:
    void subGetSettings() override;
    void subSaveSettings() override;

protected:
    void build() override;
    void UserControl_Initialize() override;

private:
    void cmdPickFolder_Click();

    shared::dialogs::zuscHeading* uscHeading2_ = nullptr;
    shared::dialogs::zuscCheckbox* chkLNGLOGTOJOURNAL_ = nullptr;
    shared::dialogs::zuscCheckbox* chkCreateJournalOnIncomingCalll_ = nullptr;
    kit::forms::FormControl* txtJournalFolder_ = nullptr;
    kit::win::UniqueBrush info_brush_;
};

}  // namespace dlgsettings
