#include "dlgsettings/pages/email_page.h"

#include "dlgsettings/lang_keys.h"
#include "dlgsettings/library_state.h"
#include "shared/runtime/guard.h"

namespace dlgsettings {

using modErroHandling::subSetLastStep;

void uscEmail::build() {
    uscHeading2_ = &heading(120, 0, 5775, 435);
    chkAnalyzeBody_ = &checkbox(540, 525, 5355, 330);
    label(L"lblAnalyzeBodyExpl", L"LNGANALYZEBODYEXPL", place(555, 840, 5295, 1020), place(-60, -75, 5295, 975));
    chkSubjectToTopic_ = &checkbox(540, 1890, 5295, 1170);
    chkEmailBodyToChat_ = &checkbox(540, 3120, 5295, 975, false);
    standard_checkbox(L"chkShowEmail", L"LNGEMAILSHOW", place(525, 4230, 5295, 375), false);
    label(L"lblShowEmailExpl", L"LNGEMAILSHOWEXLP", place(495, 4530, 5280, 975), place(0, 0, 5280, 975), false);
}

void uscEmail::UserControl_Initialize() {
    shared::dialogs::subTranslateControls(controls());
    subGetSettings();
}

void uscEmail::subGetSettings() {
    shared::guarded(L"uscEmail.subGetSettings", [&] {
        subSetLastStep(L"Setting captions for the Email tab");
        if (is_outlook_host()) show(chkEmailBodyToChat_->window(), true);
        chkAnalyzeBody_->put_Caption(modLangs::LNGANALYZEBODY());
        chkSubjectToTopic_->put_Caption(modLangs::LNGSUBJECTTOTOPIC());
        chkEmailBodyToChat_->put_Caption(modLangs::LNGCOPYBODYTOCHAT());
        const cSettings& settings = store();
        chkAnalyzeBody_->put_Value(settings.AnalyzeEmailBody);
        chkSubjectToTopic_->put_Value(settings.SubjectToTopic);
        chkEmailBodyToChat_->put_Value(settings.EmailBodyToChat);
        uscHeading2_->put_Caption(modLangs::LNGEMAIL());
    });
}

void uscEmail::subSaveSettings() {
    shared::guarded(L"uscEmail.subSaveSettings", [&] {
        subSetLastStep(L"Saving Email settings");
        cSettings& settings = store();
        settings.AnalyzeEmailBody = chkAnalyzeBody_->Value();
        settings.SubjectToTopic = chkSubjectToTopic_->Value();
        settings.EmailBodyToChat = chkEmailBodyToChat_->Value();
    });
}

}  // namespace dlgsettings
