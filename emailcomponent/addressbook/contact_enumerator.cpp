/*
 * Walks a contact collection for COM callers by a zero-based position and reads the list anew on
 * each call, with no snapshot. Contacts added or removed during a walk therefore affect what comes
 * next. Next and Skip move the position, Reset returns it to the start, and Clone passes it to a
 * new enumerator that then moves independently.
 */
#include "emailcomponent/addressbook/contact_enumerator.h"

#include "emailcomponent/addressbook/ab_contacts_collection.h"
#include "kit/com/com_ptr.h"
#include "kit/com/object.h"

namespace tec::addressbook {

namespace {

class ContactEnumerator : public kit::com::ObjectRoot<ContactEnumerator>, public IEnumVARIANT {
public:
    using Interfaces = kit::com::InterfaceList<IEnumVARIANT>;

    ContactEnumerator(CABContactsCollection* collection, size_t position)
        : keep_(static_cast<IABContactsCollection*>(collection)), collection_(collection), position_(position) {}

    STDMETHODIMP Next(ULONG count, VARIANT* out, ULONG* fetched) override {
        // The caller may leave out the fetched count only when asking for at most one item, as
        // S_OK or S_FALSE then tells enough.
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        if (fetched) *fetched = 0;
        ULONG n = 0;
        while (n < count && position_ < collection_->size()) {
            IABContact* contact = collection_->at(position_);
            if (!contact) {
                for (ULONG i = 0; i < n; ++i) VariantClear(&out[i]);
                return E_FAIL;
            }
            VariantClear(&out[n]);
            V_VT(&out[n]) = VT_DISPATCH;
            V_DISPATCH(&out[n]) = contact;
            // The VARIANT owns a reference of its own, which the caller's VariantClear releases.
            contact->AddRef();
            ++n;
            ++position_;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const size_t size = collection_->size();
        // The list may have shrunk below the position, and the unsigned subtraction would then
        // wrap. With 5 contacts at position 3, Skip(4) finds 2 left, stops at 5 and returns
        // S_FALSE.
        const size_t left = position_ < size ? size - position_ : 0;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        position_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumVARIANT** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        kit::com::ComPtr<IUnknown> clone;
        HRESULT hr = make_contact_enumerator(collection_, clone.put(), position_);
        if (FAILED(hr)) return hr;
        return clone->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(out));
    }

private:
    // Holds the reference that keeps the raw pointer below valid.
    kit::com::ComPtr<IABContactsCollection> keep_;
    CABContactsCollection* collection_;
    size_t position_;
};

}  // namespace

HRESULT make_contact_enumerator(CABContactsCollection* collection, IUnknown** out, size_t position) {
    return kit::com::ComObject<ContactEnumerator>::create(IID_IUnknown, reinterpret_cast<void**>(out), collection,
                                                          position);
}

}  // namespace tec::addressbook
