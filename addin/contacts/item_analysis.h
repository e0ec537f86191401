// cOutlookItemAnalysis: the step machine that looks at the one item selected in an
// explorer, or shown in an inspector, and fills that window's toolbar: the contact behind
// it (the sender of a mail, the person of a contact item or of a one-person distribution
// list) with its menu, the default action and the quick-launch row (or the task pane's
// buttons), the phone numbers of the body, the attachments, and the multi-contact actions
// of a mail with several recipients. One step runs per tick of the toolbar's 50 ms step
// timer; DoNextStep switches the timer on again while steps remain.
//
// What the steps found stays readable as plain data (`results()`), for the toolbar's
// menus and for tests.
//
// Outlook's user-interface thread only; re-entry is prevented by the step timer, which
// the toolbar switches off before each DoNextStep.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "TolvoEmailComponent.h"
#include "addin/contacts/analysis_toolbar.h"
#include "addin/contacts/mapi_library.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"

namespace addin::contacts {

// What the analysis found so far.
struct AnalysisResults {
    long kind = 0;                          // intCurrType: 1 a mail, 2 a contact (or a one-person list)
    std::wstring topic;                     // the chat topic handed to the menus
    ComPtr<IABContact> contact;             // the sender or the item's person; none when there is none
    ComPtr<IABContact> body_numbers;        // "Found in body"; none without numbers
    long attachment_count = 0;              // the mail's attachments (when the attachment step ran)
    shared::LateObject attachments;         // the library's attachment list of the mail
    long recipient_count = 0;               // the mail's recipients
    bool several_recipients = false;        // the multi-contact actions were offered
    bool finished = false;                  // the finishing step ran after the last step
};

}  // namespace addin::contacts

class cOutlookItemAnalysis {
public:
    cOutlookItemAnalysis() = default;
    ~cOutlookItemAnalysis();
    cOutlookItemAnalysis(const cOutlookItemAnalysis&) = delete;
    cOutlookItemAnalysis& operator=(const cOutlookItemAnalysis&) = delete;

    long intCurrType = 0;
    // 0 before the first tick and after the end; 1, 2, 3, 5, 6, 7 the steps; 8 all done.
    long WorkStage = 0;
    bool Abort = false;
    bool FinishedOtherRecipients = false;
    std::shared_ptr<addin::contacts::AnalysisToolbar> objCurrToolbar;
    addin::contacts::rdo::Mail objSafeMail;
    addin::contacts::rdo::Message objSafecontact;
    addin::contacts::rdo::DistListItem objSafeDistList;

    // Runs the next step.
    void DoNextStep();
    // The window is closing: the analysis lets go of its toolbar.
    void DetachToolbar() { objCurrToolbar.reset(); }

    const addin::contacts::AnalysisResults& results() const { return results_; }

private:
    bool fncIsTaskPane() const;
    void subGetCurrentItem();
    void subAnalyzeSender();
    void subUpdateSender();
    void subDoAnalyzeBody();
    void subAnalyzeAttachments();
    void subUpdateOtherRecipients();
    void subWorkDone();

    addin::contacts::rdo::AddressEntry objSenderEntry_;
    kit::com::ComPtr<IABContact> objCurrContact_;
    std::wstring strTopic_;
    addin::contacts::AnalysisResults results_;
};

namespace modAnalyzeEmail {

// The part of the HTML after its body tag.
kit::com::Bstr fncGetHTMLBody(std::wstring_view html);

}  // namespace modAnalyzeEmail
