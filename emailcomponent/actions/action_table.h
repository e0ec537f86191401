// The action table: the fixed list of the actions the main object offers, in the order of
// its positions 1 to 18, with each action's kind of target, picture, caption key (with
// the text used when the language table has none) and tooltip. Plain data.
#pragma once

#include "TolvoEmailComponent.h"

namespace tec::actions {

struct ActionRow {
    TActionID id;
    TActionType type;
    TGraphicID graphic;
    const wchar_t* caption_key;  // null: the caption is the empty text, not translated
    const wchar_t* caption_fallback;
    const wchar_t* tooltip;
};

inline constexpr ActionRow kActionTable[] = {
    {Action_StartCall, T4ETolvoUser, Graph_StartCall, L"sBUDDYMENU_CALL", L"Start Call ", L"Start Call"},
    {Action_Hangup, T4ETolvoUser, Graph_Hangup, L"sMAINMENU_CALL_HANGUP", L"Hang Up", L"Hang Up"},
    {Action_StartChat, T4ETolvoUser, Graph_StartChat, L"sBUDDYMENU_SENDMESSAGE", L"Start Chat", L"Start Chat"},
    {Action_SMS, T4EMobile, Graph_SMS, L"sBUDDYMENU_SENDSMS", L"Send SMS", L"Send SMS"},
    {Action_SendVoicemail, T4EVoiceMail, Graph_SendVoicemail, L"sBUDDYMENU_VOICEMAIL", L"Send VoiceMail",
     L"Send Voicemail"},
    {Action_SendFile, T4ETolvoNotPending, Graph_SendFile, L"sMAIN_TOOLBAR_SENDFILE", L"Send File", L"Send File"},
    {Action_ViewProfile, T4ETolvoUser, Graph_ViewProfile, L"sBUDDYMENU_VIEWPROFILE", L"View Profile",
     L"View Profile"},
    {Action_TolvoOut, T4ETolvoOut, Graph_TolvoOut, nullptr, L"", L""},
    {Action_FindTolvoUser, T4ENotTolvo, Graph_FindTolvoUser, L"LNGFINDTOLVOID", L"Find Tolvo User",
     L"Find TolvoUser"},
    {Action_EditTolvoUser, T4ETolvoUser, Graph_FindTolvoUser, L"LNGCHANGETOLVONAME", L"Change Tolvo name",
     L"Change Tolvo name"},
    {Action_CreateNewContact, TFEEMAILUNKNOWN, Graph_CreateNewContact, L"LNGCREATECONTACT", L"Create %s contact",
     L"Create contact"},
    {Action_AddEmailToContact, TFEEMAILUNKNOWN, Graph_AddEmailToContact, L"LNGADDEMAILTOEXISTINGCONTACT",
     L"Add the address X to an existing %s contact", L"Add the address to an existing contact"},
    {Action_OpenContact, T4EEMAILKNOWN, Graph_OpenContact, L"LNGOPENCONTACT", L"Open %s contact for",
     L"Open contact"},
    {Action_SendInvitation, T4EEmailNotTolvo, Graph_SendInvitation, L"LNGSHARETOLVO", L"Send Invitation",
     L"Send Invitation"},
    {Action_SendMoney, T4EContactEmail, Graph_SendMoney, L"LNGSENDMONEY", L"Send Money", L"Send Money"},
    {Action_ConferenceCall, T4EMultipleContact, Graph_ConferenceCall, L"sBUDDYMENU_CREATE_CONFERENCE",
     L"Conference Call", L"Conference call"},
    {Action_Multichat, T4EMultipleContact, Graph_Multichat, L"LNGSTARTMULTICHAT", L"Start Multichat", L"Multichat"},
    {Action_SendMessage, T4EMultipleContact, Graph_SendMessage, L"LNGSENDMESSAGETOSELECTION", L"Send Message",
     L"Send message"},
};

}  // namespace tec::actions
