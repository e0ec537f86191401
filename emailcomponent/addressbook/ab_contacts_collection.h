// ABContactsCollection: the ordered list of address-book contacts that the component and
// the add-in pass around (the address book, the friends, selections, search results),
// with the address book's finders.
//
// The finders give what a scan of the list in order gives, but look contacts up in an
// index (ContactIndex) of what they search by. Contacts of this component tell the
// collection when they change (IContentWatch), and the collection re-reads a changed
// contact before its next look-up; phone numbers are cleaned once, when first looked up
// after a change, and again when the cleaning options change. Contacts the collection
// cannot watch (of another apartment, or with lists of their own) are tested one by one
// on every look-up, as a scan would.
//
// Apartment-threaded: called on the thread that made it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/contact_index.h"
#include "emailcomponent/addressbook/content_watch.h"
#include "emailcomponent/addressbook/text_memo.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"

namespace tec {

class CABContact;

class CABContactsCollection : public kit::com::ObjectRoot<CABContactsCollection>,
                              public kit::com::Dispatch<IABContactsCollection>,
                              private addressbook::ContentWatcher {
public:
    using Interfaces = kit::com::InterfaceList<IABContactsCollection>;

    void final_release();
    HRESULT query_extra(REFIID riid, void** ppv);

    STDMETHODIMP get_Count(long* pVal) override;
    STDMETHODIMP Add(IABContact* pUser) override;
    STDMETHODIMP Remove(long Index) override;
    STDMETHODIMP RemoveAll() override;
    STDMETHODIMP MatchAllAsynch() override;
    STDMETHODIMP FindByEmail(BSTR Email, IABContact** ppContact) override;
    STDMETHODIMP FindByTolvoName(BSTR TolvoName, IABContact** ppContact) override;
    STDMETHODIMP FindByPhoneNumber(BSTR PhoneNumber, IABContactsCollection** ppContacts) override;
    STDMETHODIMP FindByName(BSTR Name, IABContact** ppContact) override;
    STDMETHODIMP DeleteByContact(IABContact* pContact) override;
    STDMETHODIMP FindByID(BSTR ID, IABContact** ppContact) override;
    STDMETHODIMP FindByNameANSI(BSTR AnsiName, IABContact** ppContact) override;
    STDMETHODIMP get_TEC(IDispatch** pVal) override;
    STDMETHODIMP put_TEC(IDispatch* newVal) override;
    STDMETHODIMP get_Item(long Index, IABContact** pVal) override;
    STDMETHODIMP get__NewEnum(IUnknown** ppEnum) override;
    STDMETHODIMP Assign(IABContactsCollection* pVal) override;
    STDMETHODIMP FindFirstByPhoneNumber(BSTR PhoneNumber, IABContact** ppContact) override;
    STDMETHODIMP Clone(IABContactsCollection** ppClone) override;

    // The live list, for its enumerator (same thread): the contact at a 0-based position.
    size_t size() const { return index_.size(); }
    IABContact* at(size_t position) const { return members_[index_.at(position)].contact.get(); }

private:
    // One distinct contact of the list; its entries share this one reference.
    struct Member {
        kit::com::ComPtr<IABContact> contact;
        IUnknown* identity = nullptr;
        CABContact* own = nullptr;   // when it is a contact of this component, watched
        bool scanned = false;        // tested one by one instead of looked up
        bool fields_dirty = true;
        bool numbers_dirty = true;
        bool texts_dirty = false;    // read, but its e-mail and name keys are not
    };
    // What the phone numbers were cleaned with.
    struct CleaningOptions {
        bool assume_country = false;
        std::wstring country;
        std::optional<long> prefix;
        bool operator==(const CleaningOptions& o) const {
            return assume_country == o.assume_country && country == o.country && prefix == o.prefix;
        }
        bool operator!=(const CleaningOptions& o) const { return !(*this == o); }
    };

    void content_changed(IUnknown* source, unsigned changes) override;
    // A collection that is never searched (a selection, a search result) need not hear of
    // its contacts' changes: it starts watching them at its first look-up.
    void start_watching();
    HRESULT append(IABContact* contact);
    void forget(addressbook::ContactId id);
    void forget_all();
    void copy_from(const CABContactsCollection& other);
    // A new collection of this one's contacts, an entry for each id in the order given
    // (the contacts already known, so nothing is asked of them).
    HRESULT make_subset(const std::vector<addressbook::ContactId>& ids, kit::com::ComPtr<IABContactsCollection>& out) const;
    void fill_subset(const CABContactsCollection& source, const std::vector<addressbook::ContactId>& ids);

    // The contacts changed since the last look-up are read again: refresh_fields for the
    // keys every finder may use (Tolvo name, ID), refresh_texts also for the e-mail
    // addresses and names, whose locale keys cost the most and which only their own
    // finders need; refresh_numbers for the phone numbers.
    void refresh_fields();
    void refresh_texts();
    void refresh_numbers(ITEC* tec, const CleaningOptions& options);
    void read_fields(addressbook::ContactId id);
    void read_texts(addressbook::ContactId id);
    // Lists a member once for the next read of one kind (its flag `dirty`, its list).
    void mark(addressbook::ContactId id, bool Member::*dirty, std::vector<addressbook::ContactId>& list);
    // Reads each member of the list that is still in the collection and still marked.
    template <class Read>
    void read_marked(bool Member::*dirty, std::vector<addressbook::ContactId>& list, Read read);
    void read_numbers(addressbook::ContactId id, ITEC* tec);
    // The options numbers are cleaned with now: read again only when the options object
    // says they may have changed, or a while after the last read (another process may
    // have written them).
    HRESULT cleaning_options(ITEC* tec, CleaningOptions& out);
    static HRESULT read_cleaning_options(IOptions* options, CleaningOptions& out);
    // A search text cleaned as a finder cleans it (without a contact, in lower case, for
    // the part search; or with the options' prefix and country), remembered while the
    // options stay the same. S_OK with the text, S_FALSE when it cannot be cleaned, or the
    // failure; the text stays valid until the next call.
    HRESULT cleaned_search_text(ITEC* tec, BSTR text, const CleaningOptions& options, bool with_prefix,
                                const std::wstring*& out);

    // The key of a name for FindByName, and the ANSI name search of a text, prepared once
    // and remembered.
    const std::string& name_key(BSTR text);
    const addressbook::NameSearch& name_search(BSTR text);

    // The first contact in list order among the one the index found and the scanned ones
    // that pass the test.
    template <class Test>
    std::optional<addressbook::ContactId> first_match(std::optional<addressbook::ContactId> indexed, Test test);
    HRESULT hand_out_found(std::optional<addressbook::ContactId> found, IABContact** out);
    std::vector<addressbook::ContactId> scanned_in_order() const;
    void set_scanned(addressbook::ContactId id, bool scanned);

    addressbook::ContactIndex index_;
    std::vector<Member> members_;  // by ContactId
    // The members by identity; made at its first use when a subset was filled without it.
    std::unordered_map<IUnknown*, addressbook::ContactId>& identities();
    std::unordered_map<IUnknown*, addressbook::ContactId> by_identity_;
    bool identities_made_ = true;
    std::vector<addressbook::ContactId> fields_dirty_;
    std::vector<addressbook::ContactId> texts_dirty_;
    std::vector<addressbook::ContactId> numbers_dirty_;
    // Every member is still unread and not yet in the lists above (a subset, filled
    // without asking its contacts): the lists are made at the first look-up.
    bool all_unread_ = false;
    std::vector<addressbook::ContactId> scanned_;  // the members tested one by one
    std::optional<CleaningOptions> cleaned_with_;
    std::optional<CleaningOptions> options_seen_;
    IOptions* options_object_ = nullptr;  // the object they were read from; compared only
    long options_revision_ = 0;
    DWORD options_read_at_ = 0;
    struct CleanedText {
        HRESULT result;
        std::wstring text;
    };
    addressbook::TextMemo<CleanedText> cleaned_parts_;
    addressbook::TextMemo<CleanedText> cleaned_numbers_;
    addressbook::TextMemo<std::string> name_keys_;
    addressbook::TextMemo<addressbook::NameSearch> name_searches_;
    // The contact being read: its own notices while it is read are not changes.
    IUnknown* reading_ = nullptr;
    bool watching_ = false;
    kit::com::ComPtr<IDispatch> tec_holder_;
};

}  // namespace tec
