#include "dlgsettings/pages/calendar_page.h"

#include "dlgsettings/lang_keys.h"
#include "dlgsettings/library_state.h"
#include "kit/com/variant.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace dlgsettings {

using kit::com::Variant;
using modErroHandling::subSetLastStep;

void uscCalendaring::build() {
    uscHeading2_ = &heading(120, 0, 5775, 435);
    chkChangeStatus_ = &checkbox(540, 705, 5250, 330);
    optInvisible_ = &option(960, 1080, 4620, 360);
    optAway_ = &option(960, 1440, 4620, 360);
    optDND_ = &option(960, 1800, 4620, 360);
    optNA_ = &option(960, 2160, 4620, 360, false);
    chkShowCalendar_ = &checkbox(420, 2820, 5280, 330, false);
    lblShowCalendarExpl_ = &label(L"lblShowCalendarExpl", L"", place(480, 3105, 5160, 825), place(0, 0, 5100, 840));
    show(lblShowCalendarExpl_->window(), false);
    chkSendInvitationAsChat_ = &standard_checkbox(L"chkSendInvitationAsChat", L"LNGSENDINVITATIONASGROUPCHAT",
                                                  place(480, 4290, 5175, 255), false);
    chkIncludeBody_ = &standard_checkbox(L"chkIncludeBody", L"LNGINCLUDEBODY", place(480, 4650, 5175, 255), false);
    chkChangeStatus_->Click = [this] { enable_options(); };
    for (auto* option : {optAway_, optInvisible_, optNA_, optDND_}) option->Click = [this, option] { keep_one(option); };
}

void uscCalendaring::UserControl_Initialize() {
    subSetCaptions();
    subGetSettings();
}

void uscCalendaring::subSetCaptions() {
    shared::guarded(L"uscCalendaring.subSetCaptions", [&] {
        subSetLastStep(L"Setting captions for the Calendering settings page");
        shared::dialogs::subTranslateControls(controls());
        chkChangeStatus_->put_Caption(modLangs::LNGCHANGESTATUS());
        chkShowCalendar_->put_Caption(modLangs::LNGCALENDAR());
        lblShowCalendarExpl_->put(
            L"Caption", Variant(shared::replace_all(modLangs::LNGSHOWCALENDARINGEXPL(), L"%s", library_state().ShortName)));
        optAway_->put_Caption(modLangs::LNGAWAY());
        optDND_->put_Caption(modLangs::LNGDONTDISTURB());
        optInvisible_->put_Caption(modLangs::LNGINVISIBLE());
        optNA_->put_Caption(modLangs::LNGNOTAVAILABLE());
    });
}

void uscCalendaring::enable_options() {
    for (auto* option : {optAway_, optInvisible_, optNA_, optDND_}) option->put_Enabled(chkChangeStatus_->Value());
}

void uscCalendaring::keep_one(shared::dialogs::zuscOption* chosen) {
    if (!chosen->Value()) return;
    for (auto* option : {optAway_, optInvisible_, optNA_, optDND_})
        if (option != chosen) option->put_Value(false);
}

void uscCalendaring::subGetSettings() {
    shared::guarded(L"uscCalendaring.subGetSettings", [&] {
        subSetLastStep(L"Setting captions for the Calendering tab");
        uscHeading2_->put_Caption(modLangs::LNGCALENDAR());
        const cSettings& settings = store();
        chkShowCalendar_->put_Value(settings.ShowCalendar);
        chkChangeStatus_->put_Value(settings.SetTolvoStatus);
        enable_options();
        // Hidden controls are filled from the store too, so a visit keeps their values.
        set_checked(*chkSendInvitationAsChat_, settings.SendInvitationsGroupChat);
        set_checked(*chkIncludeBody_, settings.InvitationSendBody);
        switch (settings.MeetingTolvoStatus.value()) {
            case 1: optAway_->put_Value(true); break;
            case 2: optInvisible_->put_Value(true); break;
            case 3: optNA_->put_Value(true); break;
            case 4: optDND_->put_Value(true); break;
            default: break;
        }
    });
}

void uscCalendaring::subSaveSettings() {
    shared::guarded(L"uscCalendaring.subSaveSettings", [&] {
        subSetLastStep(L"Saving Calendering settings");
        cSettings& settings = store();
        settings.ShowCalendar = chkShowCalendar_->Value();
        settings.SetTolvoStatus = chkChangeStatus_->Value();
        settings.MeetingTolvoStatus = optAway_->Value() ? 1 : optInvisible_->Value() ? 2 : optNA_->Value() ? 3 : 4;
        settings.SendInvitationsGroupChat = checked(*chkSendInvitationAsChat_);
        settings.InvitationSendBody = checked(*chkIncludeBody_);
    });
}

}  // namespace dlgsettings
