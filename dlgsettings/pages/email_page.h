// uscEmail: the e-mail page: phone numbers found in a mail's text, its subject as the
// chat topic, and for the host "Outlook" only the whole text copied into the chat.
// Threads: the dialog's thread.
#pragma once

#include "dlgsettings/pages/page_base.h"

namespace dlgsettings {

class uscEmail : public PageBase {
public:
    void subGetSettings() override;
    void subSaveSettings() override;

protected:
    void build() override;
    void UserControl_Initialize() override;

private:
    shared::dialogs::zuscHeading* uscHeading2_ = nullptr;
    shared::dialogs::zuscCheckbox* chkAnalyzeBody_ = nullptr;
    shared::dialogs::zuscCheckbox* chkSubjectToTopic_ = nullptr;
    shared::dialogs::zuscCheckbox* chkEmailBodyToChat_ = nullptr;
};

}  // namespace dlgsettings
