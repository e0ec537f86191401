// CPhoneNumber ("TolvoEmailComponent.PhoneNumber"): one phone number of a contact: the
// number to call (cleaned on demand through the main object into the engine's canonical
// form), the number to display, its label and the mobile and fax flags. The TEC and Parent
// properties hold holders (weak references) of the main object and of the contact.
//
// A number the engine cannot clean keeps the text it was given; its cleaned form is
// empty, and an empty cleaned form equals no number.
//
// Whoever indexes the number watches it (IContentWatch) and is told when the number to call
// or a holder changes.
//
// Threads: apartment-threaded; used on the main object's thread.
#pragma once

#include <string>

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/content_watch.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

class CPhoneNumber : public kit::com::ObjectRoot<CPhoneNumber>,
                     public kit::com::Dispatch<IPhoneNumber>,
                     public IContentWatch {
public:
    using Interfaces = kit::com::InterfaceList<IPhoneNumber, IContentWatch>;

    void STDMETHODCALLTYPE watch(tec::addressbook::ContentWatcher* watcher) override { watchers_.add(watcher); }
    void STDMETHODCALLTYPE unwatch(tec::addressbook::ContentWatcher* watcher) override { watchers_.remove(watcher); }

    STDMETHODIMP get_NumberToCall(BSTR* pVal) override;
    STDMETHODIMP put_NumberToCall(BSTR newVal) override;
    STDMETHODIMP get_NumberToDisplay(BSTR* pVal) override;
    STDMETHODIMP put_NumberToDisplay(BSTR newVal) override;
    STDMETHODIMP get_Name(BSTR* pVal) override;
    STDMETHODIMP put_Name(BSTR newVal) override;
    STDMETHODIMP get_IsMobile(VARIANT_BOOL* pVal) override;
    STDMETHODIMP put_IsMobile(VARIANT_BOOL newVal) override;
    STDMETHODIMP get_IsFax(VARIANT_BOOL* pVal) override;
    STDMETHODIMP put_IsFax(VARIANT_BOOL newVal) override;
    STDMETHODIMP Clean() override;
    STDMETHODIMP get_TEC(IDispatch** pVal) override;
    STDMETHODIMP put_TEC(IDispatch* newVal) override;
    STDMETHODIMP get_Parent(IDispatch** pVal) override;
    STDMETHODIMP put_Parent(IDispatch* newVal) override;
    STDMETHODIMP IsEqual(IPhoneNumber* pVal, VARIANT_BOOL* pvtfEqual) override;
    STDMETHODIMP IsEqualNumberToCall(BSTR strNumberToCall_Cleaned, VARIANT_BOOL* pvtfEqual) override;

private:
    void changed() { watchers_.notify(static_cast<IPhoneNumber*>(this), tec::addressbook::kNumbersChanged); }
    // The cleaned form: empty until cleaned and when the engine could not clean it.
    std::wstring cleaned_form() const { return cleaned_ && !uncleanable_ ? number_to_call_ : std::wstring(); }

    std::wstring number_to_call_;
    std::wstring number_to_display_;
    std::wstring name_;
    bool has_number_to_call_ = false;
    bool has_number_to_display_ = false;
    bool has_name_ = false;
    kit::com::ComPtr<IDispatch> parent_;
    kit::com::ComPtr<IDispatch> tec_;
    VARIANT_BOOL is_mobile_ = VARIANT_FALSE;
    VARIANT_BOOL is_fax_ = VARIANT_FALSE;
    bool cleaned_ = false;
    bool uncleanable_ = false;
    tec::addressbook::ContentWatchers watchers_;
};
