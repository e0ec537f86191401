// CTEC: the action table, the action lists handed out, and the action types of a target.
#include <algorithm>

#include "emailcomponent/actions/action_table.h"
#include "emailcomponent/actions/action_types.h"
#include "emailcomponent/actions/contact_counts.h"
#include "emailcomponent/addressbook/com_text.h"
#include "emailcomponent/addressbook/text_services.h"
#include "emailcomponent/client/client_texts.h"
#include "emailcomponent/core/tec.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/com/safearray.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::guarded;
using tec::actions::ListKind;
using tec::actions::TypeEntry;
using tec::addressbook::read_text;

namespace {

// Wraps a single type so that the members asking for one type share BuildActionList with those
// asking for a contact. The position stays 0, so phone copies are numbered by the running count.
std::vector<TypeEntry> only(TActionType type) { return {TypeEntry{type}}; }

}  // namespace

// Replaces the action table with a newly made one whose captions are translated afresh. A table
// must already be there: this member renews it and does not make the first one.
HRESULT CTEC::BuildActionTable() {
    if (!action_table_) return E_UNEXPECTED;
    // Made aside and put in place whole: a caption's translation may let window messages
    // run, and a list asked for from one of them builds the table meanwhile.
    ComPtr<ITolvoActionCollection> table;
    HRESULT hr = create_bound_object(CLSID_TolvoActionCollection, IID_ITolvoActionCollection, table.put_void());
    if (FAILED(hr)) return hr;
    for (const tec::actions::ActionRow& row : tec::actions::kActionTable) {
        const std::wstring caption =
            row.caption_key ? Translate(row.caption_key, row.caption_fallback) : std::wstring(row.caption_fallback);
        ComPtr<ITolvoAction> action;
        // An action that cannot be made or initialised is left out, and those after it move up by
        // one position.
        if (FAILED(CoCreateInstance(CLSID_TolvoAction, nullptr, CLSCTX_ALL, IID_ITolvoAction, action.put_void())) ||
            !action)
            continue;
        if (FAILED(action->Init(ComPtr<IDispatch>(self_holder_.get()).get(), row.id, row.type, row.graphic,
                                Bstr(caption).get(), Bstr(row.tooltip).get())))
            continue;
        table->Add(action.get());
    }
    // Reached only with the finished table; an early return keeps the old one in use.
    action_table_ = table;
    return S_OK;
}

// Builds the list handed to a client. It renews the table, fills a ListRequest from the options
// and the call state, reads the table into plain entries, lets PlanActionList choose, and makes a
// fresh action object for each planned copy. `out` is null until the last step, so a failure never
// hands over a partly filled list.
HRESULT CTEC::BuildActionList(ListKind kind, const std::vector<TypeEntry>& types, ITolvoActionCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!action_table_) return E_UNEXPECTED;
    HRESULT hr = BuildActionTable();
    if (FAILED(hr)) return hr;
    // This list's table, whatever is built while the client is asked about calls below.
    const ComPtr<ITolvoActionCollection> built = action_table_;

    tec::actions::ListRequest request;
    request.kind = kind;
    request.types = types;
    request.sms = sms_;
    if (kind != ListKind::All) {
        // Stays without a value when there are no options or the read fails. That and an empty
        // text both allow no identifiers, while ListKind::All does not read the options at all.
        std::optional<std::wstring> stored;
        if (options_) {
            Bstr text;
            const HRESULT read = kind == ListKind::DropDown ? options_->get_ButtonsDropDown(text.put())
                                                            : options_->get_ButtonsQuickLaunch(text.put());
            if (SUCCEEDED(read)) stored = text.str();
        }
        request.allowed = tec::actions::AllowedActions(kind, stored);
    }
    // Must come before in_call is read, since that answer decides between Call and Hang Up in the
    // plan.
    client_.UpdateCallState();
    request.in_call = client_.in_call();

    ComPtr<ITolvoActionCollection> list;
    hr = CoCreateInstance(CLSID_TolvoActionCollection, nullptr, CLSCTX_ALL, IID_ITolvoActionCollection,
                          list.put_void());
    if (FAILED(hr)) return hr;
    if (!list) return E_UNEXPECTED;

    long count = 0;
    hr = built->get_Count(&count);
    if (FAILED(hr)) return hr;
    std::vector<ComPtr<ITolvoAction>> table;
    std::vector<tec::actions::TableEntry> entries;
    for (long i = 1; i <= count; ++i) {
        ComPtr<ITolvoAction> action;
        TActionID id = Action_Unknown;
        TActionType type = ActionType_Unknown;
        // An unreadable action still takes a place in both vectors. Otherwise the 1-based order in
        // a planned copy would point at the wrong element of `table`.
        if (FAILED(built->get_Item(i, action.put())) || !action || FAILED(action->get_ID(&id))) {
            table.emplace_back();
            entries.push_back({Action_Unknown, ActionType_Unknown, false});
            continue;
        }
        // The type is read just for actions that can still be listed, and a failure there ends the
        // whole list. A skipped action keeps ActionType_Unknown, which does no harm because
        // PlanActionList skips it by the same test before it looks at the type.
        if (!tec::actions::ActionSkipped(id, request) && FAILED(hr = action->get_ActionType(&type))) return hr;
        table.push_back(action);
        entries.push_back({id, type, true});
    }
    for (const tec::actions::PlannedCopy& copy : tec::actions::PlanActionList(entries, request)) {
        ComPtr<ITolvoAction> made;
        // Each copy is an object of its own, since one action can appear several times: numbers at
        // positions 1 and 3 give two copies with the same Order and PhoneIndex 1 and 3. Assign
        // comes first so that the two values set after it are the ones that stay. A copy that
        // fails is left out.
        if (FAILED(CoCreateInstance(CLSID_TolvoAction, nullptr, CLSCTX_ALL, IID_ITolvoAction, made.put_void())) ||
            !made || FAILED(made->Assign(table[copy.order - 1].get())) || FAILED(made->put_PhoneIndex(copy.phone_index)) ||
            FAILED(made->put_Order(static_cast<long>(copy.order))))
            continue;
        list->Add(made.get());
    }
    *out = list.detach();
    return S_OK;
}

// Gathers the facts about a target and lets ActionTypesOf turn them into types. A collection is
// recognised before a contact, and an object that is neither gives ActionType_Unknown with S_OK;
// only a variant without an object is an error. Facts that cannot be read count as absent, so a
// partly readable contact still gets its types.
HRESULT CTEC::DetermineActionTypes(const VARIANT& target, std::vector<TypeEntry>& types) {
    types.clear();
    if (V_VT(&target) != VT_DISPATCH || !V_DISPATCH(&target)) return E_INVALIDARG;
    IDispatch* object = V_DISPATCH(&target);
    ComPtr<IABContactsCollection> collection;
    if (SUCCEEDED(object->QueryInterface(IID_IABContactsCollection, collection.put_void())) && collection) {
        types = only(T4EMultipleContact);
        return S_OK;
    }
    ComPtr<IABContact> contact;
    if (FAILED(object->QueryInterface(IID_IABContact, contact.put_void())) || !contact) {
        types = only(ActionType_Unknown);
        return S_OK;
    }

    tec::actions::ContactFacts facts;
    const bool attached = client_.client() && client_.attached();
    // Without an attached client the own name stays empty, and every name then counts as different
    // from it.
    if (attached && FAILED(client_.CurrentUserHandle(facts.own_name))) facts.own_name.clear();
    if (SUCCEEDED(read_text(contact.get(), &IABContact::get_TolvoName, facts.name)))
        facts.name = tec::WithoutTolvoScheme(facts.name);
    else
        facts.name.clear();
    if (FAILED(read_text(contact.get(), &IABContact::get_FullName, facts.full_name))) facts.full_name.clear();

    ComPtr<IPhoneNumberCollection> numbers;
    long count = 0;
    if (SUCCEEDED(contact->get_PhoneNumbers(numbers.put())) && numbers && SUCCEEDED(numbers->get_Count(&count))) {
        for (long i = 1; i <= count; ++i) {
            ComPtr<IPhoneNumber> number;
            VARIANT_BOOL mobile = VARIANT_FALSE;
            if (SUCCEEDED(numbers->get_Item(i, number.put())) && number && SUCCEEDED(number->get_IsMobile(&mobile)) &&
                mobile == VARIANT_TRUE) {
                facts.has_mobile = true;
                // One mobile number is enough, so the walk ends here; the walk further down needs
                // all the numbers.
                break;
            }
        }
    }
    ComPtr<IEmailsCollection> emails;
    if (SUCCEEDED(contact->get_Emails(emails.put())) && emails && SUCCEEDED(emails->get_Count(&count))) {
        for (long i = 1; i <= count && !facts.has_email; ++i) {
            Bstr address;
            if (SUCCEEDED(emails->get_Item(i, address.put())) && address.view().find(L'@') != std::wstring_view::npos)
                facts.has_email = true;
        }
    }
    ComPtr<ITolvoUserInfo> info;
    // The client is asked by name, so a contact without one keeps the defaults: no friend, no
    // mobile, no voicemail.
    if (!facts.name.empty() && attached && SUCCEEDED(client_.client()->QueryInterface(IID_ITolvoUserInfo, info.put_void())) &&
        info) {
        Bstr name(facts.name);
        // These start with neutral values because the results of the calls below are not checked.
        TClientRelationship relationship = static_cast<TClientRelationship>(0);
        Bstr mobile;
        VARIANT_BOOL voicemail = VARIANT_FALSE;
        info->get_Relationship(name.get(), &relationship);
        info->get_SmsNumber(name.get(), mobile.put());
        info->get_CanLeaveVoicemail(name.get(), &voicemail);
        facts.friend_of_user = relationship == 3;
        facts.client_mobile = mobile.str();
        facts.voicemail = voicemail == VARIANT_TRUE;
    }
    numbers = nullptr;
    // Cleared because it still holds the count of the e-mail addresses.
    count = 0;
    if (SUCCEEDED(contact->get_PhoneNumbers(numbers.put())) && numbers && SUCCEEDED(numbers->get_Count(&count))) {
        for (long i = 1; i <= count; ++i) {
            ComPtr<IPhoneNumber> number;
            VARIANT_BOOL fax = VARIANT_FALSE;
            const bool known = SUCCEEDED(numbers->get_Item(i, number.put())) && number && SUCCEEDED(number->get_IsFax(&fax));
            // Unreadable numbers are recorded too, as ActionTypesOf takes the place in this vector
            // as the number's position.
            facts.numbers.push_back({known, fax != VARIANT_FALSE});
        }
    }
    std::wstring id;
    long long_id = 0;
    if (FAILED(read_text(contact.get(), &IABContact::get_ID, id))) id.clear();
    if (FAILED(contact->get_longID(&long_id))) long_id = 0;
    // Either identifier will do; a long one of 0 or below does not count.
    facts.has_id = !id.empty() || long_id > 0;

    const bool names_differ = facts.own_name.empty() || !tec::addressbook::locale_equal(facts.name, facts.own_name);
    types = tec::actions::ActionTypesOf(facts, names_differ);
    return S_OK;
}

// ---------------------------------------------------------------------------------------

STDMETHODIMP CTEC::get_TolvoQuickLaunchActions(TActionType ActionType, ITolvoActionCollection** ppActions) {
    if (!ppActions) return E_INVALIDARG;
    // For a phone type this list comes out empty, because PlanActionList makes no phone copies for
    // the quick launch.
    return guarded([&] { return BuildActionList(ListKind::QuickLaunch, only(ActionType), ppActions); });
}

STDMETHODIMP CTEC::get_TolvoDropDownActions(TActionType ActionType, ITolvoActionCollection** ppActions) {
    if (!ppActions) return E_INVALIDARG;
    return guarded([&] { return BuildActionList(ListKind::DropDown, only(ActionType), ppActions); });
}

STDMETHODIMP CTEC::get_TolvoActions(TActionType ActionType, ITolvoActionCollection** ppActions) {
    if (!ppActions) return E_INVALIDARG;
    return guarded([&] { return BuildActionList(ListKind::All, only(ActionType), ppActions); });
}

STDMETHODIMP CTEC::get_DDActionsForContact(VARIANT vDispContact, ITolvoActionCollection** ppActions) {
    if (!ppActions) return E_INVALIDARG;
    *ppActions = nullptr;
    return guarded([&] {
        std::vector<TypeEntry> types;
        HRESULT hr = DetermineActionTypes(vDispContact, types);
        if (FAILED(hr)) return hr;
        // The outcome is told by the pointer and not by the return value: S_FALSE comes back with
        // a list as well as without one, and *ppActions is null when building failed.
        BuildActionList(ListKind::DropDown, types, ppActions);
        return S_FALSE;
    });
}

STDMETHODIMP CTEC::get_ActionsForContact(VARIANT vDispContact, ITolvoActionCollection** ppActions) {
    if (!ppActions) return E_INVALIDARG;
    *ppActions = nullptr;
    return guarded([&] {
        std::vector<TypeEntry> types;
        HRESULT hr = DetermineActionTypes(vDispContact, types);
        if (FAILED(hr)) return hr;
        // Here the return value does tell: S_OK with a list, S_FALSE with a null pointer.
        return SUCCEEDED(BuildActionList(ListKind::All, types, ppActions)) ? S_OK : S_FALSE;
    });
}

// Builds the drop-down list for several contacts and then takes out what too few of them can use.
// The counting comes first, so an unreadable collection ends the call before a list is built. The
// list stays in a local pointer until it is trimmed.
STDMETHODIMP CTEC::get_DDContactCollActions(IABContactsCollection* pABContacts, ITolvoActionCollection** ppActions) {
    if (!pABContacts || !ppActions) return E_INVALIDARG;
    *ppActions = nullptr;
    return guarded([&] {
        long named = 0, callable = 0;
        // Not strict: a contact whose name cannot be read may still count as callable through its
        // numbers.
        HRESULT hr = tec::actions::CountNamedAndCallable(pABContacts, false, named, callable);
        if (FAILED(hr)) return hr;
        ComPtr<ITolvoActionCollection> list;
        hr = BuildActionList(ListKind::DropDown, only(T4EMultipleContact), list.put());
        if (FAILED(hr)) return hr;
        if (!list) return E_UNEXPECTED;
        long items = 0;
        hr = list->get_Count(&items);
        if (FAILED(hr)) return hr;
        // The index moves on only when nothing was removed, because the next item slides into the
        // freed place: with item 2 of 3 gone, the former third is now at 2. A failed removal moves
        // on too, so the loop ends.
        for (long i = 1; i <= items;) {
            ComPtr<ITolvoAction> action;
            TActionID id = Action_Unknown;
            const bool read = SUCCEEDED(list->get_Item(i, action.put())) && action && SUCCEEDED(action->get_ID(&id));
            // One named contact and one with just a phone number give named 1 and callable 2: the
            // conference stays, multichat and message go. An action that cannot be read is kept.
            const bool drop = read && ((id == Action_ConferenceCall && callable < 2) ||
                                       ((id == Action_Multichat || id == Action_SendMessage) && named < 2));
            if (drop && SUCCEEDED(list->Remove(i))) {
                --items;
                continue;
            }
            ++i;
        }
        *ppActions = list.detach();
        return S_OK;
    });
}

STDMETHODIMP CTEC::TDetermineActionTypes(VARIANT vtDispContact, SAFEARRAY** ppSA) {
    if (!ppSA) return E_POINTER;
    // The caller must pass a null array pointer, so an array it still holds is not overwritten and
    // lost.
    if (*ppSA) return E_INVALIDARG;
    return guarded([&] {
        std::vector<TypeEntry> types;
        HRESULT hr = DetermineActionTypes(vtDispContact, types);
        if (FAILED(hr)) return hr;
        std::vector<long> values;
        // The positions of phone numbers are dropped but repeats stay: two ordinary numbers give
        // T4ETolvoOut twice.
        for (const TypeEntry& t : types) values.push_back(t.type);
        kit::com::SafeArray array = kit::com::SafeArray::from_longs(values);
        if (!array) return E_OUTOFMEMORY;
        *ppSA = array.detach();
        return S_OK;
    });
}
