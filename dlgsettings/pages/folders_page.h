// uscOutlookContacts: the contact-folder page (Outlook only): the folders whose contacts
// are matched against mail addresses, as a list whose marked entries are in use, a button
// to add a contact folder picked in Outlook, and whether phone numbers also come from the
// Exchange directory. A stored folder that Outlook cannot find now (its store closed or
// out of reach) stays listed as unavailable, and stays stored while it is marked.
// Threads: the dialog's thread.
#pragma once

#include <string>
#include <vector>

#include "dlgsettings/pages/page_base.h"
#include "shared/outlook/outlook_folder.h"

namespace dlgsettings {

class uscOutlookContacts : public PageBase {
public:
    void subGetSettings() override;
    void subSaveSettings() override;

protected:
    void build() override;
    void UserControl_Initialize() override;

private:
    struct Entry {
        shared::cOutlookFolder reference;  // as stored, for a folder not found now
        bool available = true;
    };

    void cmdAdd_Click();
    void add_entry(const shared::cOutlookFolder& reference, bool available);
    bool listed(const std::wstring& path) const;

    shared::dialogs::zuscHeading* uscContactsFolders_ = nullptr;
    kit::forms::FormControl* lblContactsFoldersExpl_ = nullptr;
    kit::forms::FormControl* lstContactFolders_ = nullptr;
    kit::forms::FormControl* cmdAdd_ = nullptr;
    shared::dialogs::zuscCheckbox* chkGetExchangePhoneNumber_ = nullptr;
    std::vector<Entry> entries_;  // in the list's order
};

}  // namespace dlgsettings
