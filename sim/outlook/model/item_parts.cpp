/*
 * Serves the collections and elements that hang off an item, such as recipients, attachments, user
 * properties and links, with one class whose kind decides what it answers. Parts share the item's
 * record and own no data of their own, so changes go straight into it. A collection makes element
 * parts by position, and each element holds its collection as owner. Positions shift when elements
 * are removed, so check() has to run before member() to bring index_ up to date.
 */
#include "sim/outlook/model/item_parts.h"

#include <cstdio>
#include <memory>

#include "OutlookSim.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/item.h"
#include "sim/outlook/model/value_variant.h"

namespace sim::outlook {
namespace {

// The three address kinds share one interface because they differ only in which contact of the
// record they read.
const IID& shape_of(PartKind kind) {
    switch (kind) {
        case PartKind::Recipients: return DIID_Recipients;
        case PartKind::Recipient: return DIID_Recipient;
        case PartKind::AddressEntry:
        case PartKind::SenderEntry:
        case PartKind::ListMember: return DIID_AddressEntry;
        case PartKind::Attachments: return DIID_Attachments;
        case PartKind::Attachment: return DIID_Attachment;
        case PartKind::UserProperties: return DIID_UserProperties;
        case PartKind::UserProperty: return DIID_UserProperty;
        case PartKind::Links: return DIID_Links;
        case PartKind::Link: return DIID_Link;
        case PartKind::RecurrencePattern: return DIID_RecurrencePattern;
    }
    return DIID_Recipients;
}

// Must agree with vartype_of_user_type, since one decides how a property's first value is stored
// and the other how later values are converted. Type 3, for example, is a number here and VT_I4
// there.
Value::Kind kind_of_user_type(long type) {
    switch (type) {
        case 3: return Value::Kind::Number;
        case 5: return Value::Kind::Date;
        case 6: return Value::Kind::Flag;
        default: return Value::Kind::Text;
    }
}

VARTYPE vartype_of_user_type(long type) {
    switch (type) {
        case 3: return VT_I4;
        case 5: return VT_DATE;
        case 6: return VT_BOOL;
        default: return VT_BSTR;
    }
}

// The ID depends on the address alone. Upper-casing it first gives "A@x" and "a@X" the same ID.
std::wstring entry_id_of_address(const std::wstring& address) {
    return L"00000000812B1FA4BEA310199D6E00DD010F5402" + hash_hex(upper(address));
}

}  // namespace

// The element at index has to exist already, because its name is read here. The body uses the
// member record_, as the parameter has been moved from.
CItemPart::CItemPart(CApplication& app, ComPtr<IDispatch> owner, std::shared_ptr<ItemRecord> record, PartKind kind,
                     size_t index)
    : ModelObject(&app, shape_of(kind), nullptr), owner_(std::move(owner)), record_(std::move(record)), kind_(kind), index_(index) {
    // Remembers what check() later searches for: the address, file name, property name or linked
    // entry ID. The other kinds are not searched for and keep an empty name.
    switch (kind_) {
        case PartKind::Recipient:
        case PartKind::AddressEntry: name_ = record_->recipients[index_].address; break;
        case PartKind::Attachment: name_ = record_->attachments[index_].file_name; break;
        case PartKind::UserProperty: name_ = record_->user_properties[index_].name; break;
        case PartKind::Link: name_ = record_->links[index_]; break;
        default: break;
    }
}

// Wraps a contact in a private record with a single recipient, so the ordinary Recipient code
// works without an item. The part holds the only lasting reference to that record, and the session
// stands in as owner.
ComPtr<IDispatch> CItemPart::standalone_recipient(CApplication& app, const Contact& contact) {
    auto record = std::make_shared<ItemRecord>();
    Recipient r;
    static_cast<Contact&>(r) = contact;
    record->recipients.push_back(r);
    auto part = make_object<CItemPart>(app, app.session(), record, PartKind::Recipient, 0);
    return ComPtr<IDispatch>(part->dispatch());
}

long CItemPart::class_number() const {
    switch (kind_) {
        case PartKind::Recipients: return 17;
        case PartKind::Recipient: return 4;
        case PartKind::Attachments: return 18;
        case PartKind::Attachment: return 5;
        case PartKind::UserProperties: return 38;
        case PartKind::UserProperty: return 39;
        case PartKind::Links: return 76;
        case PartKind::Link: return 75;
        case PartKind::RecurrencePattern: return 28;
        // Covers the three address kinds.
        default: return 8;
    }
}

// Finds the element again by what it was made from, so removing others does not move it.
HRESULT CItemPart::check(const std::wstring&) {
    // Tries the old position first, then takes the first match. With attachments a, b and c, the
    // part for c holds index 2. Once a is removed just two remain, so the search finds c at 1.
    // Among equal names a part keeps its position while the name there still matches.
    auto relocate = [this](size_t count, auto name_at) {
        if (index_ < count && name_at(index_) == name_) return S_OK;
        for (size_t i = 0; i < count; ++i)
            if (name_at(i) == name_) {
                index_ = i;
                return S_OK;
            }
        return kObjectGone;
    };
    switch (kind_) {
        case PartKind::Recipient:
        case PartKind::AddressEntry:
            return relocate(record_->recipients.size(), [this](size_t i) { return record_->recipients[i].address; });
        case PartKind::Attachment:
            return relocate(record_->attachments.size(), [this](size_t i) { return record_->attachments[i].file_name; });
        case PartKind::UserProperty:
            return relocate(record_->user_properties.size(), [this](size_t i) { return record_->user_properties[i].name; });
        case PartKind::Link: return relocate(record_->links.size(), [this](size_t i) { return record_->links[i]; });
        default: return S_OK;
    }
}

// The new part holds this one as its owner, so a chain of references keeps the collection and the
// item alive as long as an element is in use.
ComPtr<IDispatch> CItemPart::part(PartKind kind, size_t index) {
    auto p = make_object<CItemPart>(app(), ComPtr<IDispatch>(dispatch()), record_, kind, index);
    return ComPtr<IDispatch>(p->dispatch());
}

// Points into the record, so the result must not be kept across a change to its recipients or
// members. Kinds that are not a contact give null.
const Contact* CItemPart::contact() const {
    switch (kind_) {
        case PartKind::Recipient:
        case PartKind::AddressEntry: return &record_->recipients[index_];
        case PartKind::SenderEntry: return &record_->sender;
        case PartKind::ListMember: return &record_->members[index_];
        default: return nullptr;
    }
}

HRESULT CItemPart::collection(DispatchCall& call, Variant& result, size_t count, PartKind item_kind) {
    std::vector<ComPtr<IDispatch>> items;
    // Parts for all elements are made before the call is looked at, so the list matches the record
    // as it is at this moment.
    for (size_t i = 0; i < count; ++i) items.push_back(part(item_kind, i));
    bool handled = false;
    HRESULT hr = collection_member(call, result, items, handled, [&](IDispatch* d) {
        return read_text(d, L"Name").value_or(L"");
    });
    if (!handled) return DISP_E_MEMBERNOTFOUND;
    // Reached just for calls the shared collection code handled; its not-found result gets a
    // readable text here.
    return hr == kNotFound ? fail(kNotFound, L"Nothing of that name") : hr;
}

HRESULT CItemPart::member(DispatchCall& call, Variant& result) {
    ItemRecord& r = *record_;
    switch (kind_) {
        case PartKind::Recipients: {
            if (call.is(L"Add")) {
                auto name = call.text(0);
                if (!name || name->empty()) return fail(E_INVALIDARG, L"A recipient needs a name");
                Recipient added;
                added.name = *name;
                added.address = *name;
                // The recipient must be in the list before its part is made, because the
                // constructor reads the address from there.
                r.recipients.push_back(added);
                result = object_variant(part(PartKind::Recipient, r.recipients.size() - 1).get());
                return S_OK;
            }
            if (call.is(L"Remove")) {
                auto n = call.number(0);
                // Positions count from 1, so the valid range is 1 to the size, and an empty list
                // refuses every number. The test for less than 1 comes before the cast, which
                // would turn a negative number into a large one.
                if (!n || *n < 1 || static_cast<size_t>(*n) > r.recipients.size()) return fail(DISP_E_BADINDEX, L"Index out of range");
                r.recipients.erase(r.recipients.begin() + (*n - 1));
                return S_OK;
            }
            if (call.is(L"ResolveAll")) {
                // No lookup takes place, so every recipient counts as resolved.
                result = Variant(true);
                return S_OK;
            }
            return collection(call, result, r.recipients.size(), PartKind::Recipient);
        }
        case PartKind::Recipient: {
            // Relies on check() having moved index_ to where this recipient now stands.
            Recipient& rec = r.recipients[index_];
            if (call.is(L"AddressEntry")) {
                result = object_variant(part(PartKind::AddressEntry, index_).get());
            } else if (call.is(L"Type")) {
                // A value that is not a number leaves the type as it was and still succeeds.
                if (call.is_put()) rec.type = call.value_number().value_or(rec.type);
                else result = Variant(rec.type);
            } else if (call.is(L"Resolved") || call.is(L"Resolve")) {
                result = Variant(true);
            } else if (call.is(L"Name")) {
                result = Variant(std::wstring_view(rec.name));
            } else if (call.is(L"Address")) {
                result = Variant(std::wstring_view(rec.address));
            } else if (call.is(L"EntryID")) {
                result = Variant(std::wstring_view(entry_id_of_address(rec.address)));
            } else {
                return DISP_E_MEMBERNOTFOUND;
            }
            return S_OK;
        }
        case PartKind::AddressEntry:
        case PartKind::SenderEntry:
        case PartKind::ListMember: {
            // Not null here, as contact() has an answer for each of these three kinds.
            const Contact& c = *contact();
            if (call.is(L"Name")) result = Variant(std::wstring_view(c.name));
            else if (call.is(L"Address")) result = Variant(std::wstring_view(c.address));
            else if (call.is(L"Type")) result = Variant(std::wstring_view(c.address_type));
            else if (call.is(L"ID")) result = Variant(std::wstring_view(entry_id_of_address(c.address)));
            else return DISP_E_MEMBERNOTFOUND;
            return S_OK;
        }
        case PartKind::Attachments: {
            if (call.is(L"Add")) {
                auto source = call.text(0);
                if (!source) return fail(E_INVALIDARG, L"An attachment needs a file");
                // The pointer closes the file on every way out and does nothing when the open
                // failed.
                std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(source->c_str(), L"rb"), fclose);
                if (!file) return fail(STG_E_FILENOTFOUND, L"Cannot read " + *source);
                // The whole file is copied into the record, so later changes to it on disk do not
                // affect the attachment.
                Attachment a;
                char buffer[4096];
                size_t n;
                while ((n = fread(buffer, 1, sizeof buffer, file.get())) > 0) a.content.append(buffer, n);
                const size_t slash = source->find_last_of(L"\\/");
                // The fourth argument, if given, names the attachment. Otherwise the part after
                // the last slash does, so "C:\tmp\a.txt" gives "a.txt", and a path without a slash
                // is used whole.
                a.file_name = call.text(3).value_or(slash == std::wstring::npos ? *source : source->substr(slash + 1));
                r.attachments.push_back(std::move(a));
                result = object_variant(part(PartKind::Attachment, r.attachments.size() - 1).get());
                return S_OK;
            }
            if (call.is(L"Remove")) {
                auto n = call.number(0);
                if (!n || *n < 1 || static_cast<size_t>(*n) > r.attachments.size()) return fail(DISP_E_BADINDEX, L"Index out of range");
                r.attachments.erase(r.attachments.begin() + (*n - 1));
                return S_OK;
            }
            return collection(call, result, r.attachments.size(), PartKind::Attachment);
        }
        case PartKind::Attachment: {
            Attachment& a = r.attachments[index_];
            if (call.is(L"FileName") || call.is(L"DisplayName")) {
                result = Variant(std::wstring_view(a.file_name));
            } else if (call.is(L"Index")) {
                // Follows the current position, so the number drops when an earlier attachment is
                // removed.
                result = Variant(static_cast<long>(index_ + 1));
            } else if (call.is(L"Type")) {
                result = Variant(1L);
            } else if (call.is(L"Size")) {
                result = Variant(static_cast<long>(a.content.size()));
            } else if (call.is(L"SaveAsFile")) {
                auto path = call.text(0);
                if (!path) return DISP_E_PARAMNOTOPTIONAL;
                // An existing file is overwritten. A short write counts as failure, while an
                // attachment without content writes nothing and leaves an empty file.
                std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path->c_str(), L"wb"), fclose);
                if (!file || fwrite(a.content.data(), 1, a.content.size(), file.get()) != a.content.size())
                    return fail(STG_E_CANTSAVE, L"Cannot write " + *path);
            } else if (call.is(L"Delete")) {
                // The reference a must not be used after this. Later calls on this part report it
                // gone unless another attachment has the same file name.
                r.attachments.erase(r.attachments.begin() + static_cast<long>(index_));
            } else {
                return DISP_E_MEMBERNOTFOUND;
            }
            return S_OK;
        }
        case PartKind::UserProperties: {
            // Names match without regard to case and the first match wins. The result is signed so
            // that -1 can mean not found.
            auto find = [&r](const std::wstring& name) -> long {
                for (size_t i = 0; i < r.user_properties.size(); ++i)
                    if (equal_no_case(r.user_properties[i].name, name)) return static_cast<long>(i);
                return -1;
            };
            if (call.is(L"Add")) {
                auto name = call.text(0);
                auto type = call.number(1);
                if (!name || name->empty() || !type) return fail(E_INVALIDARG, L"A user property needs a name and a type");
                // Adding a name that is already there hands back the existing property, with its
                // type and value untouched.
                long at = find(*name);
                if (at < 0) {
                    UserProperty p;
                    p.name = *name;
                    p.type = *type;
                    // The result is dereferenced untested, so each starting text has to parse as
                    // the kind chosen for it. Type 5 starts at 4501-01-01, type 1 as empty text
                    // and type 3 at 0.
                    p.value = *parse_value(kind_of_user_type(*type), *type == 5 ? L"4501-01-01" : *type == 1 ? L"" : L"0");
                    r.user_properties.push_back(p);
                    at = static_cast<long>(r.user_properties.size() - 1);
                }
                result = object_variant(part(PartKind::UserProperty, static_cast<size_t>(at)).get());
                return S_OK;
            }
            if (call.is(L"Find")) {
                auto name = call.text(0);
                long at = name ? find(*name) : -1;
                // A missing name or property gives a null object with success, not an error, so
                // callers have to test the object.
                result = object_variant(at < 0 ? nullptr : part(PartKind::UserProperty, static_cast<size_t>(at)).get());
                return S_OK;
            }
            if (call.is(L"Remove")) {
                auto n = call.number(0);
                if (!n || *n < 1 || static_cast<size_t>(*n) > r.user_properties.size()) return fail(DISP_E_BADINDEX, L"Index out of range");
                r.user_properties.erase(r.user_properties.begin() + (*n - 1));
                return S_OK;
            }
            return collection(call, result, r.user_properties.size(), PartKind::UserProperty);
        }
        case PartKind::UserProperty: {
            UserProperty& p = r.user_properties[index_];
            if (call.is(L"Value")) {
                if (call.is_put()) {
                    // Converted to the property's declared type first, so a value that does not
                    // fit is refused and the old one stays.
                    auto v = from_variant(*call.value(), vartype_of_user_type(p.type));
                    if (!v) return DISP_E_TYPEMISMATCH;
                    p.value = *v;
                } else {
                    result = to_variant(p.value);
                }
            } else if (call.is(L"Name")) {
                result = Variant(std::wstring_view(p.name));
            } else if (call.is(L"Type")) {
                result = Variant(p.type);
            } else if (call.is(L"Delete")) {
                // The reference p no longer stands for this property once it is erased, so nothing
                // after this may use it.
                r.user_properties.erase(r.user_properties.begin() + static_cast<long>(index_));
            } else {
                return DISP_E_MEMBERNOTFOUND;
            }
            return S_OK;
        }
        case PartKind::Links: {
            if (call.is(L"Add")) {
                // A link stores the entry ID and not the object. An unsaved item has an empty ID
                // and is therefore refused.
                auto id = read_text(call.object(0).get(), L"EntryID");
                if (!id || id->empty()) return fail(E_INVALIDARG, L"Only saved items can be linked");
                r.links.push_back(*id);
                result = object_variant(part(PartKind::Link, r.links.size() - 1).get());
                return S_OK;
            }
            if (call.is(L"Remove")) {
                auto n = call.number(0);
                if (!n || *n < 1 || static_cast<size_t>(*n) > r.links.size()) return fail(DISP_E_BADINDEX, L"Index out of range");
                r.links.erase(r.links.begin() + (*n - 1));
                return S_OK;
            }
            return collection(call, result, r.links.size(), PartKind::Link);
        }
        case PartKind::Link: {
            // Looked up on each call, so the link follows the store. When the item is no longer
            // there, the name comes back empty.
            auto linked = app().store().item(r.links[index_]);
            if (call.is(L"Name")) {
                result = Variant(std::wstring_view(linked ? linked->text(L"FullName") : std::wstring()));
            } else if (call.is(L"Item")) {
                auto item = app().item_object(linked);
                result = object_variant(item ? item->dispatch() : nullptr);
            } else {
                return DISP_E_MEMBERNOTFOUND;
            }
            return S_OK;
        }
        case PartKind::RecurrencePattern: {
            // The pattern is worked out from the first appointment's times and the recurrence, so
            // edits to Start or End show up on the next call.
            const OleDate start = r.get(L"Start").date;
            const OleDate end = r.get(L"End").date;
            // Needs a recurrence in the record; GetRecurrencePattern refuses to make this part
            // without one.
            const Recurrence& rec = *r.recurrence;
            // The whole part of a date is the day and the fraction the time. For 45000.375 this
            // gives 45000, and subtracting that leaves 0.375, which is 09:00.
            auto date_only = [](OleDate d) { return static_cast<OleDate>(static_cast<long>(d)); };
            // The first occurrence falls on the start day, so the last is count minus one
            // intervals later. Five occurrences every 7 days from day 45000 end on 45028.
            Value v;
            if (call.is(L"RecurrenceType")) v = Value::of_number(0);
            else if (call.is(L"StartTime")) v = Value::of_date(start - date_only(start));
            else if (call.is(L"EndTime")) v = Value::of_date(end - date_only(end));
            else if (call.is(L"PatternStartDate")) v = Value::of_date(date_only(start));
            else if (call.is(L"PatternEndDate")) v = Value::of_date(date_only(start) + static_cast<double>((rec.count - 1) * rec.interval_days));
            else if (call.is(L"Occurrences")) v = Value::of_number(rec.count);
            else if (call.is(L"Interval")) v = Value::of_number(rec.interval_days);
            else return DISP_E_MEMBERNOTFOUND;
            result = to_variant(v);
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace sim::outlook
