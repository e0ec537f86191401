/*
 * Provides in-process COM classes for text lists, a phone number and a list of phone numbers, and
 * registers them so that creating an object by class ID yields them. A change travels upwards: a
 * number notifies its watchers, the list holding it is one of them, and the list passes the change
 * on to its own watchers under its own identity. Cleaning travels the other way: a search by
 * number asks each number, which cleans its text through the main object and its contact before
 * comparing. A number therefore needs its TEC and Parent set before it is searched for.
 */
#include "emailcomponent/addressbook/tests/stand_in_lists.h"

#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/content_watch.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/factory.h"
#include "kit/com/object.h"

namespace tec::testing {
namespace {

using addressbook::ContentWatcher;
using addressbook::ContentWatchers;
using kit::com::Bstr;
using kit::com::ComPtr;

// A holder given as a TEC or Parent: null, or an object that answers IXHolder.
HRESULT keep_holder(IDispatch* object, ComPtr<IDispatch>& kept) {
    // The queried interface only proves that the object is a holder and is dropped on return; what
    // is kept is the object as given. A refused object leaves the earlier one in place, and null
    // replaces it with nothing.
    ComPtr<IXHolder> holder;
    if (object && FAILED(object->QueryInterface(IID_IXHolder, holder.put_void()))) return E_INVALIDARG;
    kept = ComPtr<IDispatch>(object);
    return S_OK;
}

// With these four answers the objects can be used through their interfaces but not by late
// binding.
#define NO_DISPATCH                                                                                               \
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }                                           \
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }                              \
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }             \
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {          \
        return E_NOTIMPL;                                                                                          \
    }

template <class I>
class Texts : public kit::com::ObjectRoot<Texts<I>>, public I, public IContentWatch {
public:
    using Interfaces = kit::com::InterfaceList<I, IContentWatch>;
    NO_DISPATCH
    STDMETHODIMP get_Count(long* n) override {
        *n = static_cast<long>(items_.size());
        return S_OK;
    }
    STDMETHODIMP Add(BSTR v) override {
        // A null BSTR has length 0 as well, so null and empty text are both refused, and the
        // watchers hear nothing.
        if (SysStringLen(v) == 0) return E_INVALIDARG;
        items_.push_back(kit::com::to_wstring(v));
        changed();
        return S_OK;
    }
    STDMETHODIMP Remove(long i) override {
        // Positions count from 1: with three items 1 to 3 are accepted, and Remove(1) erases
        // items_[0].
        if (i < 1 || i > static_cast<long>(items_.size())) return E_INVALIDARG;
        items_.erase(items_.begin() + (i - 1));
        changed();
        return S_OK;
    }
    STDMETHODIMP RemoveAll() override {
        items_.clear();
        changed();
        return S_OK;
    }
    STDMETHODIMP get_Item(long i, BSTR* v) override {
        if (i < 1 || i > static_cast<long>(items_.size())) return E_INVALIDARG;
        return kit::com::copy_to(items_[i - 1], v);
    }
    void STDMETHODCALLTYPE watch(ContentWatcher* w) override { watchers_.add(w); }
    void STDMETHODCALLTYPE unwatch(ContentWatcher* w) override { watchers_.remove(w); }

private:
    // The cast picks one of the two interface bases, since the class reaches IUnknown through both
    // and a direct conversion would be ambiguous. Text lists report 3 here, where the number
    // classes report 2.
    void changed() { watchers_.notify(static_cast<I*>(this), 3); }
    std::vector<std::wstring> items_;
    ContentWatchers watchers_;
};

// Holds the number to call in one field that Clean overwrites with its cleaned form; cleaned_
// tells which of the two it is. Changing that field notifies the watchers, while the display text,
// the name and the mobile flag change silently.
class Number : public kit::com::ObjectRoot<Number>, public IPhoneNumber, public IContentWatch {
public:
    using Interfaces = kit::com::InterfaceList<IPhoneNumber, IContentWatch>;
    NO_DISPATCH
    STDMETHODIMP get_NumberToCall(BSTR* v) override { return copy(call_, v); }
    STDMETHODIMP put_NumberToCall(BSTR v) override {
        call_ = kit::com::to_wstring(v);
        // The new text is raw again. Without this reset Clean would return early and the
        // comparison would run on uncleaned text.
        cleaned_ = false;
        changed();
        return S_OK;
    }
    STDMETHODIMP get_NumberToDisplay(BSTR* v) override { return copy(display_, v); }
    STDMETHODIMP put_NumberToDisplay(BSTR v) override {
        display_ = kit::com::to_wstring(v);
        return S_OK;
    }
    STDMETHODIMP get_Name(BSTR* v) override { return copy(name_, v); }
    STDMETHODIMP put_Name(BSTR v) override {
        name_ = kit::com::to_wstring(v);
        return S_OK;
    }
    STDMETHODIMP get_IsMobile(VARIANT_BOOL* v) override {
        *v = mobile_;
        return S_OK;
    }
    STDMETHODIMP put_IsMobile(VARIANT_BOOL v) override {
        mobile_ = v;
        return S_OK;
    }
    STDMETHODIMP get_IsFax(VARIANT_BOOL* v) override {
        *v = VARIANT_FALSE;
        return S_OK;
    }
    STDMETHODIMP put_IsFax(VARIANT_BOOL) override { return S_OK; }
    STDMETHODIMP Clean() override {
        // S_FALSE is a success code, so IsEqualNumberToCall carries on with the text cleaned
        // earlier.
        if (cleaned_) return S_FALSE;
        ComPtr<ITEC> tec;
        // The kept holder is asked for the main object at each cleaning, and no direct pointer to
        // it is stored. If either holder does not answer, the call fails with cleaned_ still
        // false, so it can be tried again later.
        if (tec_) tec_->QueryInterface(IID_ITEC, tec.put_void());
        ComPtr<IABContact> parent;
        if (parent_) parent_->QueryInterface(IID_IABContact, parent.put_void());
        if (!tec || !parent) return E_FAIL;
        Bstr number(call_), cleaned;
        HRESULT hr = tec->CleanUpNumber(number.get(), parent.get(), cleaned.put());
        if (FAILED(hr)) return hr;
        call_ = cleaned.str();
        // Set before the watchers are told, so that a watcher calling Clean again gets S_FALSE and
        // does not start a second cleaning.
        cleaned_ = true;
        changed();
        return S_OK;
    }
    STDMETHODIMP get_TEC(IDispatch** v) override { return hand(tec_, v); }
    STDMETHODIMP put_TEC(IDispatch* v) override { return keep_holder(v, tec_); }
    STDMETHODIMP get_Parent(IDispatch** v) override { return hand(parent_, v); }
    STDMETHODIMP put_Parent(IDispatch* v) override { return keep_holder(v, parent_); }
    STDMETHODIMP IsEqual(IPhoneNumber*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    // The caller's text is compared as it is with the cleaned number, so it must already be in
    // cleaned form. With FakeTec's defaults "030 1234" becomes "+49301234", and only that text
    // matches. An empty number equals nothing.
    STDMETHODIMP IsEqualNumberToCall(BSTR text, VARIANT_BOOL* equal) override {
        if (!equal) return E_INVALIDARG;
        HRESULT hr = Clean();
        if (FAILED(hr)) return hr;
        const bool same = !call_.empty() && call_ == kit::com::to_wstring(text);
        *equal = same ? VARIANT_TRUE : VARIANT_FALSE;
        return same ? S_OK : S_FALSE;
    }
    void STDMETHODCALLTYPE watch(ContentWatcher* w) override { watchers_.add(w); }
    void STDMETHODCALLTYPE unwatch(ContentWatcher* w) override { watchers_.remove(w); }

private:
    static HRESULT copy(const std::wstring& s, BSTR* v) { return kit::com::copy_to(s, v); }
    static HRESULT hand(const ComPtr<IDispatch>& p, IDispatch** v) {
        *v = nullptr;
        if (p) p.copy_to(v);
        return S_OK;
    }
    void changed() { watchers_.notify(static_cast<IPhoneNumber*>(this), 2); }
    std::wstring call_, display_, name_;
    VARIANT_BOOL mobile_ = VARIANT_FALSE;
    bool cleaned_ = false;
    ComPtr<IDispatch> tec_, parent_;
    ContentWatchers watchers_;
};

// Watches each number it holds by handing out its own address. That is why numbers are unwatched
// before they leave the list and on final release: one kept alive elsewhere would otherwise notify
// a list that is gone.
class Numbers : public kit::com::ObjectRoot<Numbers>,
                public IPhoneNumberCollection,
                public IContentWatch,
                private ContentWatcher {
public:
    using Interfaces = kit::com::InterfaceList<IPhoneNumberCollection, IContentWatch>;
    NO_DISPATCH
    void final_release() { RemoveAll(); }
    STDMETHODIMP get_Count(long* n) override {
        *n = static_cast<long>(items_.size());
        return S_OK;
    }
    STDMETHODIMP Add(IPhoneNumber* p) override {
        if (!p) return E_POINTER;
        items_.emplace_back(p);
        // A number that does not offer IContentWatch is still accepted; its later changes just do
        // not reach the list.
        if (auto w = items_.back().try_query<IContentWatch>()) w->watch(this);
        changed();
        return S_OK;
    }
    STDMETHODIMP Remove(long i) override {
        if (i < 1 || i > static_cast<long>(items_.size())) return E_INVALIDARG;
        // Must come before the erase, after which this position holds the next number or none.
        if (auto w = items_[i - 1].try_query<IContentWatch>()) w->unwatch(this);
        items_.erase(items_.begin() + (i - 1));
        changed();
        return S_OK;
    }
    STDMETHODIMP RemoveAll() override {
        for (auto& p : items_)
            if (auto w = p.try_query<IContentWatch>()) w->unwatch(this);
        items_.clear();
        changed();
        return S_OK;
    }
    STDMETHODIMP get_Item(long i, IPhoneNumber** v) override {
        if (i < 1 || i > static_cast<long>(items_.size())) return E_INVALIDARG;
        return items_[i - 1].copy_to(v);
    }
    STDMETHODIMP get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP Assign(IPhoneNumberCollection*) override { return E_NOTIMPL; }
    STDMETHODIMP FindEqual(IPhoneNumber*, IPhoneNumber**) override { return E_NOTIMPL; }
    // Searching may change the numbers: each one asked cleans itself first, and its watchers, this
    // list among them, hear of it. A number that cannot be cleaned is passed over, and the first
    // match wins. A caller that only wants a yes or no may pass null.
    STDMETHODIMP FindByNumberToCall(BSTR text, IPhoneNumber** found) override {
        if (found) *found = nullptr;
        for (auto& p : items_) {
            VARIANT_BOOL equal = VARIANT_FALSE;
            if (SUCCEEDED(p->IsEqualNumberToCall(text, &equal)) && equal == VARIANT_TRUE) {
                if (found) p.copy_to(found);
                return S_OK;
            }
        }
        // Finding nothing is also a success code, so callers must compare with S_OK or look at the
        // returned pointer.
        return S_FALSE;
    }
    void STDMETHODCALLTYPE watch(ContentWatcher* w) override { watchers_.add(w); }
    void STDMETHODCALLTYPE unwatch(ContentWatcher* w) override { watchers_.remove(w); }

private:
    // Passes the change value on unaltered but names the list as the source in place of the
    // number.
    void content_changed(IUnknown*, unsigned changes) override {
        watchers_.notify(static_cast<IPhoneNumberCollection*>(this), changes);
    }
    void changed() { watchers_.notify(static_cast<IPhoneNumberCollection*>(this), 2); }
    std::vector<ComPtr<IPhoneNumber>> items_;
    ContentWatchers watchers_;
};

// COM must be initialized on the calling thread before this runs. Multiple use lets one class
// object serve repeated creations.
template <class T>
void register_class(REFCLSID clsid) {
    DWORD cookie = 0;
    CoRegisterClassObject(clsid, kit::com::ClassFactory<T>::get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
}

}  // namespace

void register_stand_in_lists() {
    // Lets each fixture call this without registering the classes again. The flag is a plain bool,
    // so the calls belong on one thread.
    static bool done = false;
    if (done) return;
    done = true;
    register_class<Texts<IEmailsCollection>>(CLSID_EmailsCollection);
    register_class<Texts<ICountryCollection>>(CLSID_CountryCollection);
    register_class<Number>(CLSID_PhoneNumber);
    register_class<Numbers>(CLSID_PhoneNumberCollection);
}

}  // namespace tec::testing
