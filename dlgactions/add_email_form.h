// frmAddEmailToContact: the user picks the contact that receives a new e-mail address,
// from a list of the offered contacts with their present addresses; a contact that holds
// as many addresses as the host allows is refused with a message.
//
// Threads: the thread of the dialog objects.
#pragma once

#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"
#include "kit/forms/form.h"

namespace dlgactions {

class frmAddEmailToContact : public kit::forms::Form {
public:
    frmAddEmailToContact();
    ~frmAddEmailToContact() override;

    // The chosen contact after OK; empty after Cancel, OK without a row, or a closed window.
    kit::com::ComPtr<IABContact> objABContact;
    kit::com::ComPtr<IABContactsCollection> colContacts;
    std::wstring strEmail;
    short MaxCount = 0;

protected:
    SIZE client_twips() const override { return SIZE{7200, 4800}; }
    void Form_Load() override;
    void Form_Unload() override;

private:
    void subFillCombo();
    void subAutoSize();
    void cmdOK_Click();
    void sort_by(int column);
    static LRESULT CALLBACK NotifyWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND lstContacts = nullptr;
    std::vector<kit::com::ComPtr<IABContact>> row_contacts_;  // the rows' tags, by row lParam
    WNDPROC previous_proc_ = nullptr;
    bool chosen_ = false;
};

}  // namespace dlgactions
