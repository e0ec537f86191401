// COptions ("TolvoEmailComponent.Options"): every setting of a host as a property whose
// value lives in HKCU "Software\Tolvo\Toolbars\<host name>", each value named like its
// property (flags and numbers REG_DWORD, texts REG_SZ), so that the add-in, the component
// and the settings dialog see the same values. DisplayOptions opens the settings dialog.
// Every write, and every settings dialog, changes the process's options revision
// (IOptionsRevision), which tells the address book to read its cleaning options again.
//
// Threads: apartment-threaded; used on the main object's thread or through marshalling.
#pragma once

#include <string>

#include "TolvoEmailComponent.h"
#include "Tolvo4COM.h"
#include "emailcomponent/addressbook/options_revision.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "kit/win/handle.h"

// The stored properties, by kind; each value name is the property's name.
#define TEC_FLAG_OPTION(Name)                                                                 \
    STDMETHODIMP get_##Name(VARIANT_BOOL* pVal) override { return get_flag(L## #Name, pVal); } \
    STDMETHODIMP put_##Name(VARIANT_BOOL newVal) override { return put_flag(L## #Name, newVal); }
#define TEC_NUMBER_OPTION(Name)                                                                 \
    STDMETHODIMP get_##Name(long* pVal) override { return get_number(L## #Name, pVal); }        \
    STDMETHODIMP put_##Name(long newVal) override { return put_number(L## #Name, newVal); }
#define TEC_TEXT_OPTION(Name)                                                                 \
    STDMETHODIMP get_##Name(BSTR* pVal) override { return get_text(L## #Name, pVal); }        \
    STDMETHODIMP put_##Name(BSTR newVal) override { return put_text(L## #Name, newVal); }

class COptions : public kit::com::ObjectRoot<COptions>, public kit::com::Dispatch<IOptions>, public IOptionsRevision {
public:
    using Interfaces = kit::com::InterfaceList<IOptions, IOptionsRevision>;

    long STDMETHODCALLTYPE revision() override;

    STDMETHODIMP DisplayOptions(IDispatch* pLangTrans) override;
    STDMETHODIMP get_ToolbarHostName(BSTR* pVal) override;
    STDMETHODIMP put_ToolbarHostName(BSTR newVal) override;
    STDMETHODIMP get_TradeMarkName(BSTR* pVal) override;
    STDMETHODIMP put_TradeMarkName(BSTR newVal) override;
    TEC_FLAG_OPTION(AnalyzeEmailBody)
    TEC_FLAG_OPTION(AssumeCountry)
    TEC_FLAG_OPTION(AutoAddTolvoNames)
    TEC_FLAG_OPTION(AutoCreateContacts)
    TEC_TEXT_OPTION(CountryName)
    TEC_FLAG_OPTION(CreateContactForUnkownCaller)
    TEC_FLAG_OPTION(CreateJournalIncomingCalls)
    TEC_FLAG_OPTION(CreateJournalItems)
    STDMETHODIMP get_DefaultPrefix(long* pVal) override;
    STDMETHODIMP put_DefaultPrefix(long newVal) override;
    TEC_FLAG_OPTION(GetExchangePhoneNumbers)
    TEC_NUMBER_OPTION(intMeetingTolvoStatus)
    TEC_FLAG_OPTION(InvitationSendBody)
    TEC_FLAG_OPTION(OpenContactOnIncomingCall)
    TEC_FLAG_OPTION(SearchTolvoDir)
    TEC_FLAG_OPTION(SendInvitationsGroupChat)
    TEC_FLAG_OPTION(SetTolvoStatus)
    TEC_FLAG_OPTION(ShowCalendar)
    TEC_FLAG_OPTION(ShowEmailToolbar)
    TEC_FLAG_OPTION(TolvoSignNew)
    TEC_FLAG_OPTION(TolvoSignReplies)
    TEC_FLAG_OPTION(SubjectToTopic)
    TEC_TEXT_OPTION(ButtonsQuickLaunch)
    TEC_TEXT_OPTION(ButtonsDropDown)
    STDMETHODIMP get_SignatureURL(BSTR* pVal) override { return get_signature(L"SignatureURL", pVal); }
    STDMETHODIMP put_SignatureURL(BSTR newVal) override { return put_text(L"SignatureURL", newVal); }
    STDMETHODIMP get_SignatureCommand(BSTR* pVal) override { return get_signature(L"SignatureCommand", pVal); }
    STDMETHODIMP put_SignatureCommand(BSTR newVal) override { return put_text(L"SignatureCommand", newVal); }
    TEC_FLAG_OPTION(EmailBodyToChat)
    TEC_TEXT_OPTION(LastUserHandle)
    TEC_TEXT_OPTION(LastLanguage)
    TEC_TEXT_OPTION(ClientVersion)
    TEC_NUMBER_OPTION(ButtonsType)
    STDMETHODIMP get_Tolvo(IDispatch** pVal) override;
    STDMETHODIMP put_Tolvo(IDispatch* newVal) override;
    STDMETHODIMP get_RegHive(long* pVal) override;
    STDMETHODIMP get_RegKey(BSTR* pVal) override;

private:
    HRESULT get_flag(const wchar_t* name, VARIANT_BOOL* value);
    HRESULT put_flag(const wchar_t* name, VARIANT_BOOL value);
    HRESULT get_number(const wchar_t* name, long* value);
    HRESULT put_number(const wchar_t* name, long value);
    HRESULT get_text(const wchar_t* name, BSTR* value);
    HRESULT put_text(const wchar_t* name, BSTR value);
    HRESULT get_signature(const wchar_t* name, BSTR* value);
    HRESULT user_handle(std::wstring& handle);
    std::wstring key_path() const;

    std::wstring host_name_;
    std::wstring trade_mark_name_;
    bool has_host_name_ = false;
    bool has_trade_mark_name_ = false;
    kit::com::ComPtr<ITolvo> tolvo_;
    kit::win::UniqueHKey key_;
};

#undef TEC_FLAG_OPTION
#undef TEC_NUMBER_OPTION
#undef TEC_TEXT_OPTION
