/*
 * Converts rules between live COM objects and plain records, and copies filter and action lists.
 * RecordsOfRules walks down from rules through filters and actions to contacts and phone numbers,
 * reading values; AddRules rebuilds the same tree, filling each object before adding it to its
 * list. Both leave out parts that cannot be fetched or created and carry on, whereas CopyFilters
 * and CopyActions stop at the first such item. Change flags are attached only after an object has
 * been filled, and that order matters.
 */
#include "emailcomponent/rules/rule_objects.h"

#include "emailcomponent/class_table.h"
#include "emailcomponent/rules/com_items.h"
#include "emailcomponent/rules/rule.h"
#include "emailcomponent/rules/rule_action.h"
#include "emailcomponent/rules/rule_collections.h"
#include "emailcomponent/rules/rule_filter.h"
#include "kit/com/bstr.h"
#include "kit/com/variant.h"

namespace tec::rules {

using kit::com::Bstr;
using kit::com::ComObject;
using kit::com::ComPtr;

namespace {

// A creation call may report success and still leave the pointer null; turning that into
// E_UNEXPECTED lets callers rely on a single FAILED test.
template <class I>
HRESULT made(HRESULT hr, const ComPtr<I>& object) {
    if (FAILED(hr)) return hr;
    return object ? S_OK : E_UNEXPECTED;
}

// The module's own classes that live elsewhere in it, made through their factories.
template <class I>
HRESULT create_from(IClassFactory* factory, ComPtr<I>& object) {
    return made(factory->CreateInstance(nullptr, __uuidof(I), object.put_void()), object);
}

// Reads one text property through a pointer to its getter. The getter's result is ignored, so an
// unreadable property does not stop the record being built around it.
template <class Getter, class Object>
std::wstring text_of(Object* object, Getter getter) {
    Bstr text;
    (object->*getter)(text.put());
    return text.str();
}

// Collects the texts in index order and drops entries that fail to read, so later ones move up: a,
// unreadable, c gives a, c. A null list or a failed count gives an empty vector.
template <class List>
std::vector<std::wstring> texts_of(List* list) {
    std::vector<std::wstring> texts;
    long count = 0;
    if (!list || FAILED(list->get_Count(&count))) return texts;
    for (long i = 1; i <= count; ++i) {
        Bstr text;
        if (SUCCEEDED(list->get_Item(i, text.put()))) texts.push_back(text.str());
    }
    return texts;
}

ContactRecord record_of_contact(IABContact* contact) {
    ContactRecord record;
    record.first_name = text_of(contact, &IABContact::get_FirstName);
    record.full_name = text_of(contact, &IABContact::get_FullName);
    record.tolvo_name = text_of(contact, &IABContact::get_TolvoName);
    ComPtr<IPhoneNumberCollection> numbers;
    if (SUCCEEDED(contact->get_PhoneNumbers(numbers.put())))
        ForEachItem<IPhoneNumber>(numbers.get(), [&](const ComPtr<IPhoneNumber>& held) {
            IPhoneNumber* number = held.get();
            PhoneRecord phone;
            phone.number_to_call = text_of(number, &IPhoneNumber::get_NumberToCall);
            phone.number_to_display = text_of(number, &IPhoneNumber::get_NumberToDisplay);
            phone.name = text_of(number, &IPhoneNumber::get_Name);
            VARIANT_BOOL flag = VARIANT_FALSE;
            phone.is_fax = SUCCEEDED(number->get_IsFax(&flag)) && flag != VARIANT_FALSE;
            // Cleared again so that the fax answer cannot carry over if get_IsMobile reports
            // success without writing a value.
            flag = VARIANT_FALSE;
            phone.is_mobile = SUCCEEDED(number->get_IsMobile(&flag)) && flag != VARIANT_FALSE;
            record.phone_numbers.push_back(std::move(phone));
        });
    ComPtr<IEmailsCollection> emails;
    if (SUCCEEDED(contact->get_Emails(emails.put()))) record.emails = texts_of(emails.get());
    ComPtr<ICountryCollection> countries;
    if (SUCCEEDED(contact->get_Countries(countries.put()))) record.countries = texts_of(countries.get());
    return record;
}

// The pattern's variant type picks what the record holds: a BSTR is stored as text, a contact
// object as a contact record. Other variant types, a null object and an object that is no contact
// leave the record's pattern at its default.
FilterRecord record_of_filter(IRuleFilter* filter) {
    FilterRecord record;
    TFilterType type = Filter_Unknown;
    TFilterMatchType match = FilterMatch_Equal;
    filter->get_Type(&type);
    filter->get_Match(&match);
    record.type = type;
    record.match = match;
    kit::com::Variant pattern;
    if (SUCCEEDED(filter->get_Pattern(pattern.put()))) {
        if (pattern.vt() == VT_BSTR) {
            record.pattern = kit::com::to_wstring(V_BSTR(&pattern.get()));
        } else if (pattern.vt() == VT_DISPATCH && V_DISPATCH(&pattern.get())) {
            if (auto contact = ComPtr<IDispatch>(V_DISPATCH(&pattern.get())).try_query<IABContact>())
                record.pattern = record_of_contact(contact.get());
        }
    }
    return record;
}

// Recipients are turned into contact records by value, so later edits to a contact do not reach a
// record already taken.
ActionRecord record_of_action(IRuleAction* action) {
    ActionRecord record;
    TRuleActionType type = RuleAction_Unknown;
    action->get_Type(&type);
    record.type = type;
    record.subject = text_of(action, &IRuleAction::get_Subject);
    record.body = text_of(action, &IRuleAction::get_Body);
    ComPtr<IDispatch> recipient;
    if (SUCCEEDED(action->get_Recipient(recipient.put())) && recipient)
        if (auto contacts = recipient.try_query<IABContactsCollection>())
            ForEachItem<IABContact>(contacts.get(), [&](const ComPtr<IABContact>& contact) {
                record.recipients.push_back(record_of_contact(contact.get()));
            });
    return record;
}

template <class List>
void add_texts(List* list, const std::vector<std::wstring>& texts) {
    if (!list) return;
    // The temporary Bstr lives until the end of the statement, so its pointer is valid for the
    // duration of Add only.
    for (const auto& text : texts) list->Add(Bstr(text).get());
}

// A contact made from its record, with the main object's holder as its TEC; its phone
// numbers have no parent and no TEC, as stored numbers always had.
HRESULT contact_of_record(const ContactRecord& record, IDispatch* tec, ComPtr<IABContact>& contact) {
    HRESULT hr = create_from(tec::factory_ABContact(), contact);
    if (FAILED(hr)) return hr;
    // Only creation and this put can fail the whole contact. The pointer is reset here so that a
    // caller does not end up holding a half-made contact; the puts that follow are best effort and
    // do not affect the result.
    if (FAILED(hr = contact->put_TEC(tec))) {
        contact = nullptr;
        return hr;
    }
    contact->put_FirstName(Bstr(record.first_name).get());
    contact->put_FullName(Bstr(record.full_name).get());
    contact->put_TolvoName(Bstr(record.tolvo_name).get());
    ComPtr<IPhoneNumberCollection> numbers;
    if (SUCCEEDED(contact->get_PhoneNumbers(numbers.put())) && numbers)
        for (const auto& phone : record.phone_numbers) {
            ComPtr<IPhoneNumber> number;
            // Drops just this number; the contact keeps its other ones.
            if (FAILED(create_from(tec::factory_PhoneNumber(), number))) continue;
            number->put_NumberToCall(Bstr(phone.number_to_call).get());
            number->put_NumberToDisplay(Bstr(phone.number_to_display).get());
            number->put_Name(Bstr(phone.name).get());
            number->put_IsFax(phone.is_fax ? VARIANT_TRUE : VARIANT_FALSE);
            number->put_IsMobile(phone.is_mobile ? VARIANT_TRUE : VARIANT_FALSE);
            numbers->Add(number.get());
        }
    ComPtr<IEmailsCollection> emails;
    if (SUCCEEDED(contact->get_Emails(emails.put()))) add_texts(emails.get(), record.emails);
    ComPtr<ICountryCollection> countries;
    if (SUCCEEDED(contact->get_Countries(countries.put()))) add_texts(countries.get(), record.countries);
    return S_OK;
}

// Builds one filter from its record and appends it. The flag is attached after the puts, because
// each of them calls touched() and filling a new filter would otherwise count as a change to the
// rules.
void add_filter(const FilterRecord& record, IDispatch* tec, const std::shared_ptr<ChangeFlag>& flag,
                IFilterCollection* filters) {
    ComPtr<IRuleFilter> filter;
    if (FAILED(made(ComObject<CRuleFilter>::create(IID_IRuleFilter, filter.put_void()), filter))) return;
    filter->put_Match(static_cast<TFilterMatchType>(record.match));
    filter->put_Type(static_cast<TFilterType>(record.type));
    if (const auto* text = std::get_if<std::wstring>(&record.pattern)) {
        kit::com::Variant pattern{std::wstring_view(*text)};
        filter->put_Pattern(pattern.get());
    } else if (const auto* person = std::get_if<ContactRecord>(&record.pattern)) {
        ComPtr<IABContact> contact;
        // When the contact cannot be made, the filter is still added, without a pattern. A person
        // filter in that state evaluates to E_UNEXPECTED, which counts as not met; leaving the
        // filter out instead would let an all-filters rule match more events than before.
        if (SUCCEEDED(contact_of_record(*person, tec, contact))) {
            kit::com::Variant pattern(static_cast<IDispatch*>(contact.get()));
            filter->put_Pattern(pattern.get());
        }
    }
    // The downcast holds because the object was created as a CRuleFilter above.
    static_cast<CRuleFilter*>(filter.get())->track(flag);
    filters->Add(filter.get());
}

// Follows the same order as add_filter: fill, attach the flag, then add to the list.
void add_action(const ActionRecord& record, IDispatch* tec, const std::shared_ptr<ChangeFlag>& flag,
                IRuleActionCollection* actions) {
    ComPtr<IRuleAction> action;
    if (FAILED(made(ComObject<CRuleAction>::create(IID_IRuleAction, action.put_void()), action))) return;
    action->put_Body(Bstr(record.body).get());
    action->put_Subject(Bstr(record.subject).get());
    action->put_Type(static_cast<TRuleActionType>(record.type));
    // recipients() is null if the action could not make its list at construction; the action is
    // then added with its texts and type but no recipients.
    if (IABContactsCollection* recipients = static_cast<CRuleAction*>(action.get())->recipients())
        for (const auto& person : record.recipients) {
            ComPtr<IABContact> contact;
            if (SUCCEEDED(contact_of_record(person, tec, contact))) recipients->Add(contact.get());
        }
    static_cast<CRuleAction*>(action.get())->track(flag);
    actions->Add(action.get());
}

}  // namespace

HRESULT CreateFilterList(ComPtr<IFilterCollection>& list) {
    return made(ComObject<CFilterCollection>::create(IID_IFilterCollection, list.put_void()), list);
}

HRESULT CreateActionList(ComPtr<IRuleActionCollection>& list) {
    return made(ComObject<CRuleActionCollection>::create(IID_IRuleActionCollection, list.put_void()), list);
}

// Serves CRuleAction twice: for the list made at construction and for the fresh one that Assign
// fills.
HRESULT CreateContactList(ComPtr<IABContactsCollection>& list) {
    return create_from(tec::factory_ABContactsCollection(), list);
}

namespace {

// Appends a new Object for each source item, without clearing destination first. Copies made
// before a failure stay there: with three items of which the third cannot be read, two copies
// remain and the error is returned.
template <class Object, class Item, class List>
HRESULT copy_items(List* source, List* destination) {
    if (!source || !destination) return E_INVALIDARG;
    long count = 0;
    HRESULT hr = source->get_Count(&count);
    if (FAILED(hr)) return hr;
    for (long i = 1; i <= count; ++i) {
        ComPtr<Item> item;
        if (FAILED(hr = source->get_Item(i, item.put()))) return hr;
        // E_ABORT stands for a call that succeeded but delivered no object, here and after the
        // creation below.
        if (!item) return E_ABORT;
        ComPtr<Item> copy;
        if (FAILED(hr = ComObject<Object>::create(__uuidof(Item), copy.put_void()))) return hr;
        if (!copy) return E_ABORT;
        // The cast is valid because copy was created as Object just above. The source item is
        // handed over as an interface only, so it need not be of that class.
        static_cast<Object*>(copy.get())->Assign(item.get());
        destination->Add(copy.get());
    }
    return S_OK;
}

}  // namespace

HRESULT CopyFilters(IFilterCollection* source, IFilterCollection* destination) {
    return copy_items<CRuleFilter, IRuleFilter>(source, destination);
}

HRESULT CopyActions(IRuleActionCollection* source, IRuleActionCollection* destination) {
    return copy_items<CRuleAction, IRuleAction>(source, destination);
}

HRESULT RecordOfRule(IRule* rule, RuleRecord& record) {
    if (!rule) return E_INVALIDARG;
    // Filters and actions are appended below, so a reused record must be emptied first or it would
    // keep the previous rule's entries.
    record = RuleRecord{};
    TTriggerType trigger = Trigger_Unknown;
    TRuleMatchingType matching = RuleMatching_AllFilters;
    // Failed property reads do not fail the function: for a non-null rule the result is S_OK, and
    // the locals' starting values stand in for what a getter did not write.
    rule->get_Trigger(&trigger);
    rule->get_MatchingType(&matching);
    record.trigger = trigger;
    record.matching_type = matching;
    record.name = text_of(rule, &IRule::get_Name);
    ComPtr<IFilterCollection> filters;
    if (SUCCEEDED(rule->get_Filters(filters.put())))
        ForEachItem<IRuleFilter>(filters.get(), [&](const ComPtr<IRuleFilter>& filter) {
            record.filters.push_back(record_of_filter(filter.get()));
        });
    ComPtr<IRuleActionCollection> actions;
    if (SUCCEEDED(rule->get_Actions(actions.put())))
        ForEachItem<IRuleAction>(actions.get(), [&](const ComPtr<IRuleAction>& action) {
            record.actions.push_back(record_of_action(action.get()));
        });
    return S_OK;
}

std::vector<RuleRecord> RecordsOfRules(IRuleCollection* rules) {
    std::vector<RuleRecord> records;
    ForEachItem<IRule>(rules, [&](const ComPtr<IRule>& rule) {
        RuleRecord record;
        if (SUCCEEDED(RecordOfRule(rule.get(), record))) records.push_back(std::move(record));
    });
    return records;
}

// Appends one rule per record and keeps going when a rule cannot be created, so rules may gain
// fewer entries than there are records. The same flag is shared by the rules, filters and actions
// built here.
void AddRules(const std::vector<RuleRecord>& records, IDispatch* tec, const std::shared_ptr<ChangeFlag>& flag,
              IRuleCollection* rules) {
    for (const auto& record : records) {
        ComPtr<IRule> rule;
        if (FAILED(made(ComObject<CRule>::create(IID_IRule, rule.put_void()), rule))) continue;
        rule->put_Name(Bstr(record.name).get());
        rule->put_Trigger(static_cast<TTriggerType>(record.trigger));
        // The stored number is cast without a range check here; a matching type that RuleMatches
        // does not know makes a rule match nothing.
        rule->put_MatchingType(static_cast<TRuleMatchingType>(record.matching_type));
        ComPtr<IFilterCollection> filters;
        ComPtr<IRuleActionCollection> actions;
        rule->get_Filters(filters.put());
        rule->get_Actions(actions.put());
        for (const auto& filter : record.filters) add_filter(filter, tec, flag, filters.get());
        for (const auto& action : record.actions) add_action(action, tec, flag, actions.get());
        // This has to follow the filling, since adding to a tracked filter or action list calls
        // touched() and would mark freshly built rules as changed. The Add on the next line calls
        // touched() on a CRuleCollection too, so a flag that collection already carries is raised
        // by loading into it.
        static_cast<CRule*>(rule.get())->track_all(flag);
        rules->Add(rule.get());
    }
}

}  // namespace tec::rules
