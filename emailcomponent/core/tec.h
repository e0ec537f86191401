// CTEC: the e-mail component's main object "TolvoEmailComponent.TEC", one per process
// (singleton factory). It owns the options, the translator, the client link, the
// phone-number engine and the collections, raises _ITECEvents and tells its holders when
// it goes.
//
// Threads: the object lives in the apartment of the thread that first creates it; every
// member runs there (other apartments and the workers reach it through marshalled
// interfaces). It has no lock of its own.
//
// The members are implemented by topic: tec.cpp (lifecycle and simple members),
// tec_services.cpp (log, client path, component check, translation, factory members),
// phone/tec_numbers.cpp (number cleaning), client/tec_client_commands.cpp (the client
// commands), client/tec_client_events.cpp (what the client link reports),
// client/friends_workers.cpp (the friends workers), rules/tec_rules.cpp (the rules),
// update/tec_update.cpp (the update check), actions/tec_actions.cpp and
// actions/tec_action_execution.cpp (the action table, lists, action types and execution).
#pragma once

#include <string>

#include "TolvoEmailComponent.h"
#include "TolvoLanguageTranslation.h"
#include "emailcomponent/actions/action_lists.h"
#include "emailcomponent/client/client_link.h"
#include "emailcomponent/client/executor.h"
#include "emailcomponent/client/friends_workers.h"
#include "emailcomponent/core/holdee.h"
#include "emailcomponent/phone/pnr_wrapper.h"
#include "emailcomponent/rules/loaded_rules.h"
#include "kit/com/com_ptr.h"
#include "kit/com/connection_points.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/win/handle.h"

class CTEC : public kit::com::ObjectRoot<CTEC>,
             public kit::com::Dispatch<ITEC>,
             public IXHoldee,
             public kit::com::ConnectionPointContainer,
             public IProvideClassInfo,
             public tec::IExecutor {
public:
    using Interfaces = kit::com::InterfaceList<ITEC, IXHoldee, IConnectionPointContainer, IProvideClassInfo>;

    CTEC();
    HRESULT final_construct();
    void final_release();

    // ITEC
    STDMETHODIMP Connect() override;
    STDMETHODIMP CreateABContact(IABContact** ppContact) override;
    STDMETHODIMP get_ABContacts(IABContactsCollection** ppContacts) override;
    STDMETHODIMP get_CallStatus(VARIANT_BOOL* pvtfInCall) override;
    STDMETHODIMP get_TolvoName(BSTR* pstrName) override;
    STDMETHODIMP get_TolvoPath(BSTR* pstrPath) override;
    STDMETHODIMP get_Options(IOptions** ppOptions) override;
    STDMETHODIMP get_DefaultCountry(long* pnCountry) override;
    STDMETHODIMP put_DefaultCountry(long nCountry) override;
    STDMETHODIMP get_TolvoQuickLaunchActions(TActionType ActionType, ITolvoActionCollection** ppActions) override;
    STDMETHODIMP get_TolvoDropDownActions(TActionType ActionType, ITolvoActionCollection** ppActions) override;
    STDMETHODIMP get_TolvoActions(TActionType ActionType, ITolvoActionCollection** ppActions) override;
    STDMETHODIMP get_AllTolvoActions(ITolvoActionCollection** ppActions) override;
    STDMETHODIMP get_GraphicPath(BSTR* pstrPath) override;
    STDMETHODIMP get_DDActionsForContact(VARIANT vDispContact, ITolvoActionCollection** ppActions) override;
    STDMETHODIMP get_ActionsForContact(VARIANT vDispContact, ITolvoActionCollection** ppActions) override;
    STDMETHODIMP get_Tolvo(IDispatch** ppTolvo) override;
    STDMETHODIMP get_IsTolvoAttached(VARIANT_BOOL* pvtfAttached) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP get_IsConnected(VARIANT_BOOL* pvtfConnected) override;
    // Also IExecutor::CleanUpNumber.
    STDMETHODIMP CleanUpNumber(BSTR strNumber, IABContact* pContact, BSTR* pstrCleaned) override;
    STDMETHODIMP get_DDContactCollActions(IABContactsCollection* pABContacts,
                                          ITolvoActionCollection** ppActions) override;
    STDMETHODIMP CheckUpdate(BSTR curVersion, VARIANT_BOOL* pvtfStarted) override;
    STDMETHODIMP get_IsUpgradeMode(VARIANT_BOOL* pvtfUpgrade) override;
    STDMETHODIMP AddToTolvoOut(BSTR PhoneNumber, BSTR Name) override;
    STDMETHODIMP get_Friends(IABContactsCollection** ppFriends) override;
    STDMETHODIMP GetFriendsAsync(long msInterval) override;
    STDMETHODIMP get_PNR(IDispatch** ppPNR) override;
    STDMETHODIMP get_IsComponentsMissing(VARIANT_BOOL* pvtfMissing) override;
    STDMETHODIMP ReportError(BSTR msg) override;
    STDMETHODIMP get_Translation(BSTR ID, BSTR Default, BSTR* pstrText) override;
    STDMETHODIMP OnResultFound(IABContact* pContactFound, IABContact* pContact) override;
    STDMETHODIMP MakeUpdate(BSTR oldVer, BSTR newVer, VARIANT_BOOL isAuto) override;
    STDMETHODIMP get_IsRegistryEmpty(VARIANT_BOOL* pvtfEmpty) override;
    STDMETHODIMP get_Rules(IRuleCollection** ppRules) override;
    STDMETHODIMP LoadRules() override;
    STDMETHODIMP SaveRules() override;
    STDMETHODIMP TAbout() override;
    STDMETHODIMP TFocus() override;
    STDMETHODIMP TSendMessage(IABContactsCollection* pContacts, BSTR Text, BSTR Topic) override;
    STDMETHODIMP TSendSMS(IABContactsCollection* pContacts, BSTR Text, BSTR Topic) override;
    STDMETHODIMP TFindTolvoName(IABContact* pContact, BSTR* pstrName) override;
    STDMETHODIMP TVerifyTolvoName(BSTR Handle, VARIANT_BOOL* pvtfValid) override;
    STDMETHODIMP THangUpCall() override;
    STDMETHODIMP TCall(BSTR PhoneNumber, IABContact* pABContact) override;
    STDMETHODIMP TFindOnlineStatus(BSTR Username, TContactStatus* pStatus) override;
    STDMETHODIMP TFindOnlineStatusText(BSTR Username, BSTR* pstrStatus) override;
    STDMETHODIMP get_TCurrentUserStatus(_TUserStatus* pStatus) override;
    STDMETHODIMP put_TCurrentUserStatus(_TUserStatus Status) override;
    STDMETHODIMP TSendInvitation(BSTR EmailAddress, BSTR DisplayName, BSTR TolvoName) override;
    STDMETHODIMP TOpenAddEmailToContact(IABContactsCollection* objContacts, BSTR Email,
                                        IABContact** ppContact) override;
    STDMETHODIMP get_TolvoRulesEditor(IDispatch** ppEditor) override;
    STDMETHODIMP PassTheGate(IUnknown* pAgent) override;
    STDMETHODIMP MatchRules(ITriggerInfo* pInfo, IRuleActionCollection** ppActions) override;
    STDMETHODIMP get_DefaultAction(ITolvoAction** ppAction) override;
    STDMETHODIMP TExecuteDefaultAction(IABContact* pContact) override;
    STDMETHODIMP get_TolvoLanguage(BSTR* pstrLanguage) override;
    STDMETHODIMP TExecuteTolvoAction(TActionType ActionType, TActionID ActionID, VARIANT InputParameter,
                                     VARIANT ExtraData) override;
    STDMETHODIMP TDetermineActionTypes(VARIANT vtDispContact, SAFEARRAY** ppSA) override;
    STDMETHODIMP get_IsInitializationComplete(VARIANT_BOOL* pvtfComplete) override;
    STDMETHODIMP Initialize(BSTR TradeMarkName, BSTR ToolbarHostName, BSTR Version) override;
    STDMETHODIMP TranslationReload() override;
    STDMETHODIMP get_LanguageTranslator(IDispatch** ppTranslator) override;
    STDMETHODIMP put_LanguageTranslator(IDispatch* pTranslator) override;
    STDMETHODIMP CreateABContactsCollection(IABContactsCollection** ppContacts) override;
    STDMETHODIMP CreateABContactFromHandle(BSTR _strHandle, IABContact** ppContact) override;
    STDMETHODIMP IsUpdateBusy(VARIANT_BOOL* _pvtfIsBusy) override;
    STDMETHODIMP UpdateBusy_Set() override;
    STDMETHODIMP UpdateBusy_Reset() override;
    STDMETHODIMP Q_CleanUpNumber(BSTR strNumber, BSTR strPrefixCode, BSTR strCountryCode,
                                 BSTR* pstrCleaned) override;
    STDMETHODIMP Search(TSearchType nSearchType, VARIANT_BOOL fAsynch, long* pSearchID) override;

    // IXHoldee
    STDMETHODIMP AddHolder(IXHolder* pHolder) override { return holders_.add(pHolder); }
    STDMETHODIMP RemoveHolder(IXHolder* pHolder) override { return holders_.remove(pHolder); }

    // IProvideClassInfo: the TEC coclass, so that script hosts find the event interface.
    STDMETHODIMP GetClassInfo(ITypeInfo** ppTI) override;

    // IDispatch, for ITEC and for the dispatch part of the internal IXHoldee: ITEC's type info.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return Dispatch<ITEC>::GetTypeInfoCount(count); }
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return Dispatch<ITEC>::GetTypeInfo(index, lcid, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        return Dispatch<ITEC>::GetIDsOfNames(riid, names, count, lcid, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* arg_err) override {
        return Dispatch<ITEC>::Invoke(id, riid, lcid, flags, params, result, excep, arg_err);
    }

    // tec::IExecutor: what the client link reports (CreateContact and CleanUpNumber are
    // the members of the same names).
    STDMETHODIMP ResultFound(IABContact* found, IABContact* contact) override;
    STDMETHODIMP TolvoNameChanged() override;
    STDMETHODIMP CallStatusChanged(VARIANT_BOOL in_call) override;
    STDMETHODIMP ClientEvent5() override;
    STDMETHODIMP AttachmentChanged() override;
    STDMETHODIMP CommandReply(ITolvoCommand* command) override;
    STDMETHODIMP CallStarted(ITolvoCall* call) override;
    STDMETHODIMP MessageReceived(ITolvoMessage* message, long status) override;
    STDMETHODIMP Translate(BSTR key, BSTR default_text, BSTR* text) override;
    STDMETHODIMP LanguageChanged(const wchar_t* language) override;

    // The match-found operation of the directory-search replies: fires OnMatchFound.
    virtual HRESULT MatchFound(IABContact* searched, IABContact* found);

    // The component's own translation with fallbacks: the table's text or a marker text
    // (always a text); LookupTranslation also gives the translator's result.
    std::wstring Translate(const std::wstring& key, const std::wstring& fallback);
    HRESULT LookupTranslation(const std::wstring& key, const std::wstring& fallback, std::wstring& text);
    // Appends an entry to toolbar.log in the module folder.
    void WriteLog(const std::wstring& text) const;
    // The client executable's file version; "1.0.0.0" with S_FALSE without a client path.
    HRESULT GetClientVersion(std::wstring& version) const;
    // The current user's handle from the client (kept as LastUserHandle), else the last
    // one kept; S_FALSE with an empty text when there is none.
    HRESULT GetCurrentUserHandle(std::wstring& handle);
    // A new contact bound to this object's holder (the executor's CreateContact).
    STDMETHODIMP CreateContact(IABContact** contact) override;
    // The number cleaned with the options' country and prefix, then the contact's countries.
    HRESULT CleanNumber(const std::wstring& number, IABContact* contact, std::wstring& cleaned);
    bool sms_enabled() const { return sms_; }

private:
    HRESULT initialize(const std::wstring& trade_mark, const std::wstring& host, const std::wstring& version);
    // Starts the update worker (update/tec_update.cpp).
    HRESULT start_update_check(const std::wstring& version, bool automatic);
    HRESULT connect();
    void disconnect();
    HRESULT create_translator();
    HRESULT load_translator_language(const std::wstring& language);
    HRESULT create_bound_object(REFCLSID clsid, REFIID iid, void** out);
    HRESULT client_language(std::wstring& language);
    void read_client_version();
    bool first_run() const;
    HRESULT first_missing_component(std::wstring& name);

    void fire(DISPID id, const std::vector<kit::com::Variant>& args = {});

    // The actions (actions/tec_actions.cpp, actions/tec_action_execution.cpp).
    HRESULT BuildActionTable();
    HRESULT BuildActionList(tec::actions::ListKind kind, const std::vector<tec::actions::TypeEntry>& types,
                            ITolvoActionCollection** out);
    HRESULT DetermineActionTypes(const VARIANT& target, std::vector<tec::actions::TypeEntry>& types);
    void ExecuteForContact(TActionID id, IABContact* contact, const VARIANT& extra);
    void ExecuteForCollection(TActionID id, IABContactsCollection* contacts, const VARIANT& extra);
    void FindAndMatchUser(IABContact* contact);
    void OpenConference(IABContactsCollection* contacts, bool needs_attached);

    // The friends workers (client/friends_workers.cpp): the starters, the thread
    // procedures on a start block, and the workers on their own apartment's proxies.
    HRESULT StartFillFriends();
    HRESULT start_worker(bool fill, long interval_ms);
    static DWORD WINAPI FillFriendsThreadProc(void* block);
    static DWORD WINAPI FriendsThreadProc(void* block);
    static HRESULT FillFriendsWorker(tec::FriendsWorkerContext& worker);
    static HRESULT FriendsWorker(tec::FriendsWorkerContext& worker);

    tec::Holdee holders_;
    kit::com::ConnectionPoint* events_ = nullptr;

    kit::com::ComPtr<IOptions> options_;
    kit::com::ComPtr<ITolvoLangTranslator> translator_;
    kit::com::ComPtr<IDispatch> rules_editor_;
    kit::com::ComPtr<IXHolder> self_holder_;
    kit::com::ComPtr<IRuleCollection> rules_;
    kit::com::ComPtr<ITolvoActionCollection> action_table_;
    kit::com::ComPtr<IABContactsCollection> address_book_;
    kit::com::ComPtr<IABContactsCollection> friends_;
    kit::win::UniqueKernelHandle fill_friends_thread_;
    kit::win::UniqueKernelHandle release_friends_event_;
    kit::win::UniqueKernelHandle friends_thread_;
    kit::win::UniqueKernelHandle release_fill_friends_event_;
    kit::win::UniqueKernelHandle update_thread_;
    kit::win::UniqueKernelHandle release_update_event_;
    long default_country_ = 1;
    std::wstring module_folder_;
    std::wstring graphics_path_;
    std::wstring version_;
    std::wstring host_name_;
    std::wstring trade_mark_name_;
    bool sms_ = false;
    bool initialization_complete_ = false;
    VARIANT_BOOL upgrade_mode_ = VARIANT_FALSE;
    long update_busy_ = 0;
    long search_counter_ = 0;

    tec::CClientLink client_;
    tec::PNRWrapper pnr_;
    tec::rules::LoadedRules loaded_rules_;
};
