/*
 * Lets the user edit a list of recipients and a message, then sends the message to each recipient
 * in turn. Form_Load builds the controls and fills them from Handles, which must therefore be set
 * before loading, as objTolvo must be before OK is pressed. OK reads both boxes back, so edits
 * count and Handles itself is not consulted again. Cancel and a completed OK both unload the
 * window, which releases objTolvo.
 */
#include "dlgactions/send_message_form.h"

#include "dlgactions/action_rules.h"
#include "dlgactions/form_parts.h"
#include "dlgactions/lang_keys.h"
#include "dlgactions/library_state.h"
#include "kit/com/bstr.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgactions {

using kit::com::Bstr;
using kit::forms::FormControl;
using modErroHandling::subSetLastStep;

frmSendMessage::~frmSendMessage() { Unload(); }

void frmSendMessage::Form_Load() {
    subSetLastStep(L"Loading frmSendMessage");
    shared::guarded(L"frmSendMessage.Form_Load", [&] {
        add_label(*this, L"ButtonPlus1", L"sF_OPTIONS_RB_3", at(1000, 360, 5310, 495));
        FormControl& users = add_text_box(*this, L"txtUsers", at(1155, 990, 5160, 360), false);
        add_text_box(*this, L"txMessage", at(1155, 1410, 5160, 2295), true);
        FormControl& explanation = add_label(*this, L"lblSendMsgExpl", L"", at(915, 3720, 5385, 795));
        add_button(*this, L"cmdOK", L"sF_SEND_CONTACTS_BTN_TEXT3", at(3300, 4750, 1455, 375), [this] { cmdOK_Click(); });
        add_button(*this, L"cmdCancel", L"LNGCANCEL", at(4850, 4750, 1455, 375), [this] { Unload(); });
        // Runs before the texts below are set: the labels and buttons still carry language keys as
        // captions at this point.
        shared::dialogs::subTranslateControls(controls());
        set_caption(library_state().TradeMarkName + L" " + modLangs::sF_OPTIONS_RB_3());
        set_window_text(users.window(), Handles);
        // Counted once from the incoming handles, so "alice; bob;" shows 2; later edits in the box
        // do not change the number.
        const size_t count = split_recipients(Handles).size();
        const std::wstring text =
            shared::replace_all(modLangs::sF_AUTHQUERY_LBL3(), L" %s", L" " + std::to_wstring(count)) + L"\r\n" +
            shared::replace_all(modLangs::sF_SEND_CONTACTS_TEXT3(), L"%s", L";");
        put(explanation, L"Caption", kit::com::Variant(text));
        blnLoaded = true;
    });
}

void frmSendMessage::Form_Unload() {
    objTolvo.reset();
}

void frmSendMessage::cmdOK_Click() {
    subSetLastStep(L"Sending message");
    shared::guarded(L"frmSendMessage.cmdOK_Click", [&] {
        const std::wstring message = window_text(control(L"txMessage")->window());
        const std::wstring users = window_text(control(L"txtUsers")->window());
        // With either box empty nothing is sent, yet the window still closes below.
        if (!message.empty() && !users.empty()) {
            for (const std::wstring& handle : split_recipients(users)) {
                if (!objTolvo) shared::raise(E_POINTER, L"Object variable not set");
                Bstr me;
                shared::check(objTolvo->get_CurrentUserHandle(me.put()), L"CurrentUserHandle");
                // The signed-in user's own handle is skipped by exact comparison.
                if (handle == me.str()) continue;
                kit::com::ComPtr<ITolvoMessage> sent;
                // A failed send raises and leaves the loop: earlier recipients have their message,
                // later ones do not, and the Unload below is not reached.
                shared::check(objTolvo->SendChatMessage(Bstr(handle).get(), Bstr(message).get(), sent.put()),
                              L"SendChatMessage");
            }
        }
        Unload();
    });
}

}  // namespace dlgactions
