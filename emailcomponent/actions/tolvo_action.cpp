/*
 * Stores a set of action fields and answers three questions from them: what caption to show,
 * whether the action is enabled, and how to run it. Init or Assign normally fills the fields, and
 * put_TEC must have stored a usable holder before execution, the enabled state for one contact, or
 * the email-based caption can work, since these fetch the main object from the holder on every
 * call. The action id picks the branch almost everywhere, while phone_index_ selects one phone
 * number, counted from 1. Text leaves as newly allocated BSTRs, and the results of collaborating
 * objects travel back as HRESULTs.
 */
#include "emailcomponent/actions/tolvo_action.h"

#include <vector>

#include "emailcomponent/actions/action_texts.h"
#include "emailcomponent/actions/contact_counts.h"
#include "emailcomponent/addressbook/com_text.h"
#include "emailcomponent/addressbook/holder_property.h"
#include "emailcomponent/class_table.h"
#include "emailcomponent/client/client_texts.h"
#include "emailcomponent/core/holder.h"
#include "kit/com/factory.h"
#include "kit/com/guard.h"
#include "kit/com/safearray.h"
#include "kit/com/variant.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::guarded;
using tec::addressbook::read_text;

namespace {

// Shared by the plain-value getters. A null out pointer gives E_POINTER, whereas get_PhoneIndex
// does its own check and answers E_INVALIDARG.
template <class T>
HRESULT get_value(const T& field, T* out) {
    if (!out) return E_POINTER;
    *out = field;
    return S_OK;
}

// A copy of the text (null stays null) into an [out] BSTR.
HRESULT get_text(const Bstr& field, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!field) return S_OK;
    *out = SysAllocStringLen(field.get(), field.length());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Replaces the field with its own copy of value, so the caller keeps ownership of what it passed.
// Null clears the field, which get_text later reports as null again, distinct from an empty
// string.
HRESULT put_text(Bstr& field, BSTR value) {
    // The same pointer means the field's own buffer, or null on both sides, so there is nothing to
    // copy.
    if (value == field.get()) return S_OK;
    if (!value) {
        field.reset();
        return S_OK;
    }
    // The length comes from the BSTR prefix, so embedded null characters survive. The copy is made
    // before the field is touched, so running out of memory leaves the old text in place.
    BSTR copy = SysAllocStringLen(value, SysStringLen(value));
    if (!copy) return E_OUTOFMEMORY;
    field = Bstr::adopt(copy);
    return S_OK;
}

// The values of a one-dimensional array of VT_I4.
std::vector<long> longs_of(SAFEARRAY* array) {
    std::vector<long> out;
    LONG low = 0, high = -1;
    // The initial bounds 0 and -1 describe an empty range. A null array, one with several
    // dimensions or one whose bounds can't be read yields an empty vector, which callers can't
    // tell from an array without elements.
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &low)) ||
        FAILED(SafeArrayGetUBound(array, 1, &high)))
        return out;
    // Both bounds are inclusive and the lower one need not be 0: bounds 1 and 3 read three
    // elements. An element that can't be read is skipped, so positions in the result may not match
    // the array's indexes.
    for (LONG i = low; i <= high; ++i) {
        long value = 0;
        if (SUCCEEDED(SafeArrayGetElement(array, &i, &value))) out.push_back(value);
    }
    return out;
}

// Empty text becomes an allocated BSTR of length zero, not null, so a null result can only mean
// that the allocation failed. The out pointer is not checked here; callers must have done so.
HRESULT hand_out_text(const std::wstring& text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

STDMETHODIMP CTolvoAction::get_ActionType(TActionType* pVal) { return get_value(type_, pVal); }
STDMETHODIMP CTolvoAction::put_ActionType(TActionType newVal) {
    type_ = newVal;
    return S_OK;
}
STDMETHODIMP CTolvoAction::get_ID(TActionID* pVal) { return get_value(id_, pVal); }
STDMETHODIMP CTolvoAction::put_ID(TActionID newVal) {
    id_ = newVal;
    return S_OK;
}
STDMETHODIMP CTolvoAction::get_Caption(BSTR* pVal) { return get_text(caption_, pVal); }
STDMETHODIMP CTolvoAction::put_Caption(BSTR newVal) { return put_text(caption_, newVal); }
STDMETHODIMP CTolvoAction::get_GraphicID(TGraphicID* pVal) { return get_value(graphic_, pVal); }
STDMETHODIMP CTolvoAction::put_GraphicID(TGraphicID newVal) {
    graphic_ = newVal;
    return S_OK;
}
STDMETHODIMP CTolvoAction::get_Tooltip(BSTR* pVal) { return get_text(tooltip_, pVal); }
STDMETHODIMP CTolvoAction::put_Tooltip(BSTR newVal) { return put_text(tooltip_, newVal); }
STDMETHODIMP CTolvoAction::get_Order(long* pVal) { return get_value(order_, pVal); }
STDMETHODIMP CTolvoAction::put_Order(long newVal) {
    order_ = newVal;
    return S_OK;
}
STDMETHODIMP CTolvoAction::get_PhoneIndex(long* pVal) {
    if (!pVal) return E_INVALIDARG;
    *pVal = phone_index_;
    return S_OK;
}
STDMETHODIMP CTolvoAction::put_PhoneIndex(long newVal) {
    phone_index_ = newVal;
    return S_OK;
}
STDMETHODIMP CTolvoAction::get_TEC(IDispatch** pVal) { return tec::addressbook::get_holder_property(tec_holder_, pVal); }
STDMETHODIMP CTolvoAction::put_TEC(IDispatch* newVal) {
    return guarded([&] {
        // Any success code is folded into S_OK, so callers see either a failure or exactly S_OK.
        HRESULT hr = tec::addressbook::put_holder_property(tec_holder_, newVal);
        return FAILED(hr) ? hr : S_OK;
    });
}

// The holder is stored first, so if it is refused the other fields keep their values. order_ and
// phone_index_ are not parameters and stay as they were; set them separately where they matter.
STDMETHODIMP CTolvoAction::Init(IDispatch* pTEC, TActionID nID, TActionType nType, TGraphicID nGID,
                                BSTR strCaption, BSTR strToolTip) {
    HRESULT hr = put_TEC(pTEC);
    if (FAILED(hr)) return hr;
    id_ = nID;
    type_ = nType;
    graphic_ = nGID;
    hr = put_Caption(strCaption);
    if (FAILED(hr)) return hr;
    return put_Tooltip(strToolTip);
}

// Copies all fields through the other object's public interface, so the source may be any
// implementation of ITolvoAction. Everything is read into locals first, so a getter that fails
// halfway leaves this object's fields unchanged.
STDMETHODIMP CTolvoAction::Assign(ITolvoAction* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] {
        TActionType type;
        TActionID id;
        TGraphicID graphic;
        long order;
        long phone_index;
        Bstr caption;
        Bstr tooltip;
        ComPtr<IDispatch> holder;
        HRESULT hr;
        if (FAILED(hr = pVal->get_ActionType(&type)) || FAILED(hr = pVal->get_ID(&id)) ||
            FAILED(hr = pVal->get_GraphicID(&graphic)) || FAILED(hr = pVal->get_Order(&order)) ||
            FAILED(hr = pVal->get_PhoneIndex(&phone_index)) || FAILED(hr = pVal->get_Caption(caption.put())) ||
            FAILED(hr = pVal->get_Tooltip(tooltip.put())) || FAILED(hr = pVal->get_TEC(holder.put())))
            return hr;
        // Of the steps that write to this object only this one can fail, so it comes before the
        // plain assignments and moves below.
        hr = put_TEC(holder.get());
        if (FAILED(hr)) return hr;
        type_ = type;
        id_ = id;
        graphic_ = graphic;
        order_ = order;
        phone_index_ = phone_index;
        caption_ = std::move(caption);
        tooltip_ = std::move(tooltip);
        return S_OK;
    });
}

STDMETHODIMP CTolvoAction::ExecuteTolvoAction(VARIANT InputParameter, VARIANT ExtraData) {
    return guarded([&] {
        ComPtr<ITEC> tec = tec::held_tec(tec_holder_.get());
        if (!tec) return E_FAIL;
        // With a phone index set, these two actions send it in place of ExtraData, which is then
        // ignored. For example, with phone_index_ 2 the main object receives 2 as the last
        // argument; with the default -1 the caller's ExtraData goes through.
        if ((id_ == Action_TolvoOut || id_ == Action_SendFax) && phone_index_ > 0) {
            kit::com::Variant index(phone_index_);
            return tec->TExecuteTolvoAction(type_, id_, InputParameter, index.get());
        }
        return tec->TExecuteTolvoAction(type_, id_, InputParameter, ExtraData);
    });
}

// ---------------------------------------------------------------------------------------
// Captions

STDMETHODIMP CTolvoAction::CaptionForContact(IDispatch* pABContact, BSTR* pstrCaption) {
    // The result is set to null before any work, so a failure before a text is handed out leaves
    // null rather than an uninitialised pointer.
    if (!pABContact || !pstrCaption) return E_INVALIDARG;
    *pstrCaption = nullptr;
    return guarded([&] {
        ComPtr<IABContact> contact;
        if (FAILED(pABContact->QueryInterface(IID_IABContact, contact.put_void())) || !contact) return E_NOINTERFACE;
        switch (id_) {
            case Action_TolvoOut:
            case Action_SendFax:
                return phone_caption(contact.get(), pstrCaption);
            case Action_CreateNewContact:
            case Action_AddEmailToContact:
            case Action_OpenContact:
                return outlook_contact_caption(contact.get(), pstrCaption);
            default:
                return contact_caption(contact.get(), pstrCaption);
        }
    });
}

// Builds the caption for the number at phone_index_. S_FALSE marks a placeholder text instead of a
// real caption, and the caller still receives a string it must free.
HRESULT CTolvoAction::phone_caption(IABContact* contact, BSTR* out) {
    ComPtr<IPhoneNumberCollection> numbers;
    HRESULT hr = contact->get_PhoneNumbers(numbers.put());
    if (FAILED(hr)) return hr;
    if (!numbers) return E_FAIL;
    long count = 0;
    hr = numbers->get_Count(&count);
    if (FAILED(hr)) return hr;
    if (count == 0) {
        hr = hand_out_text(L"", out);
        return FAILED(hr) ? hr : S_FALSE;
    }
    // The index counts from 1, so an index equal to count is the last valid one. With 2 numbers,
    // index 2 is looked up and index 3 gives the placeholder.
    if (phone_index_ > count) {
        hr = hand_out_text(L"<range index exceeded>", out);
        return FAILED(hr) ? hr : S_FALSE;
    }
    ComPtr<IPhoneNumber> number;
    hr = numbers->get_Item(phone_index_, number.put());
    if (FAILED(hr)) return hr;
    if (!number) return E_FAIL;
    std::wstring name, to_call, to_display;
    if (FAILED(hr = read_text(number.get(), &IPhoneNumber::get_Name, name)) ||
        FAILED(hr = read_text(number.get(), &IPhoneNumber::get_NumberToCall, to_call)) ||
        FAILED(hr = read_text(number.get(), &IPhoneNumber::get_NumberToDisplay, to_display)))
        return hr;
    return hand_out_text(tec::actions::PhoneCaption(name, caption_.view(), to_display, to_call), out);
}

// Combines the stored caption, the toolbar host name and the contact's first email address.
// Missing options or a contact without addresses just leave that part empty, but an empty stored
// caption is an error.
HRESULT CTolvoAction::outlook_contact_caption(IABContact* contact, BSTR* out) {
    ComPtr<ITEC> tec = tec::held_tec(tec_holder_.get());
    if (!tec) return E_FAIL;
    ComPtr<IOptions> options;
    HRESULT hr = tec->get_Options(options.put());
    if (FAILED(hr)) return hr;
    std::wstring host;
    if (options && FAILED(hr = read_text(options.get(), &IOptions::get_ToolbarHostName, host))) return hr;
    if (caption_.length() == 0) return E_FAIL;
    ComPtr<IEmailsCollection> emails;
    hr = contact->get_Emails(emails.put());
    if (FAILED(hr)) return hr;
    std::wstring first;
    if (emails) {
        long count = 0;
        hr = emails->get_Count(&count);
        if (FAILED(hr)) return hr;
        if (count > 0) {
            Bstr address;
            // Items are numbered from 1, so this is the first address.
            hr = emails->get_Item(1, address.put());
            if (FAILED(hr)) return hr;
            first = address.str();
        }
    }
    return hand_out_text(tec::actions::OutlookContactCaption(caption_.view(), host, first), out);
}

HRESULT CTolvoAction::contact_caption(IABContact* contact, BSTR* out) {
    std::wstring name;
    HRESULT hr = read_text(contact, &IABContact::get_FullName, name);
    if (FAILED(hr)) return hr;
    // A contact without a full name is shown by its Tolvo name with the scheme removed. If that is
    // empty too, the empty name is passed on to ContactCaption.
    if (name.empty()) {
        hr = read_text(contact, &IABContact::get_TolvoName, name);
        if (FAILED(hr)) return hr;
        name = tec::WithoutTolvoScheme(name);
    }
    return hand_out_text(tec::actions::ContactCaption(caption_.view(), name), out);
}

// ---------------------------------------------------------------------------------------
// Enabled states

STDMETHODIMP CTolvoAction::IsEnabledForContact(IDispatch* pABContact, VARIANT_BOOL* pvtfEnabled) {
    if (!pvtfEnabled) return E_INVALIDARG;
    *pvtfEnabled = VARIANT_FALSE;
    return guarded([&] {
        bool enabled = false;
        // Every failure, including a null or foreign contact and a missing main object, is
        // reported as S_FALSE with the result left at VARIANT_FALSE. IsEnabledForCollection
        // returns its errors instead.
        if (FAILED(enabled_for_contact(pABContact, enabled))) return S_FALSE;
        *pvtfEnabled = enabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// Decides in steps: two ids are always enabled, then the main object's list of action types for
// this contact is searched for type_, and finally Action_StartCall gets a second chance through
// the phone numbers. A valid contact and a reachable main object are required even for the two ids
// that need no lookup. The enabled flag is only ever set to true, so the caller must initialise it
// to false.
HRESULT CTolvoAction::enabled_for_contact(IDispatch* object, bool& enabled) {
    ComPtr<IABContact> contact;
    if (!object || FAILED(object->QueryInterface(IID_IABContact, contact.put_void())) || !contact) return E_FAIL;
    ComPtr<ITEC> tec = tec::held_tec(tec_holder_.get());
    if (!tec) return E_FAIL;
    if (id_ == Action_Hangup || id_ == Action_Default) {
        enabled = true;
        return S_OK;
    }
    kit::com::Variant target(static_cast<IDispatch*>(contact.get()));
    SAFEARRAY* raw = nullptr;
    HRESULT hr = tec->TDetermineActionTypes(target.get(), &raw);
    if (FAILED(hr)) return hr;
    // Handing the raw array to an owner here covers the returns below, none of which destroys it
    // explicitly.
    kit::com::SafeArray types = kit::com::SafeArray::adopt(raw);
    for (long type : longs_of(types.get()))
        if (type == type_) {
            enabled = true;
            return S_OK;
        }
    if (id_ != Action_StartCall) return S_OK;
    ComPtr<IPhoneNumberCollection> numbers;
    hr = contact->get_PhoneNumbers(numbers.put());
    if (FAILED(hr)) return hr;
    if (!numbers) return S_OK;
    long count = 0;
    hr = numbers->get_Count(&count);
    if (FAILED(hr)) return hr;
    for (long i = 1; i <= count; ++i) {
        ComPtr<IPhoneNumber> number;
        VARIANT_BOOL fax = VARIANT_FALSE;
        // One number that is not a fax is enough. Numbers that can't be fetched or whose fax flag
        // can't be read are skipped, not treated as errors: with a fax first and an ordinary
        // number second, the loop stops at i = 2 with enabled set.
        if (SUCCEEDED(numbers->get_Item(i, number.put())) && number && SUCCEEDED(number->get_IsFax(&fax)) &&
            fax != VARIANT_TRUE) {
            enabled = true;
            break;
        }
    }
    return S_OK;
}

STDMETHODIMP CTolvoAction::IsEnabledForCollection(IDispatch* pColl, VARIANT_BOOL* pvtfEnabled) {
    if (!pvtfEnabled || !pColl) return E_INVALIDARG;
    *pvtfEnabled = VARIANT_FALSE;
    return guarded([&] {
        ComPtr<IABContactsCollection> contacts;
        if (FAILED(pColl->QueryInterface(IID_IABContactsCollection, contacts.put_void())) || !contacts)
            return E_NOINTERFACE;
        long named = 0, callable = 0;
        // Counting comes before the switch, so a failure here is returned for every id, even
        // Action_Hangup, which doesn't use the counts.
        HRESULT hr = tec::actions::CountNamedAndCallable(contacts.get(), true, named, callable);
        if (FAILED(hr)) return hr;
        bool enabled = false;
        // Group actions need at least two suitable contacts, while a message needs one. With named
        // 1 and callable 1, Action_SendMessage is enabled but Action_StartChat and
        // Action_StartCall are not. Ids not listed stay disabled.
        switch (id_) {
            case Action_StartCall:
            case Action_ConferenceCall: enabled = callable >= 2; break;
            case Action_StartChat:
            case Action_Multichat: enabled = named >= 2; break;
            case Action_SendMessage: enabled = named >= 1; break;
            case Action_Hangup: enabled = true; break;
            default: break;
        }
        *pvtfEnabled = enabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

TEC_CLASS_FACTORY(TolvoAction, kit::com::ClassFactory<CTolvoAction, true>)
