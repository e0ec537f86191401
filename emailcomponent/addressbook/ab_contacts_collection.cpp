/*
 * Keeps an ordered list of contacts, in which one contact may stand several times, and answers
 * searches from an index of keys. A change only marks its contact; the refresh functions read
 * marked contacts just before a look-up, fields first, then texts or numbers as the search needs
 * them. Contacts that cannot report every change stay out of the index and are tested directly,
 * and first_match() joins both ways in list order. Watching must begin before keys are read, since
 * a key is current only while its contact reports changes.
 */
#include "emailcomponent/addressbook/ab_contacts_collection.h"

#include <algorithm>

#include "emailcomponent/addressbook/ab_contact.h"
#include "emailcomponent/addressbook/client_users.h"
#include "emailcomponent/addressbook/com_text.h"
#include "emailcomponent/addressbook/contact_enumerator.h"
#include "emailcomponent/addressbook/contact_lists.h"
#include "emailcomponent/addressbook/holder_property.h"
#include "emailcomponent/addressbook/name_matching.h"
#include "emailcomponent/addressbook/options_revision.h"
#include "emailcomponent/addressbook/text_services.h"
#include "emailcomponent/addressbook/tolvo_name.h"
#include "emailcomponent/class_table.h"
#include "kit/com/factory.h"
#include "kit/com/guard.h"
#include "emailcomponent/core/holder.h"
#include "kit/com/bstr.h"

using kit::com::guarded;

namespace tec {

using addressbook::ContactId;
using addressbook::ContactKeys;
using addressbook::PhoneKeys;
using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// Answered only by CABContactsCollection: lets Assign and Clone copy the index itself.
const GUID kABContactsCollectionSelf = {0x3e9d6a52, 0x8f0b, 0x4c7e, {0xa1, 0xd4, 0x62, 0xb5, 0xc0, 0xf9, 0xe8, 0x73}};

// COM gives one IUnknown pointer per object, whichever interface is asked, so this pointer can
// serve as the key for telling contacts apart. A null object gives null.
ComPtr<IUnknown> identity_of(IUnknown* object) {
    ComPtr<IUnknown> unknown;
    if (object) object->QueryInterface(IID_IUnknown, unknown.put_void());
    return unknown;
}

// Gives null for a foreign collection. The pointer returned carries no reference, so the caller's
// own must stay alive while it is used.
CABContactsCollection* own_collection(IABContactsCollection* collection) {
    IABContactsCollection* self = nullptr;
    if (!collection ||
        FAILED(collection->QueryInterface(kABContactsCollectionSelf, reinterpret_cast<void**>(&self))) ||
        !self)
        return nullptr;
    auto* found = static_cast<CABContactsCollection*>(static_cast<kit::com::Dispatch<IABContactsCollection>*>(self));
    self->Release();
    return found;
}

// The e-mail addresses of a list, each in lower case; unreadable ones are left out.
std::vector<std::wstring> lower_case_addresses(IEmailsCollection* list) {
    std::vector<std::wstring> out;
    long count = 0;
    // A missing or unreadable list gives no addresses, so a search passes over it without an
    // error.
    if (!list || FAILED(list->get_Count(&count))) return out;
    for (long i = 1; i <= count; ++i) {
        Bstr address;
        if (SUCCEEDED(list->get_Item(i, address.put()))) out.push_back(addressbook::lower_case(address.view()));
    }
    return out;
}

// A number cleaned without a contact, in lower case, as a part search compares it; empty
// when it cannot be cleaned.
std::wstring cleaned_part(ITEC* tec, BSTR number) {
    if (SysStringLen(number) == 0) return std::wstring();
    Bstr cleaned;
    // S_FALSE is a success code, but here it counts as not cleaned, like a failure.
    if (tec->CleanUpNumber(number, nullptr, cleaned.put()) != S_OK) return std::wstring();
    return addressbook::lower_case(cleaned.view());
}

// The keys of a contact that cost no locale key: its Tolvo name and ID.
ContactKeys plain_keys(const addressbook::ContactRecord& r) {
    ContactKeys keys;
    if (r.name_key) keys.tolvo = *r.name_key;
    if (r.upper_id) keys.id = *r.upper_id;
    return keys;
}

// How many numbers of a contact hold the part, read as a scan reads them.
size_t scanned_number_parts(IABContact* contact, ITEC* tec, const std::wstring& part) {
    ComPtr<IPhoneNumberCollection> list;
    long count = 0;
    if (FAILED(contact->get_PhoneNumbers(list.put())) || !list || FAILED(list->get_Count(&count))) return 0;
    size_t n = 0;
    for (long i = 1; i <= count; ++i) {
        ComPtr<IPhoneNumber> number;
        Bstr text;
        if (FAILED(list->get_Item(i, number.put())) || !number || FAILED(number->get_NumberToCall(text.put())))
            continue;
        std::wstring cleaned = cleaned_part(tec, text.get());
        // A number counts once, however often the part occurs in it.
        if (!cleaned.empty() && cleaned.find(part) != std::wstring::npos) ++n;
    }
    return n;
}

}  // namespace

// The base pointer handed out here must stay the one that own_collection() casts down from.
HRESULT CABContactsCollection::query_extra(REFIID riid, void** ppv) {
    if (!IsEqualIID(riid, kABContactsCollectionSelf)) return E_NOINTERFACE;
    return kit::com::hand_out(static_cast<IABContactsCollection*>(this), ppv);
}

// Contacts may outlive the collection, so it withdraws as their watcher before it goes.
void CABContactsCollection::final_release() { forget_all(); }

// ---------------------------------------------------------------------------------------
// The list and the watching of its contacts
// ---------------------------------------------------------------------------------------

HRESULT CABContactsCollection::append(IABContact* contact) {
    // A contact gets one id and one member slot however often it is added; only the sequence in
    // the index grows. Adding A, B, A makes two ids and three entries.
    ComPtr<IUnknown> identity = identity_of(contact);
    if (!identity) return E_FAIL;
    auto known = identities().find(identity.get());
    ContactId id;
    if (known != by_identity_.end()) {
        id = known->second;
    } else {
        id = index_.add_contact();
        // Ids are used directly as positions in members_: id 5 needs at least 6 slots.
        if (members_.size() <= id) members_.resize(id + 1);
        Member& m = members_[id];
        m = Member{};
        m.contact = ComPtr<IABContact>(contact);
        m.identity = identity.get();
        m.own = CABContact::from(contact);
        // Before the first search nothing is watched; start_watching() then catches up with the
        // contacts added so far.
        if (m.own && watching_) m.own->watch(this);
        by_identity_.emplace(m.identity, id);
        // Both lists are filled without mark(), which relies on a new Member having its dirty
        // flags set: read_marked() passes over ids whose flag is clear.
        fields_dirty_.push_back(id);
        numbers_dirty_.push_back(id);
    }
    index_.append(id);
    return S_OK;
}

// Undoes what append() and start_watching() did for one contact. The entries in the index are the
// caller's task: Remove() and DeleteByContact() take them out before, forget_all() clears them
// after.
void CABContactsCollection::forget(ContactId id) {
    // Must run before the slot is reset, because it finds out from the old flag whether the id has
    // to leave scanned_.
    set_scanned(id, false);
    Member& m = members_[id];
    if (m.own && watching_) m.own->unwatch(this);
    // A map not yet made has nothing to erase; identities() builds it later from the contacts the
    // index still lists.
    if (identities_made_) by_identity_.erase(m.identity);
    m = Member{};
}

void CABContactsCollection::forget_all() {
    // The index has to supply the ids for this loop, so it is cleared only afterwards; otherwise
    // the contacts would keep this collection as a watcher.
    for (ContactId id : index_.contacts()) forget(id);
    index_.clear();
    members_.clear();
    by_identity_.clear();
    // An empty map is complete for an empty list, so it need not be built later.
    identities_made_ = true;
    fields_dirty_.clear();
    texts_dirty_.clear();
    numbers_dirty_.clear();
    all_unread_ = false;
    scanned_.clear();
}

// Takes over keys, members and pending marks, so the copy does not read the contacts again. The
// other collection must be a different object, because the first step empties this one.
void CABContactsCollection::copy_from(const CABContactsCollection& other) {
    forget_all();
    index_ = other.index_;
    members_ = other.members_;
    // The next number search fetches the options anew. cleaned_with_ is copied below, so if the
    // options turn out equal, the copied number keys stay in use.
    options_seen_.reset();
    by_identity_ = other.by_identity_;
    identities_made_ = other.identities_made_;
    fields_dirty_ = other.fields_dirty_;
    texts_dirty_ = other.texts_dirty_;
    numbers_dirty_ = other.numbers_dirty_;
    all_unread_ = other.all_unread_;
    scanned_ = other.scanned_;
    cleaned_with_ = other.cleaned_with_;
    // The keys copied are current only while their contacts are watched.
    watching_ = false;
    // Copying the members does not register this collection with them, so it registers here. A
    // source that never watched has read no keys that could go stale.
    if (other.watching_) start_watching();
}

HRESULT CABContactsCollection::make_subset(const std::vector<ContactId>& ids,
                                           ComPtr<IABContactsCollection>& out) const {
    kit::com::ComObject<CABContactsCollection>* subset = nullptr;
    HRESULT hr = kit::com::ComObject<CABContactsCollection>::create_instance(&subset);
    if (FAILED(hr)) return hr;
    if (!subset) return E_UNEXPECTED;
    // Held before it is filled, so that the new object is released if filling throws.
    ComPtr<IABContactsCollection> held = ComPtr<IABContactsCollection>::adopt(subset);
    subset->fill_subset(*this, ids);
    out = std::move(held);
    return S_OK;
}

// The ids belong to the source and mean nothing here, so each contact gets a new id of this
// collection. Source ids 7, 7, 4 become two contacts with three entries.
void CABContactsCollection::fill_subset(const CABContactsCollection& source, const std::vector<ContactId>& ids) {
    forget_all();
    // A contact comes again right after itself (more of its numbers match), or, when it
    // stands in the source more than once, anywhere: only then are members looked up.
    identities_made_ = false;
    std::optional<ContactId> last_from;
    ContactId last = 0;
    for (ContactId from : ids) {
        if (from != last_from) {
            const Member& m = source.members_[from];
            // Only a contact with several entries in the source can come again later, so the map
            // is built for such a contact alone. For the others, end() stands for not found
            // without a look-up.
            auto known = source.index_.entry_count(from) > 1 ? identities().find(m.identity) : by_identity_.end();
            if (known != by_identity_.end()) {
                last = known->second;
            } else {
                last = index_.add_contact();
                if (members_.size() <= last) members_.resize(last + 1);
                Member& here = members_[last];
                here.contact = m.contact;
                here.identity = m.identity;
                here.own = m.own;
                // Once the map has been made during this loop, new contacts must be entered too,
                // as identities() does not build it a second time.
                if (identities_made_) by_identity_.emplace(m.identity, last);
            }
            last_from = from;
        }
        index_.append(last);
    }
    // Nothing is read or watched yet. The first search on this collection marks all its contacts,
    // so a result that is only listed costs no key reading.
    all_unread_ = true;
}

// Look-ups by identity go through here, because after fill_subset() the map may not have been
// made.
std::unordered_map<IUnknown*, ContactId>& CABContactsCollection::identities() {
    if (!identities_made_) {
        for (ContactId id : index_.contacts()) by_identity_.emplace(members_[id].identity, id);
        identities_made_ = true;
    }
    return by_identity_;
}

// Runs at the first search, not at Add(), so a collection that is only listed does not register
// with its contacts. Foreign contacts have no own pointer; they are scanned instead.
void CABContactsCollection::start_watching() {
    if (watching_) return;
    watching_ = true;
    for (ContactId id : index_.contacts())
        if (members_[id].own) members_[id].own->watch(this);
}

void CABContactsCollection::content_changed(IUnknown* source, unsigned changes) {
    // A notice from the contact that is just being read is ignored; otherwise reading it could
    // mark it as changed again.
    if (source == reading_) return;
    auto it = identities().find(source);
    if (it == by_identity_.end()) return;
    if (changes & addressbook::kFieldsChanged) mark(it->second, &Member::fields_dirty, fields_dirty_);
    if (changes & addressbook::kNumbersChanged) mark(it->second, &Member::numbers_dirty, numbers_dirty_);
}

// The flag keeps an id from being listed twice: three changes before the next search leave one
// entry and cause one reading.
void CABContactsCollection::mark(ContactId id, bool Member::*dirty, std::vector<ContactId>& list) {
    Member& m = members_[id];
    if (m.*dirty) return;
    m.*dirty = true;
    list.push_back(id);
}

// Takes the list over before reading, so marks made meanwhile go into a fresh list and do not
// disturb the loop. Ids that have left the collection, or whose flag is already clear, are passed
// over.
template <class Read>
void CABContactsCollection::read_marked(bool Member::*dirty, std::vector<ContactId>& list, Read read) {
    std::vector<ContactId> marked;
    marked.swap(list);
    for (ContactId id : marked)
        if (index_.in_list(id) && members_[id].*dirty) read(id);
}

// ---------------------------------------------------------------------------------------
// Reading contacts into the index
// ---------------------------------------------------------------------------------------

void CABContactsCollection::refresh_fields() {
    // Comes before any reading, so that a change made after a key was read is reported.
    start_watching();
    // fill_subset() puts no ids on the lists, so all contacts go on both of them now.
    if (all_unread_) {
        all_unread_ = false;
        fields_dirty_ = index_.contacts();
        numbers_dirty_ = fields_dirty_;
    }
    read_marked(&Member::fields_dirty, fields_dirty_, [&](ContactId id) { read_fields(id); });
}

// Decides whether a contact is indexed or scanned, and gives an indexed one its cheap keys. Texts
// and numbers are only marked here and are read when a search needs them.
void CABContactsCollection::read_fields(ContactId id) {
    Member& m = members_[id];
    m.fields_dirty = false;
    // Has to be taken before set_scanned() changes the flag. A contact that was scanned until now,
    // or has no keys yet, needs its numbers read as well.
    const bool was_scanned = m.scanned || !index_.has_keys(id);
    // A contact may be indexed only if it is one of our own and all its lists report their
    // changes; the keys of any other could go stale unnoticed.
    set_scanned(id, !(m.own && m.own->fully_watched()));
    if (m.scanned) {
        // Old keys must go, because first_match() takes a hit from the index without testing the
        // contact again.
        index_.clear_keys(id);
        index_.clear_phone_keys(id);
        return;
    }
    reading_ = m.identity;
    index_.set_keys(id, plain_keys(m.own->record()));
    reading_ = nullptr;
    // The keys just set hold no addresses or name, so these must be read before the next search
    // that uses them.
    mark(id, &Member::texts_dirty, texts_dirty_);
    if (was_scanned) mark(id, &Member::numbers_dirty, numbers_dirty_);
}

void CABContactsCollection::refresh_texts() {
    // Must come first: it settles which contacts are scanned and marks those whose texts are due.
    refresh_fields();
    read_marked(&Member::texts_dirty, texts_dirty_, [&](ContactId id) { read_texts(id); });
}

void CABContactsCollection::read_texts(ContactId id) {
    Member& m = members_[id];
    m.texts_dirty = false;
    if (m.scanned) return;
    reading_ = m.identity;
    const addressbook::ContactRecord& r = m.own->record();
    // The keys are handed to the index as a whole, so the Tolvo name and ID are put in again
    // beside the texts.
    ContactKeys keys = plain_keys(r);
    for (const std::wstring& address : lower_case_addresses(m.own->emails()))
        keys.emails.push_back(addressbook::locale_key(address));
    if (r.full_name && !r.full_name->empty()) {
        keys.name = addressbook::names_equal_key(addressbook::lower_case(*r.full_name));
        // The scan in FindByNameANSI() takes the same steps in the same order: round trip, lower
        // case, split into words. If one side changed alone, indexed and scanned contacts would
        // match differently.
        std::wstring ansi = addressbook::lower_case(addressbook::ansi_round_trip(*r.full_name));
        keys.has_ansi_name = !ansi.empty();
        keys.ansi_name_words = addressbook::split_name_words(ansi);
    }
    index_.set_keys(id, std::move(keys));
    reading_ = nullptr;
}

// Country and prefix are read only when a country is assumed. Otherwise they stay unset, so a
// change to them alone does not make the options differ and no number is cleaned again.
HRESULT CABContactsCollection::read_cleaning_options(IOptions* options, CleaningOptions& out) {
    VARIANT_BOOL assume = VARIANT_FALSE;
    if (FAILED(options->get_AssumeCountry(&assume))) assume = VARIANT_FALSE;
    out = CleaningOptions{};
    out.assume_country = assume == VARIANT_TRUE;
    if (out.assume_country) {
        Bstr country;
        if (SUCCEEDED(options->get_CountryName(country.put()))) out.country = country.str();
        long prefix = 0;
        if (SUCCEEDED(options->get_DefaultPrefix(&prefix))) out.prefix = prefix;
    }
    return S_OK;
}

// Gives the remembered options if they come from the same object, have the same revision and are
// less than 1000 ms old. An options object without IOptionsRevision is read on each call.
HRESULT CABContactsCollection::cleaning_options(ITEC* tec, CleaningOptions& out) {
    // Options written by another process are seen at the latest after this long.
    constexpr DWORD kRereadAfterMs = 1000;
    ComPtr<IOptions> options;
    HRESULT hr = tec->get_Options(options.put());
    if (FAILED(hr)) return hr;
    if (!options) return E_UNEXPECTED;
    auto revision = options.try_query<IOptionsRevision>();
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: read at 0xFFFFFF00 and asked
    // at 0x00000100, the age is 0x200, or 512 ms.
    if (revision && options_seen_ && options_object_ == options.get() && revision->revision() == options_revision_ &&
        now - options_read_at_ < kRereadAfterMs) {
        out = *options_seen_;
        return S_OK;
    }
    // Noted before the values are read, so a change made during the reading shows up as another
    // revision next time.
    if (revision) options_revision_ = revision->revision();
    read_cleaning_options(options.get(), out);
    options_object_ = options.get();
    options_read_at_ = now;
    // Remembered search texts were cleaned under the old options, so they are dropped when the
    // options differ. An equal reading keeps them.
    if (options_seen_ != out) {
        cleaned_parts_.clear();
        cleaned_numbers_.clear();
    }
    options_seen_ = out;
    return S_OK;
}

// Cleans a search text once and remembers the text with its result code. Without the prefix it
// gives the lower-case form used for parts of numbers, with it the form for whole numbers in its
// own case. The output points into the memo, so it must be used before the memo changes.
HRESULT CABContactsCollection::cleaned_search_text(ITEC* tec, BSTR text, const CleaningOptions& options,
                                                   bool with_prefix, const std::wstring*& out) {
    auto& memo = with_prefix ? cleaned_numbers_ : cleaned_parts_;
    const std::wstring_view search = kit::com::to_view(text);
    if (const CleanedText* known = memo.find(search)) {
        out = &known->text;
        return known->result;
    }
    Bstr cleaned;
    HRESULT hr;
    if (with_prefix) {
        // A prefix that was not read goes in as an empty text, a prefix of 49 as the digits 49.
        Bstr prefix(options.prefix ? std::to_wstring(*options.prefix) : std::wstring());
        Bstr country(options.country);
        hr = tec->Q_CleanUpNumber(text, prefix.get(), country.get(), cleaned.put());
    } else {
        hr = tec->CleanUpNumber(text, nullptr, cleaned.put());
    }
    // Failures are not remembered, so the next search tries again. S_FALSE passes this test and is
    // stored, so callers can still tell it from S_OK later.
    if (FAILED(hr)) return hr;
    out = &memo.put(search, CleanedText{hr, with_prefix ? cleaned.str() : addressbook::lower_case(cleaned.view())}).text;
    return hr;
}

void CABContactsCollection::refresh_numbers(ITEC* tec, const CleaningOptions& now) {
    refresh_fields();
    // Before the first number search cleaned_with_ is empty: no keys exist yet and the contacts
    // are already marked, so only the options are noted. On a later change the old keys are
    // dropped and the indexed contacts are marked again.
    if (cleaned_with_ != now) {
        // Cleaned with other options: every number is cleaned again.
        if (cleaned_with_) {
            index_.drop_phone_keys();
            for (ContactId id : index_.contacts())
                if (!members_[id].scanned) mark(id, &Member::numbers_dirty, numbers_dirty_);
        }
        cleaned_with_ = now;
    }
    read_marked(&Member::numbers_dirty, numbers_dirty_, [&](ContactId id) { read_numbers(id, tec); });
}

// Makes two sets of keys: parts, for searches by a piece of a number, and equals, for whole
// numbers. A number whose holders lead to no main object or parent still gets its part key, but no
// whole one.
void CABContactsCollection::read_numbers(ContactId id, ITEC* tec) {
    Member& m = members_[id];
    m.numbers_dirty = false;
    if (m.scanned) return;
    reading_ = m.identity;
    PhoneKeys keys;
    long count = 0;
    IPhoneNumberCollection* list = m.own->phone_numbers();
    if (list && SUCCEEDED(list->get_Count(&count))) {
        for (long i = 1; i <= count; ++i) {
            ComPtr<IPhoneNumber> number;
            Bstr text;
            if (FAILED(list->get_Item(i, number.put())) || !number || FAILED(number->get_NumberToCall(text.put())))
                continue;
            // Cleaned without a contact, as the search for a part of a number cleans it.
            Bstr cleaned;
            const bool clean = text.length() > 0 && tec->CleanUpNumber(text.get(), nullptr, cleaned.put()) == S_OK;
            // A number that cannot be cleaned leaves an empty entry, which no search asks for,
            // since FindByPhoneNumber() turns away an empty part.
            keys.parts.push_back(clean ? addressbook::lower_case(cleaned.view()) : std::wstring());
            // As the number's own comparison cleans it: through its holders, with its
            // contact's countries when the options alone do not clean it. The number itself
            // is left as it is, so other options later clean it afresh.
            ComPtr<IDispatch> tec_holder, parent_holder;
            ComPtr<IABContact> parent;
            if (FAILED(number->get_TEC(tec_holder.put())) || !held_tec(tec_holder.get()) ||
                FAILED(number->get_Parent(parent_holder.put())) || !parent_holder ||
                FAILED(parent_holder->QueryInterface(IID_IABContact, parent.put_void())))
                continue;
            if (identity_of(parent.get()).get() != m.identity) {
                // Cleaned with another contact's countries, which this collection does not
                // watch: the contact is tested on every look-up instead.
                set_scanned(id, true);
                // read_fields() has already given this contact keys. They go again, since a
                // scanned contact must be found by its test alone.
                index_.clear_keys(id);
                index_.clear_phone_keys(id);
                // This early way out has to reset the marker too, or later notices from this
                // contact would be ignored.
                reading_ = nullptr;
                return;
            }
            // The parent is used only when the first cleaning failed; otherwise its text is kept.
            // An empty number makes neither call and is dropped by the length test below.
            if (!clean && text.length() > 0 && tec->CleanUpNumber(text.get(), parent.get(), cleaned.put()) != S_OK)
                continue;
            // Stored in its own case, as cleaned_search_text() leaves whole numbers; parts are in
            // lower case on both sides.
            if (cleaned.length() > 0) keys.equals.push_back(cleaned.str());
        }
    }
    index_.set_phone_keys(id, std::move(keys));
    reading_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Finding
// ---------------------------------------------------------------------------------------

void CABContactsCollection::set_scanned(ContactId id, bool scanned) {
    // Keeps the flag and scanned_ in step. The early return for an unchanged flag also ensures
    // that the erase below finds its id, since erasing end() is undefined.
    Member& m = members_[id];
    if (m.scanned == scanned) return;
    m.scanned = scanned;
    if (scanned)
        scanned_.push_back(id);
    else
        scanned_.erase(std::find(scanned_.begin(), scanned_.end(), id));
}

// scanned_ has the order in which contacts became scanned, while a search must give the first in
// the list, so a copy is sorted by first entry.
std::vector<ContactId> CABContactsCollection::scanned_in_order() const {
    std::vector<ContactId> out = scanned_;
    std::sort(out.begin(), out.end(),
              [&](ContactId a, ContactId b) { return index_.first_sequence(a) < index_.first_sequence(b); });
    return out;
}

// Returns the earlier of the index hit and the first scanned contact that passes the test. With a
// hit at place 5 and scanned contacts at 2 and 8, only the one at 2 is tested; if it fails, the
// hit at 5 stands.
template <class Test>
std::optional<ContactId> CABContactsCollection::first_match(std::optional<ContactId> indexed, Test test) {
    for (ContactId id : scanned_in_order()) {
        if (indexed && index_.first_sequence(id) > index_.first_sequence(*indexed)) break;
        if (test(members_[id].contact.get())) return id;
    }
    return indexed;
}

HRESULT CABContactsCollection::hand_out_found(std::optional<ContactId> found, IABContact** out) {
    if (!found) return S_FALSE;
    members_[*found].contact.copy_to(out);
    return S_OK;
}

STDMETHODIMP CABContactsCollection::FindByEmail(BSTR Email, IABContact** ppContact) {
    if (!ppContact) return E_INVALIDARG;
    *ppContact = nullptr;
    // An empty address is simply not found, whereas the other searches refuse an empty text with
    // E_INVALIDARG.
    if (SysStringLen(Email) == 0) return S_FALSE;
    return guarded([&] {
        const std::wstring address = addressbook::lower_case(kit::com::to_view(Email));
        refresh_texts();
        // The index compares locale keys and the scan calls locale_equal(), both on lower-case
        // text; the two must agree on what is equal.
        auto found = first_match(index_.find_by_email(addressbook::locale_key(address)), [&](IABContact* c) {
            ComPtr<IEmailsCollection> list;
            if (FAILED(c->get_Emails(list.put()))) return false;
            for (const std::wstring& a : lower_case_addresses(list.get()))
                if (addressbook::locale_equal(a, address)) return true;
            return false;
        });
        return hand_out_found(found, ppContact);
    });
}

STDMETHODIMP CABContactsCollection::FindByTolvoName(BSTR TolvoName, IABContact** ppContact) {
    if (!ppContact || SysStringLen(TolvoName) == 0) return E_INVALIDARG;
    *ppContact = nullptr;
    return guarded([&] {
        const std::wstring key = addressbook::tolvo_name_search_key(kit::com::to_view(TolvoName));
        // "tolvo:" alone names nobody: it must not find a contact without a Tolvo name.
        if (key.empty()) return S_FALSE;
        // Tolvo names and IDs are among the cheap keys, so these searches need no texts read.
        refresh_fields();
        Bstr prepared(key);
        auto found = first_match(index_.find_by_tolvo_name(key),
                                 [&](IABContact* c) { return c->Q_IsEqualTolvoName_LC_N(prepared.get()) == S_OK; });
        return hand_out_found(found, ppContact);
    });
}

STDMETHODIMP CABContactsCollection::FindByID(BSTR ID, IABContact** ppContact) {
    if (!ppContact || SysStringLen(ID) == 0) return E_INVALIDARG;
    *ppContact = nullptr;
    return guarded([&] {
        // The index holds IDs in upper case, so the search text takes that form, both for the
        // index and for the scan's Q_IsEqualID_LC().
        const std::wstring key = addressbook::upper_case(kit::com::to_view(ID));
        refresh_fields();
        Bstr prepared(key);
        auto found = first_match(index_.find_by_id(key),
                                 [&](IABContact* c) { return c->Q_IsEqualID_LC(prepared.get()) == S_OK; });
        return hand_out_found(found, ppContact);
    });
}

STDMETHODIMP CABContactsCollection::FindByName(BSTR Name, IABContact** ppContact) {
    if (!ppContact || SysStringLen(Name) == 0) return E_INVALIDARG;
    *ppContact = nullptr;
    return guarded([&] {
        // This refers to an entry in name_keys_, so no other name may be put there before the
        // look-up below.
        const std::string& key = name_key(Name);
        refresh_texts();
        const std::wstring name = addressbook::lower_case(kit::com::to_view(Name));
        auto found = first_match(index_.find_by_name(key), [&](IABContact* c) {
            std::wstring full;
            if (FAILED(addressbook::read_text(c, &IABContact::get_FullName, full))) return false;
            return addressbook::names_equal(addressbook::lower_case(full), name);
        });
        return hand_out_found(found, ppContact);
    });
}

// Remembers keys by the text as typed: Anna and anna are two entries with the same key. This saves
// making the locale key again when a name is searched repeatedly.
const std::string& CABContactsCollection::name_key(BSTR text) {
    const std::wstring_view name = kit::com::to_view(text);
    if (const std::string* known = name_keys_.find(name)) return *known;
    return name_keys_.put(name, addressbook::names_equal_key(addressbook::lower_case(name)));
}

// Works like name_key(), but keeps the prepared words for the prefix search. The same limit holds
// for the reference returned.
const addressbook::NameSearch& CABContactsCollection::name_search(BSTR text) {
    const std::wstring_view name = kit::com::to_view(text);
    if (const addressbook::NameSearch* known = name_searches_.find(name)) return *known;
    return name_searches_.put(name, addressbook::prepare_name_search(addressbook::lower_case(name)));
}

STDMETHODIMP CABContactsCollection::FindByNameANSI(BSTR AnsiName, IABContact** ppContact) {
    if (!ppContact || SysStringLen(AnsiName) == 0) return E_INVALIDARG;
    *ppContact = nullptr;
    return guarded([&] {
        const addressbook::NameSearch& search = name_search(AnsiName);
        refresh_texts();
        auto found = first_match(index_.find_by_name_prefix(search), [&](IABContact* c) {
            std::wstring full;
            if (FAILED(addressbook::read_text(c, &IABContact::get_FullName, full))) return false;
            return addressbook::name_words_match_prefix(
                addressbook::split_name_words(addressbook::lower_case(addressbook::ansi_round_trip(full))),
                search.words);
        });
        return hand_out_found(found, ppContact);
    });
}

// Finds contacts by a part of a number and hands out a new collection, in which a contact with two
// matching numbers stands twice. S_FALSE means no match; it is also the answer when the options
// cannot be read or the text cannot be cleaned.
STDMETHODIMP CABContactsCollection::FindByPhoneNumber(BSTR PhoneNumber, IABContactsCollection** ppContacts) {
    if (!ppContacts || SysStringLen(PhoneNumber) == 0) return E_INVALIDARG;
    *ppContacts = nullptr;
    return guarded([&] {
        ComPtr<ITEC> tec = held_tec(tec_holder_.get());
        if (!tec) return E_FAIL;
        CleaningOptions options;
        if (FAILED(cleaning_options(tec.get(), options))) return S_FALSE;
        const std::wstring* cleaned = nullptr;
        // The result is tested first, because after a failure the pointer is still null.
        if (cleaned_search_text(tec.get(), PhoneNumber, options, false, cleaned) != S_OK || cleaned->empty())
            return S_FALSE;
        // This refers into the memo and stays valid below, because read_numbers() cleans the
        // contacts' numbers without using the memo.
        const std::wstring& part = *cleaned;
        refresh_numbers(tec.get(), options);
        std::vector<std::pair<ContactId, size_t>> scanned;
        // Scanned contacts are handed to the index with their counts of matching numbers, so that
        // one result covers both kinds.
        for (ContactId id : scanned_in_order())
            if (size_t n = scanned_number_parts(members_[id].contact.get(), tec.get(), part)) scanned.push_back({id, n});
        const std::vector<ContactId>& found = index_.find_by_number_part(part, scanned);
        if (found.empty()) return S_FALSE;
        ComPtr<IABContactsCollection> result;
        HRESULT hr = make_subset(found, result);
        if (FAILED(hr)) return hr;
        *ppContacts = result.detach();
        return S_OK;
    });
}

// Compares whole numbers, not parts, and hands out only the first contact in list order.
STDMETHODIMP CABContactsCollection::FindFirstByPhoneNumber(BSTR PhoneNumber, IABContact** ppContact) {
    if (!ppContact || SysStringLen(PhoneNumber) == 0) return E_INVALIDARG;
    *ppContact = nullptr;
    return guarded([&] {
        ComPtr<ITEC> tec = held_tec(tec_holder_.get());
        if (!tec) return E_FAIL;
        // An empty list is answered before the options are fetched and the text is cleaned, which
        // both take calls to the main object.
        if (index_.size() == 0) return S_FALSE;
        CleaningOptions options;
        HRESULT hr = cleaning_options(tec.get(), options);
        if (FAILED(hr)) return hr;
        const std::wstring* cleaned = nullptr;
        hr = cleaned_search_text(tec.get(), PhoneNumber, options, true, cleaned);
        if (FAILED(hr)) return hr;
        // S_FALSE from the cleaning is no error here: the number is then looked up as it was
        // typed.
        const std::wstring number = hr == S_FALSE ? kit::com::to_wstring(PhoneNumber) : *cleaned;
        refresh_numbers(tec.get(), options);
        Bstr prepared(number);
        auto found = first_match(index_.find_by_number(number), [&](IABContact* c) {
            ComPtr<IPhoneNumberCollection> list;
            if (FAILED(c->get_PhoneNumbers(list.put())) || !list) return false;
            ComPtr<IPhoneNumber> match;
            return list->FindByNumberToCall(prepared.get(), match.put()) == S_OK;
        });
        return hand_out_found(found, ppContact);
    });
}

// ---------------------------------------------------------------------------------------
// The plain members
// ---------------------------------------------------------------------------------------

STDMETHODIMP CABContactsCollection::get_Count(long* pVal) {
    // Counts entries, not contacts: one contact added twice gives 2.
    if (!pVal) return E_POINTER;
    *pVal = static_cast<long>(index_.size());
    return S_OK;
}

STDMETHODIMP CABContactsCollection::Add(IABContact* pUser) {
    if (!pUser) return E_POINTER;
    return guarded([&] { return append(pUser); });
}

STDMETHODIMP CABContactsCollection::Remove(long Index) {
    // Callers count from 1 and the index from 0. Values below 1 are refused before the cast, which
    // would turn a negative number into a huge one.
    if (Index < 1 || static_cast<size_t>(Index) > index_.size()) return E_INVALIDARG;
    return guarded([&] {
        // Taken before the removal, after which this place no longer belongs to the contact.
        const ContactId id = index_.at(static_cast<size_t>(Index - 1));
        // The contact is forgotten only when its last entry goes; with another entry left it keeps
        // its id, its keys and its watch.
        if (index_.remove_at(static_cast<size_t>(Index - 1))) forget(id);
        return S_OK;
    });
}

STDMETHODIMP CABContactsCollection::RemoveAll() {
    return guarded([&] {
        forget_all();
        return S_OK;
    });
}

STDMETHODIMP CABContactsCollection::get_Item(long Index, IABContact** pVal) {
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    if (Index < 1 || static_cast<size_t>(Index) > index_.size()) return E_INVALIDARG;
    if (IABContact* contact = at(static_cast<size_t>(Index - 1))) {
        contact->AddRef();
        *pVal = contact;
    }
    return S_OK;
}

// Takes out all entries of the contact at once, whereas Remove() takes out one place. S_FALSE
// means that it was not in the list.
STDMETHODIMP CABContactsCollection::DeleteByContact(IABContact* pContact) {
    if (!pContact) return E_INVALIDARG;
    return guarded([&] {
        ComPtr<IUnknown> identity = identity_of(pContact);
        if (!identity) return E_FAIL;
        auto it = identities().find(identity.get());
        if (it == by_identity_.end()) return S_FALSE;
        // Copied because forget() erases the map entry that the iterator points to.
        const ContactId id = it->second;
        index_.remove_contact(id);
        forget(id);
        return S_OK;
    });
}

STDMETHODIMP CABContactsCollection::get_TEC(IDispatch** pVal) {
    return addressbook::get_holder_property(tec_holder_, pVal);
}

STDMETHODIMP CABContactsCollection::put_TEC(IDispatch* newVal) {
    return guarded([&] {
        HRESULT hr = addressbook::put_holder_property(tec_holder_, newVal);
        return FAILED(hr) ? hr : S_OK;
    });
}

STDMETHODIMP CABContactsCollection::get__NewEnum(IUnknown** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    return guarded([&] { return addressbook::make_contact_enumerator(this, ppEnum); });
}

STDMETHODIMP CABContactsCollection::Assign(IABContactsCollection* pVal) {
    if (!pVal) return E_INVALIDARG;
    return guarded([&] {
        // Without this test copy_from() would empty the collection before copying it from itself.
        if (identity_of(pVal) == identity_of(static_cast<IABContactsCollection*>(this))) return S_FALSE;
        if (CABContactsCollection* source = own_collection(pVal)) {
            copy_from(*source);
            return S_OK;
        }
        long count = 0;
        HRESULT hr = pVal->get_Count(&count);
        if (FAILED(hr)) return hr;
        // The items are collected with references before the old list is dropped, so a failed
        // count changes nothing and a contact found in both lists stays alive. Items that cannot
        // be read are left out.
        std::vector<ComPtr<IABContact>> items;
        for (long i = 1; i <= count; ++i) {
            ComPtr<IABContact> item;
            if (SUCCEEDED(pVal->get_Item(i, item.put())) && item) items.push_back(std::move(item));
        }
        forget_all();
        for (const auto& item : items) append(item.get());
        return S_OK;
    });
}

STDMETHODIMP CABContactsCollection::Clone(IABContactsCollection** ppClone) {
    if (!ppClone) return E_INVALIDARG;
    *ppClone = nullptr;
    return guarded([&] {
        kit::com::ComObject<CABContactsCollection>* clone = nullptr;
        HRESULT hr = kit::com::ComObject<CABContactsCollection>::create_instance(&clone);
        if (FAILED(hr)) return hr;
        if (!clone) return E_UNEXPECTED;
        ComPtr<IABContactsCollection> held = ComPtr<IABContactsCollection>::adopt(clone);
        clone->copy_from(*this);
        // copy_from() leaves the holder alone, so Assign() keeps the target's own; a clone has
        // none yet and takes it from here.
        clone->tec_holder_ = tec_holder_;
        *ppClone = held.detach();
        return S_OK;
    });
}

STDMETHODIMP CABContactsCollection::MatchAllAsynch() {
    return guarded([&] { return addressbook::match_all_by_directory(tec_holder_.get(), this); });
}

}  // namespace tec

TEC_CLASS_FACTORY(ABContactsCollection, kit::com::ClassFactory<tec::CABContactsCollection, true>)
