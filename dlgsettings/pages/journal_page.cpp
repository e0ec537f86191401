#include "dlgsettings/pages/journal_page.h"

#include "dlgsettings/lang_keys.h"
#include "dlgsettings/library_state.h"
#include "dlgsettings/settings_form.h"
#include "shared/dialogs/dialog_outlook.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgsettings {

using modErroHandling::subSetLastStep;

namespace {
constexpr long kJournalItems = 4;  // olJournalItem
}

void uscJournal::build() {
    uscHeading2_ = &heading(120, 0, 5775, 435);
    icon(place(120, 600, 495, 495), L'J');
    chkLNGLOGTOJOURNAL_ = &checkbox(540, 645, 5265, 570);
    chkCreateJournalOnIncomingCalll_ = &checkbox(540, 1110, 5265, 330);
    label(L"lblJournalFolder", L"LNGJOURNALFOLDER", place(600, 1440, 5520, 375), place(0, 0, 5415, 450));
    icon(place(195, 1845, 375, 375), L'F');
    info_brush_.reset(CreateSolidBrush(GetSysColor(COLOR_INFOBK)));
    txtJournalFolder_ = &hosted_control(
        L"txtJournalFolder", L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL, place(585, 1905, 4800, 285),
        [this](UINT message, WPARAM wparam, LPARAM, LRESULT& result) {
            if (message != WM_CTLCOLOREDIT) return false;
            SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_INFOBK));
            SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_INFOTEXT));
            result = reinterpret_cast<LRESULT>(info_brush_.get());
            return true;
        });
    hosted_control(L"cmdPickFolder", L"BUTTON", L"...", BS_PUSHBUTTON, place(5430, 1920, 375, 300),
                   [this](UINT message, WPARAM wparam, LPARAM, LRESULT& result) {
                       if (message != WM_COMMAND || HIWORD(wparam) != BN_CLICKED) return false;
                       settings_form().handler([&] { cmdPickFolder_Click(); });
                       result = 0;
                       return true;
                   });
}

void uscJournal::UserControl_Initialize() {
    shared::guarded(L"uscOtherSettings.UserControl_Initialize", [&] {
        shared::dialogs::subTranslateControls(controls());
        chkLNGLOGTOJOURNAL_->put_Caption(modLangs::LNGLOGTOJOURNAL());
        chkCreateJournalOnIncomingCalll_->put_Caption(
            shared::replace_all(modLangs::LNGCREATEJOURNALONINCOMINGCALL(), L"%s", library_state().ShortName));
        subGetSettings();
        shared::dialogs::LNG_SetFormCharSet(controls());
        uscHeading2_->put_Caption(modLangs::LNGJOURNALING());
    });
}

void uscJournal::subGetSettings() {
    shared::guarded(L"uscOtherSettings.subGetSettings", [&] {
        const cSettings& settings = store();
        chkLNGLOGTOJOURNAL_->put_Value(settings.CreateJournalItems);
        chkCreateJournalOnIncomingCalll_->put_Value(settings.CreateJournalIncomingCalls);
        SetWindowTextW(txtJournalFolder_->window(),
                       settings.objJournalFolder ? settings.objJournalFolder->Path.c_str() : L"");
    });
}

void uscJournal::cmdPickFolder_Click() {
    shared::guarded(L"uscJournalin.cmdPickFolder_Click", [&] {
        subSetLastStep(L"Picking Jornal items folder");
        auto picked = std::make_unique<shared::cOutlookFolder>();
        shared::dialogs::GetOutlookPathInfo(*picked, settings_form().hwnd(), kJournalItems);
        if (picked->Path.empty()) return;
        SetWindowTextW(txtJournalFolder_->window(), picked->Path.c_str());
        store().objJournalFolder = std::move(picked);
    });
}

void uscJournal::subSaveSettings() {
    cSettings& settings = store();
    settings.CreateJournalItems = chkLNGLOGTOJOURNAL_->Value();
    settings.CreateJournalIncomingCalls = chkCreateJournalOnIncomingCalll_->Value();
}

}  // namespace dlgsettings
