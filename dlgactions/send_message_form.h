// frmSendMessage: one chat message to several users of the client. The recipients come
// in as ";"-separated handles the user may edit; OK sends the message to each of them,
// but not to the signed-in user, through the client's automation object.
//
// Threads: the thread of the dialog objects; every send is a call on that thread.
#pragma once

#include <string>

#include "Tolvo4COM.h"
#include "kit/com/com_ptr.h"
#include "kit/forms/form.h"

namespace dlgactions {

class frmSendMessage : public kit::forms::Form {
public:
    ~frmSendMessage() override;

    std::wstring Handles;
    kit::com::ComPtr<ITolvo> objTolvo;

protected:
    SIZE client_twips() const override { return SIZE{6600, 5300}; }
    void Form_Load() override;
    void Form_Unload() override;

private:
    void cmdOK_Click();
};

}  // namespace dlgactions
