// ABContact: one person of the address book, with names, e-mail addresses, countries,
// phone numbers, an optional Tolvo name and profile values copied from the client. Its
// TEC property is a holder of the main object, which it asks for the client when a member
// needs it; the plain properties work without it.
//
// Apartment-threaded: called on the thread that made it. The collections that index it
// watch it (IContentWatch) and are told of every change of what they look it up by.
#pragma once

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/contact_record.h"
#include "emailcomponent/addressbook/content_watch.h"
#include "emailcomponent/core/holdee.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace tec {

class CABContact : public kit::com::ObjectRoot<CABContact>,
                   public kit::com::Dispatch<IABContact>,
                   public IXHoldee,
                   public IContentWatch,
                   private addressbook::ContentWatcher {
public:
    using Interfaces = kit::com::InterfaceList<IABContact, IXHoldee, IContentWatch>;

    HRESULT final_construct();
    void final_release();
    HRESULT query_extra(REFIID riid, void** ppv);

    // IDispatch, for IABContact and for the dispatch part of the internal IXHoldee.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return Dispatch<IABContact>::GetTypeInfoCount(count); }
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
        return Dispatch<IABContact>::GetTypeInfo(index, lcid, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        return Dispatch<IABContact>::GetIDsOfNames(riid, names, count, lcid, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excep, UINT* arg_err) override {
        return Dispatch<IABContact>::Invoke(id, riid, lcid, flags, params, result, excep, arg_err);
    }

    // IABContact
    STDMETHODIMP CreatePhoneNumber(IPhoneNumber** ppNumber) override;
    STDMETHODIMP AddEmail(BSTR Email) override;
    STDMETHODIMP SendFile(BSTR Path) override;
    STDMETHODIMP get_FirstName(BSTR* pVal) override;
    STDMETHODIMP put_FirstName(BSTR newVal) override;
    STDMETHODIMP get_FullName(BSTR* pVal) override;
    STDMETHODIMP put_FullName(BSTR newVal) override;
    STDMETHODIMP get_TolvoName(BSTR* pVal) override;
    STDMETHODIMP put_TolvoName(BSTR newVal) override;
    STDMETHODIMP get_PhoneNumbers(IPhoneNumberCollection** pVal) override;
    STDMETHODIMP get_Emails(IEmailsCollection** pVal) override;
    STDMETHODIMP put_Emails(IEmailsCollection* newVal) override;
    STDMETHODIMP get_ID(BSTR* pVal) override;
    STDMETHODIMP put_ID(BSTR newVal) override;
    STDMETHODIMP get_OnlineStatus(TContactStatus* pVal) override;
    STDMETHODIMP SearchMatchByName(IABContactsCollection** ppMatches) override;
    STDMETHODIMP SearchMatchByDirectory(IABContactsCollection** ppMatches) override;
    STDMETHODIMP get_Countries(ICountryCollection** pVal) override;
    STDMETHODIMP AddCountry(BSTR Country) override;
    STDMETHODIMP get_longID(long* pVal) override;
    STDMETHODIMP put_longID(long newVal) override;
    STDMETHODIMP get_internalID(long* pVal) override;
    STDMETHODIMP put_internalID(long newVal) override;
    STDMETHODIMP get_Birthday(DATE* pVal) override;
    STDMETHODIMP put_Birthday(DATE newVal) override;
    STDMETHODIMP get_Sex(_TUserSex* pVal) override;
    STDMETHODIMP put_Sex(_TUserSex newVal) override;
    STDMETHODIMP get_Homepage(BSTR* pVal) override;
    STDMETHODIMP put_Homepage(BSTR newVal) override;
    STDMETHODIMP get_City(BSTR* pVal) override;
    STDMETHODIMP put_City(BSTR newVal) override;
    STDMETHODIMP get_TEC(IDispatch** pVal) override;
    STDMETHODIMP put_TEC(IDispatch* newVal) override;
    STDMETHODIMP get_TolvoPhoneNumbers(IPhoneNumberCollection** pVal) override;
    STDMETHODIMP Q_IsEqualID_LC(BSTR strID_LowerCased) override;
    STDMETHODIMP Q_IsEqualTolvoName_LC_N(BSTR strName_LowerCased_Naked) override;

    // IXHoldee
    STDMETHODIMP AddHolder(IXHolder* pHolder) override;
    STDMETHODIMP RemoveHolder(IXHolder* pHolder) override;

    // IContentWatch
    void STDMETHODCALLTYPE watch(addressbook::ContentWatcher* watcher) override { watchers_.add(watcher); }
    void STDMETHODCALLTYPE unwatch(addressbook::ContentWatcher* watcher) override { watchers_.remove(watcher); }

    // For the collections that index the contact (same thread, no reference taken).
    const addressbook::ContactRecord& record() const { return record_; }
    // True when every list of the contact tells it of its changes, so a watcher of the
    // contact hears of every change.
    bool fully_watched() const;
    IEmailsCollection* emails() const { return emails_.get(); }
    ICountryCollection* countries() const { return countries_.get(); }
    IPhoneNumberCollection* phone_numbers() const { return phones_.get(); }
    IDispatch* tec_holder() const { return tec_holder_.get(); }
    IUnknown* identity() { return static_cast<IABContact*>(this); }

    // The contact reached from its own interface pointer, when it is one of ours.
    static CABContact* from(IABContact* contact);

private:
    void content_changed(IUnknown* source, unsigned changes) override;
    void changed(unsigned changes) { watchers_.notify(identity(), changes); }
    template <class List>
    void watch_list(const kit::com::ComPtr<List>& list, bool& watched);
    template <class List>
    void unwatch_list(const kit::com::ComPtr<List>& list, bool& watched);
    HRESULT log_error(const wchar_t* text);

    addressbook::ContactRecord record_;
    kit::com::ComPtr<IEmailsCollection> emails_;
    kit::com::ComPtr<ICountryCollection> countries_;
    kit::com::ComPtr<IPhoneNumberCollection> phones_;
    bool emails_watched_ = false;
    bool countries_watched_ = false;
    bool phones_watched_ = false;
    kit::com::ComPtr<IDispatch> tec_holder_;
    kit::com::ComPtr<IXHolder> self_holder_;
    Holdee holders_;
    addressbook::ContentWatchers watchers_;
};

}  // namespace tec
