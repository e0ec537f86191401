// frmMatchUsers: which user of the running client belongs to one address-book contact.
// The window hosts the contacts control's list ("TCX.TCListCtrl.1", as TCList1) with the
// user's own client contacts, preselects the contact's current client name once the list
// has loaded, and offers a search in the client for the contact's first e-mail address
// (else its name). OK writes "tolvo:" and the chosen handle into the contact; Cancel
// empties objABContact, so the entry returns nothing. The background picture (ImageBack)
// is stretched over the whole window at every load; three white panels (Picture1 to
// Picture3) lie on it behind the header, the list and the search.
//
// The list's events are bound by DISPID on its default source interface; the sink goes,
// and the control is deactivated and closed, before the window does, so no event of the
// list reaches a window that is gone.
//
// Threads: the thread of the dialog objects; the list's events arrive on it.
#pragma once

#include <windows.h>

#include <string>

#include "TolvoEmailComponent.h"
#include "Tolvo4COM.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"
#include "kit/forms/form.h"

namespace dlgactions {

class frmMatchUsers : public kit::forms::Form {
public:
    ~frmMatchUsers() override;

    kit::com::ComPtr<IABContact> objABContact;
    kit::com::ComPtr<ITolvo> objTolvo;

    // The load routine run again for an opening that finds the window still loaded.
    void reload();

protected:
    SIZE client_twips() const override { return SIZE{7560, 6240}; }
    void Form_Load() override;
    void Form_Unload() override;

private:
    void create_controls();
    void subSetCaptions();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdFind_Click();
    void TCList1_OnSelectionChanged(const VARIANT* users);
    void TCList1_OnLoadingFinished();
    // The list control's own dispatch interface (null when it is not there), and a call
    // on it by DISPID; a failure raises a Fault.
    IDispatch* list() const;
    kit::com::Variant list_call(DISPID id, WORD flags, const std::vector<kit::com::Variant>& args = {}) const;
    void Form_Activate();
    static LRESULT CALLBACK ActivateWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    WNDPROC previous_proc_ = nullptr;
};

}  // namespace dlgactions
