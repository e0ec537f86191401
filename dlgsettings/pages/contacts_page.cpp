#include "dlgsettings/pages/contacts_page.h"

#include "dlgsettings/lang_keys.h"
#include "dlgsettings/library_state.h"
#include "kit/com/variant.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgsettings {

using kit::com::Variant;
using modErroHandling::subSetLastStep;

void uscContacts::build() {
    uscHeading2_ = &heading(120, 0, 5775, 435);
    chkAutoAddTolvoNames_ = &checkbox(540, 540, 5415, 465);
    label(L"lblAutoAddTolvoNames", L"LNGAUTOADDTOLVONAMESEXPL", place(600, 960, 5205, 1335), place(0, 120, 5175, 1155));
    chkLNGSEARCHTOLVODIR_ = &checkbox(540, 2520, 5385, 375);
    label(L"lblSearchTolvoDirExpl", L"LNGSEARCHTOLVODIRXPL", place(600, 2880, 5235, 1050), place(0, 120, 5280, 1020));
    chkAddNewContactsForTolvoUser_ =
        &standard_checkbox(L"chkAddNewContactsForTolvoUser", L"LNGADDCONTACTS", place(540, 3960, 5415, 400), false);
    label(L"lblAddNewcontactsExpl", L"LNGADDCONTACTSEXPL", place(600, 4320, 5175, 990), place(0, 0, 5175, 990), false);
    chkAutoAddTolvoNames_->Click = [this] { enable_create_contacts(); };
    chkLNGSEARCHTOLVODIR_->Click = [this] { enable_create_contacts(); };
}

void uscContacts::UserControl_Initialize() {
    shared::guarded(L"UserControl_Initialize", [&] {
        subSetLastStep(L"Working with controls on Contacts page");
        chkAutoAddTolvoNames_->put_Caption(modLangs::LNGAUTOADDTOLVONAMES());
        chkLNGSEARCHTOLVODIR_->put_Caption(modLangs::LNGSEARCHTOLVODIR());
        shared::dialogs::subTranslateControls(controls());
        subGetSettings();
        // "%s" stands for the host's name, followed by one blank.
        const std::wstring host = library_state().ShortName + L" ";
        for (kit::forms::FormControl* control : controls())
            shared::ignoring_errors([&] {
                const std::wstring caption = control->text(L"Caption");
                if (!caption.empty()) control->put(L"Caption", Variant(shared::replace_all(caption, L"%s", host)));
            });
        for (auto* box : {chkAutoAddTolvoNames_, chkLNGSEARCHTOLVODIR_})
            box->put_Caption(shared::replace_all(box->Caption(), L"%s", host));
    });
}

void uscContacts::enable_create_contacts() {
    EnableWindow(chkAddNewContactsForTolvoUser_->window(),
                 chkAutoAddTolvoNames_->Value() || chkLNGSEARCHTOLVODIR_->Value());
}

void uscContacts::subGetSettings() {
    shared::guarded(L"uscContacts.subGetSettings", [&] {
        const cSettings& settings = store();
        set_checked(*chkAddNewContactsForTolvoUser_, settings.AutoCreateContacts);
        chkLNGSEARCHTOLVODIR_->put_Value(settings.SearchTolvoDir);
        chkAutoAddTolvoNames_->put_Value(settings.AutoAddTolvoNames);
        uscHeading2_->put_Caption(modLangs::LNGCONTACTS());
    });
}

void uscContacts::subSaveSettings() {
    shared::guarded(L"uscContacts.subSaveSettings", [&] {
        subSetLastStep(L"Saving Contacts Settings");
        cSettings& settings = store();
        settings.AutoAddTolvoNames = chkAutoAddTolvoNames_->Value();
        settings.SearchTolvoDir = chkLNGSEARCHTOLVODIR_->Value();
        settings.AutoCreateContacts = checked(*chkAddNewContactsForTolvoUser_);
    });
}

}  // namespace dlgsettings
