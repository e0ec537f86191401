// uscCalendaring: the calendar page: whether the client's status changes during meetings
// and to which status (four options kept exclusive by the page, enabled only while the
// change is on), and the hidden calendar-toolbar and invitation options.
// Threads: the dialog's thread.
#pragma once

#include "dlgsettings/pages/page_base.h"

namespace dlgsettings {

class uscCalendaring : public PageBase {
public:
    void subGetSettings() override;
    void subSaveSettings() override;

protected:
    void build() override;
    void UserControl_Initialize() override;

private:
    void subSetCaptions();
    void enable_options();
    void keep_one(shared::dialogs::zuscOption* chosen);

    shared::dialogs::zuscHeading* uscHeading2_ = nullptr;
    shared::dialogs::zuscCheckbox* chkChangeStatus_ = nullptr;
    shared::dialogs::zuscOption* optInvisible_ = nullptr;
    shared::dialogs::zuscOption* optAway_ = nullptr;
    shared::dialogs::zuscOption* optDND_ = nullptr;
    shared::dialogs::zuscOption* optNA_ = nullptr;
    shared::dialogs::zuscCheckbox* chkShowCalendar_ = nullptr;
    kit::forms::FormControl* lblShowCalendarExpl_ = nullptr;
    kit::forms::FormControl* chkSendInvitationAsChat_ = nullptr;
    kit::forms::FormControl* chkIncludeBody_ = nullptr;
};

}  // namespace dlgsettings
