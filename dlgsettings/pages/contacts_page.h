// uscContacts: the contacts page: host contacts updated with the client names of matching
// client contacts, e-mail addresses looked up in the client's directory, and the hidden
// option of creating host contacts for client contacts.
// Threads: the dialog's thread.
#pragma once

#include "dlgsettings/pages/page_base.h"

namespace dlgsettings {

class uscContacts : public PageBase {
public:
    void subGetSettings() override;
    void subSaveSettings() override;

protected:
    void build() override;
    void UserControl_Initialize() override;

private:
    // The hidden create-contacts box is enabled while either visible box is checked.
    void enable_create_contacts();

    shared::dialogs::zuscHeading* uscHeading2_ = nullptr;
    shared::dialogs::zuscCheckbox* chkAutoAddTolvoNames_ = nullptr;
    shared::dialogs::zuscCheckbox* chkLNGSEARCHTOLVODIR_ = nullptr;
    kit::forms::FormControl* chkAddNewContactsForTolvoUser_ = nullptr;
};

}  // namespace dlgsettings
