// Stand-ins for the main object and its options, for tests that need to control what the
// address book's contacts and collections ask them (name verification, number cleaning,
// options, the client object): every member answers E_NOTIMPL until a test's own class
// overrides it. Used on the test's thread.
#pragma once

#include "TolvoEmailComponent.h"

namespace tec::testing {

// IUnknown's methods are left open, so the class stays abstract and a test's class must get them
// elsewhere, as FakeTec does through the kit's object classes. The override on each member ties it
// to ITEC: a signature changed there stops the build here, and a member added there needs a line
// here before derived classes can be created. E_NOTIMPL is a failure code and the out parameters
// are not written, so callers must test the result before they read one.
class TecDoubleBase : public ITEC {
public:
    // Late-bound callers already fail when they ask for a member's ID; tests have to call through
    // the interface.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP Connect() override { return E_NOTIMPL; }
    // FakeTec overrides this to create a contact by class ID and give it a holder of the main
    // object.
    STDMETHODIMP CreateABContact(IABContact **) override { return E_NOTIMPL; }
    STDMETHODIMP get_ABContacts(IABContactsCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_CallStatus(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoName(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoPath(BSTR *) override { return E_NOTIMPL; }
    // FakeTec hands out its FakeOptions here. A test on this base alone leaves its callers without
    // options.
    STDMETHODIMP get_Options(IOptions **) override { return E_NOTIMPL; }
    // Nothing is stored by the setter. FakeTec leaves this pair alone too; the prefix it cleans
    // with comes from its options object.
    STDMETHODIMP get_DefaultCountry(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_DefaultCountry(LONG) override { return E_NOTIMPL; }
    // No list is made, not even an empty one, so the caller's pointer keeps the value it had
    // before the call.
    STDMETHODIMP get_TolvoQuickLaunchActions(TActionType, ITolvoActionCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoDropDownActions(TActionType, ITolvoActionCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoActions(TActionType, ITolvoActionCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_AllTolvoActions(ITolvoActionCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_GraphicPath(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_DDActionsForContact(VARIANT, ITolvoActionCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_ActionsForContact(VARIANT, ITolvoActionCollection **) override { return E_NOTIMPL; }
    // FakeTec differs from this in a way callers can notice: without a client object it returns
    // S_OK and a null pointer, where this returns a failure and leaves the pointer untouched.
    STDMETHODIMP get_Tolvo(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP get_IsTolvoAttached(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP Disconnect() override { return E_NOTIMPL; }
    STDMETHODIMP get_IsConnected(VARIANT_BOOL *) override { return E_NOTIMPL; }
    // This failure travels far. Number::Clean returns it and keeps its raw text,
    // IsEqualNumberToCall fails with it, and FindByNumberToCall skips the number and ends with
    // S_FALSE. Tests that search by number therefore need an override.
    STDMETHODIMP CleanUpNumber(BSTR, IABContact *, BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP get_DDContactCollActions(IABContactsCollection *, ITolvoActionCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP CheckUpdate(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP get_IsUpgradeMode(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP AddToTolvoOut(BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_Friends(IABContactsCollection **) override { return E_NOTIMPL; }
    // Fails at once and starts nothing in the background, so a test must not wait for a result.
    STDMETHODIMP GetFriendsAsync(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_PNR(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP get_IsComponentsMissing(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP ReportError(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_Translation(BSTR, BSTR, BSTR *) override { return E_NOTIMPL; }
    // Both contacts are ignored. A test that wants to see which pairs are reported has to override
    // this and record them.
    STDMETHODIMP OnResultFound(IABContact *, IABContact *) override { return E_NOTIMPL; }
    STDMETHODIMP MakeUpdate(BSTR, BSTR, VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_IsRegistryEmpty(VARIANT_BOOL *) override { return E_NOTIMPL; }
    // The rule members hold no rules and touch no storage: loading and saving both fail, and so
    // does matching further down.
    STDMETHODIMP get_Rules(IRuleCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP LoadRules() override { return E_NOTIMPL; }
    STDMETHODIMP SaveRules() override { return E_NOTIMPL; }
    STDMETHODIMP TAbout() override { return E_NOTIMPL; }
    STDMETHODIMP TFocus() override { return E_NOTIMPL; }
    // Nothing is sent and the contacts are not read; the caller sees a plain failure.
    STDMETHODIMP TSendMessage(IABContactsCollection *, BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP TSendSMS(IABContactsCollection *, BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP TFindTolvoName(IABContact *, BSTR *) override { return E_NOTIMPL; }
    // FakeTec answers this from tolvo_name_form and reports true for Valid alone. Invalid and
    // Unfit both become false, so "echo test" and "abc" cannot be told apart through this call.
    STDMETHODIMP TVerifyTolvoName(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP THangUpCall() override { return E_NOTIMPL; }
    STDMETHODIMP TCall(BSTR, IABContact *) override { return E_NOTIMPL; }
    // FakeTec reports csOnline whatever the name. The text form of the status below keeps failing
    // even there, so a test that reads it needs its own override.
    STDMETHODIMP TFindOnlineStatus(BSTR, TContactStatus *) override { return E_NOTIMPL; }
    STDMETHODIMP TFindOnlineStatusText(BSTR, BSTR *) override { return E_NOTIMPL; }
    // The pair does not round-trip: a status that is put is dropped, and the getter still fails.
    STDMETHODIMP get_TCurrentUserStatus(_TUserStatus *) override { return E_NOTIMPL; }
    STDMETHODIMP put_TCurrentUserStatus(_TUserStatus) override { return E_NOTIMPL; }
    STDMETHODIMP TSendInvitation(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP TOpenAddEmailToContact(IABContactsCollection *, BSTR, IABContact **) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoRulesEditor(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP PassTheGate(IUnknown *) override { return E_NOTIMPL; }
    STDMETHODIMP MatchRules(ITriggerInfo *, IRuleActionCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP get_DefaultAction(ITolvoAction **) override { return E_NOTIMPL; }
    STDMETHODIMP TExecuteDefaultAction(IABContact *) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoLanguage(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP TExecuteTolvoAction(TActionType, TActionID, VARIANT, VARIANT) override { return E_NOTIMPL; }
    // No array is allocated, so the caller has nothing to destroy after the failure.
    STDMETHODIMP TDetermineActionTypes(VARIANT, SAFEARRAY **) override { return E_NOTIMPL; }
    // This fails and does not answer false. Code that treats a failed call like "not yet complete"
    // behaves differently from code that checks the result.
    STDMETHODIMP get_IsInitializationComplete(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP Initialize(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP TranslationReload() override { return E_NOTIMPL; }
    STDMETHODIMP get_LanguageTranslator(IDispatch **) override { return E_NOTIMPL; }
    // The pointer is neither kept nor referenced, so passing an object here does not lengthen its
    // life.
    STDMETHODIMP put_LanguageTranslator(IDispatch *) override { return E_NOTIMPL; }
    STDMETHODIMP CreateABContactsCollection(IABContactsCollection **) override { return E_NOTIMPL; }
    STDMETHODIMP CreateABContactFromHandle(BSTR, IABContact **) override { return E_NOTIMPL; }
    // No busy state lies behind these three: setting it fails, and asking afterwards fails as
    // well.
    STDMETHODIMP IsUpdateBusy(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP UpdateBusy_Set() override { return E_NOTIMPL; }
    STDMETHODIMP UpdateBusy_Reset() override { return E_NOTIMPL; }
    // Unlike CleanUpNumber this takes a prefix text and no contact. In FakeTec's override "030
    // 1234" with prefix "43" gives "+43301234", an empty prefix falls back to "+49", and both
    // methods add to the same cleanings counter.
    STDMETHODIMP Q_CleanUpNumber(BSTR, BSTR, BSTR, BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP Search(TSearchType, VARIANT_BOOL, LONG *) override { return E_NOTIMPL; }
};

// Built like the main object's base, with IUnknown left open. The setters store nothing, so a put
// followed by a get fails twice. FakeOptions overrides four getters and no setter; tests change
// its public fields directly.
class OptionsDoubleBase : public IOptions {
public:
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP DisplayOptions(IDispatch *) override { return E_NOTIMPL; }
    STDMETHODIMP get_ToolbarHostName(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ToolbarHostName(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_TradeMarkName(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_TradeMarkName(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_AnalyzeEmailBody(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_AnalyzeEmailBody(VARIANT_BOOL) override { return E_NOTIMPL; }
    // FakeOptions answers this from its assume_country field, false by default. FakeTec's own
    // cleaning reads that field directly and not through this getter, so overriding the getter
    // alone does not change how numbers are cleaned.
    STDMETHODIMP get_AssumeCountry(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_AssumeCountry(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_AutoAddTolvoNames(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_AutoAddTolvoNames(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_AutoCreateContacts(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_AutoCreateContacts(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_CountryName(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_CountryName(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_CreateContactForUnkownCaller(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_CreateContactForUnkownCaller(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_CreateJournalIncomingCalls(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_CreateJournalIncomingCalls(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_CreateJournalItems(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_CreateJournalItems(VARIANT_BOOL) override { return E_NOTIMPL; }
    // LONG and long are the same type on Windows, which is why FakeOptions can override this with
    // a long pointer. Its value there starts at 49.
    STDMETHODIMP get_DefaultPrefix(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_DefaultPrefix(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_GetExchangePhoneNumbers(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_GetExchangePhoneNumbers(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_intMeetingTolvoStatus(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_intMeetingTolvoStatus(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_InvitationSendBody(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_InvitationSendBody(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_OpenContactOnIncomingCall(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_OpenContactOnIncomingCall(VARIANT_BOOL) override { return E_NOTIMPL; }
    // FakeOptions starts with this switched on, whereas here the question fails. A finder may act
    // differently on false and on failure, so choose the base with that in mind.
    STDMETHODIMP get_SearchTolvoDir(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_SearchTolvoDir(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_SendInvitationsGroupChat(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_SendInvitationsGroupChat(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_SetTolvoStatus(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_SetTolvoStatus(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_ShowCalendar(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ShowCalendar(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_ShowEmailToolbar(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ShowEmailToolbar(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoSignNew(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_TolvoSignNew(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_TolvoSignReplies(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_TolvoSignReplies(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_SubjectToTopic(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_SubjectToTopic(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_ButtonsQuickLaunch(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ButtonsQuickLaunch(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_ButtonsDropDown(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ButtonsDropDown(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_SignatureURL(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_SignatureURL(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_SignatureCommand(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_SignatureCommand(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_EmailBodyToChat(VARIANT_BOOL *) override { return E_NOTIMPL; }
    STDMETHODIMP put_EmailBodyToChat(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_LastUserHandle(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_LastUserHandle(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_LastLanguage(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_LastLanguage(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_ClientVersion(BSTR *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ClientVersion(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_ButtonsType(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP put_ButtonsType(LONG) override { return E_NOTIMPL; }
    // Separate from the main object's member of the same name: FakeTec's client object is not
    // visible through the options.
    STDMETHODIMP get_Tolvo(IDispatch **) override { return E_NOTIMPL; }
    STDMETHODIMP put_Tolvo(IDispatch *) override { return E_NOTIMPL; }
    // These last two are read-only in the interface, so no setter stands beside them.
    STDMETHODIMP get_RegHive(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP get_RegKey(BSTR *) override { return E_NOTIMPL; }
};

}  // namespace tec::testing
