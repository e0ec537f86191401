/*
 * Converts late-bound Outlook contact items into address-book contacts, and finds or makes a
 * contact for an e-mail address. A conversion first looks for a cached contact by the item's ID,
 * then copies in countries, name, phones, client name and e-mails, and sets the ID last. Countries
 * must come before phones, because numbers are parsed for the countries the contact already holds.
 * The phone engine and its parser are shared objects taken on first need, and captions are cached
 * between calls. A client name found by a search also travels the other way, through the contact's
 * ID into the Outlook item, which is then saved.
 */
#include "addin/contacts/outlook_contact.h"

#include <map>

#include "TolvoPNR.h"
#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/contact_fields.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/item_rules.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/core/languages.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

namespace modTolvoCommands {

using namespace addin::contacts;
using kit::com::Bstr;
using kit::com::Variant;

namespace {

// Raised by subCheckPhoneNumber when make_engine_objects has returned without leaving a usable
// parser.
constexpr HRESULT kParserMissing = static_cast<HRESULT>(0x80040205L);
constexpr long kQuietConversionError = -1594621686;  // 0xA0F4010A

// The text of an Outlook item's member; empty when the member fails (a field the
// running Outlook version does not have).
std::wstring optional_text(const LateObject& item, const wchar_t* member) {
    // Declared outside the lambda and assigned only once the read has succeeded, so a failure
    // leaves it empty.
    std::wstring value;
    shared::ignoring_errors([&] { value = item.text(member); });
    return value;
}

// The first number the engine recognises in `text` for `country`; empty when none. A
// text the engine refuses counts as no number (traced), so no stored data can put the
// add-in into error mode.
std::wstring recognised_number(IPNRSimpleParser* parser, const std::wstring& text, const std::wstring& country) {
    // Stays empty on each early return and on each failed call, so callers need to test only for
    // an empty text.
    std::wstring found;
    shared::traced(L"modTolvoCommands::subCheckPhoneNumber", [&] {
        Bstr t(text), c(country), empty(L"");
        ComPtr<IPNRParseResult> result;
        checked(parser->Parse(t.get(), empty.get(), empty.get(), c.get(), empty.get(), empty.get(), VARIANT_FALSE, 0,
                              VARIANT_FALSE, result.put()));
        if (!result) return;
        ComPtr<IPNRNumberCollection> numbers;
        checked(result->get_Numbers(numbers.put()));
        if (!numbers) return;
        long count = 0;
        checked(numbers->get_Count(&count));
        if (count < 1) return;
        ComPtr<IPNRNumber> first;
        // This collection counts from 0, unlike the address book's phone numbers and search
        // matches, which count from 1.
        checked(numbers->get_Item(0, first.put()));
        if (first) found = read_text([&](BSTR* v) { return first->get_Text(v); });
    });
    return found;
}

// The names of the countries the engine finds for a country text.
std::vector<std::wstring> country_entries(IPNRLanguage* engine, const std::wstring& country) {
    // Filled entry by entry outside the traced block: when a later entry fails, the names read
    // before it are still returned.
    std::vector<std::wstring> names;
    shared::traced(L"modTolvoCommands::subCheckPhoneNumber", [&] {
        Bstr c(country);
        ComPtr<IPNRCountryCollection> list;
        checked(engine->LookupCountries(c.get(), 0, list.put()));
        if (!list) return;
        long count = 0;
        checked(list->get_Count(&count));
        for (long i = 0; i < count; ++i) {
            ComPtr<IPNRCountry> entry;
            checked(list->get_Item(i, entry.put()));
            if (entry) names.push_back(read_text([&](BSTR* v) { return entry->get_Name(v); }));
        }
    });
    return names;
}

// Takes the engine objects on first need, as the add-in's start-up takes them.
void make_engine_objects(ITEC* tec) {
    // The parser is stored last and so doubles as the "done" mark: if an earlier step yields
    // nothing, the next call tries again and reuses an objPNR it already holds. The quiet returns
    // are no success signal; subCheckPhoneNumber tests for the parser itself.
    PhoneEngineObjects& engine = phone_engine();
    if (engine.objParserSimple) return;
    if (!engine.objPNR) checked(tec->get_PNR(engine.objPNR.put()));
    if (!engine.objPNR) return;
    ComPtr<IPNRLanguage> language = engine.objPNR.try_query<IPNRLanguage>();
    if (!language) return;
    ComPtr<IPNRSimpleParser> parser;
    checked(language->GetParser(nullptr, parser.put()));
    if (parser) parser.query(engine.objParserSimple);
}

// Compares the texts exactly, so "030 1234" and "0301234" count as two different numbers. The
// collection is numbered from 1 to its count.
bool has_number_to_display(IPhoneNumberCollection* phones, const std::wstring& number) {
    long count = 0;
    checked(phones->get_Count(&count));
    for (long i = 1; i <= count; ++i) {
        ComPtr<IPhoneNumber> p;
        checked(phones->get_Item(i, p.put()));
        if (p && read_text([&](BSTR* v) { return p->get_NumberToDisplay(v); }) == number) return true;
    }
    return false;
}

// The country of the fallback parse: the chosen country when the user lets it be
// assumed, else none (numbers in international form only).
std::wstring fallback_country(ITEC* tec) {
    // Without options the result is the empty country, but a failed read of the options' own
    // values is raised to the caller.
    ComPtr<IOptions> options;
    if (FAILED(tec->get_Options(options.put())) || !options) return L"";
    VARIANT_BOOL assume = VARIANT_FALSE;
    checked(options->get_AssumeCountry(&assume));
    return addin::contacts::assumed_country(assume != VARIANT_FALSE,
                                            read_text([&](BSTR* v) { return options->get_CountryName(v); }));
}

}  // namespace

std::wstring fncPhoneCaption(const addin::contacts::PhoneField& field) {
    // A walk over thousands of contacts asks for the same few captions: each is read from
    // the translator once per language (the translator lives in another apartment).
    static std::wstring language;
    // Keyed by the caption key alone. The " II" is appended on return, so a first and a second
    // field with the same key share one entry: the text "Business" gives "Business" and "Business
    // II".
    static std::map<std::wstring, std::wstring> captions;
    const std::wstring current = modGenericLanguages::LNG_LanguageCode();
    // An empty language code clears the cache on each call, since texts kept under an unknown
    // language could not be told from those of another one.
    if (current != language || current.empty()) {
        captions.clear();
        language = current;
    }
    auto it = captions.find(field.caption_key);
    if (it == captions.end()) it = captions.emplace(field.caption_key, modGenericLanguages::LNG_Translate(field.caption_key)).first;
    return field.second ? it->second + L" II" : it->second;
}

// Cleans the number, looks for a duplicate, builds the entry, parses it and only then adds it.
// Because Add is the last step, each earlier return or error leaves the contact's phone list as it
// was.
void subCheckPhoneNumber(IABContact* contact, std::wstring& number, const std::wstring& caption, bool mobile,
                         bool fax) {
    const wchar_t* where = L"modTolvoCommands::subCheckPhoneNumber";
    if (!contact) {
        modAPI::subTraceError(where, L"abContact Is Nothing");
        return;
    }
    shared::guarded(L"subCheckPhoneNumber", [&] {
        modErroHandling::subSetLastStep(L"Checking the phone number '" + number + L"' to the contact " +
                                        full_name_of(contact));
        ComPtr<IPhoneNumberCollection> phones;
        checked(contact->get_PhoneNumbers(phones.put()));
        if (!phones) return modAPI::subTraceError(where, L"abContact.PhoneNumbers");
        ComPtr<ICountryCollection> countries;
        checked(contact->get_Countries(countries.put()));
        if (!countries) return modAPI::subTraceError(where, L"abContact.Countries");
        if (!has_settings()) return modAPI::subTraceError(where, L"objCommonSettings Is Nothing");
        ComPtr<ITEC> tec = settings_tec();
        if (!tec) return modAPI::subTraceError(where, L"objCommonSettings.objTEC Is Nothing");

        // The trimmed text reaches the caller even when the number is then found too short,
        // already present or not recognisable.
        number = trimmed(number);
        if (number.size() < kShortestNumber) return;
        make_engine_objects(tec.get());
        PhoneEngineObjects& engine = phone_engine();
        ComPtr<IPNRSimpleParser> parser =
            engine.objParserSimple ? engine.objParserSimple.try_query<IPNRSimpleParser>() : nullptr;
        if (!parser) shared::raise(kParserMissing, L"objParserSimple Is Nothing");
        // Tested before anything is created or parsed, so converting a cached contact again does
        // not add the same displayed number twice.
        if (has_number_to_display(phones.get(), number)) return;

        ComPtr<IPhoneNumber> phone;
        checked(contact->CreatePhoneNumber(phone.put()));
        if (!phone) return modAPI::subTraceError(where, L"objPhone Is Nothing");
        checked(phone->put_NumberToDisplay(Bstr(number).get()));
        checked(phone->put_Name(Bstr(caption).get()));
        checked(phone->put_IsMobile(mobile ? VARIANT_TRUE : VARIANT_FALSE));
        checked(phone->put_IsFax(fax ? VARIANT_TRUE : VARIANT_FALSE));

        std::wstring to_call;
        // Without the language interface the country loop ends at once and only the fallback parse
        // is left.
        ComPtr<IPNRLanguage> language = engine.objPNR ? engine.objPNR.try_query<IPNRLanguage>() : nullptr;
        const std::vector<std::wstring> country_texts = countries_of(contact).value_or(std::vector<std::wstring>{});
        // Each country text may stand for several engine countries. They are tried in order and
        // the first one that yields a number wins, so the order of the contact's countries decides
        // how a national number is read.
        for (const std::wstring& country : country_texts) {
            if (!language) break;
            for (const std::wstring& entry : country_entries(language.get(), country)) {
                // The text is parsed here with a trailing space, while the fallback below passes
                // it without one. The displayed number keeps the trimmed form in both cases.
                to_call = recognised_number(parser.get(), number + L" ", entry);
                if (!to_call.empty()) break;
            }
            // The inner break leaves only the loop over the engine's entries; without this one the
            // next country text would overwrite the number found.
            if (!to_call.empty()) break;
        }
        if (to_call.empty()) to_call = recognised_number(parser.get(), number, fallback_country(tec.get()));
        // The unfinished entry is simply released here, as it has not joined the collection yet.
        if (to_call.empty()) return;
        checked(phone->put_NumberToCall(Bstr(to_call).get()));
        checked(phones->Add(phone.get()));
    });
}

ComPtr<IABContact> fncOutlookContactToTECContact(const LateObject& item) {
    const wchar_t* where = L"modTolvoCommands::fncOutlookContactToTECContact";
    if (!item) {
        modAPI::subTraceError(where, L"objContact Is Nothing");
        return nullptr;
    }
    ComPtr<IABContact> contact;
    try {
        // FileAs is preferred for the name, with Subject used when it is empty. Either read may
        // fail, which ends the conversion in the handler below.
        std::wstring name = item.text(L"FileAs");
        if (name.empty()) name = item.text(L"Subject");
        modErroHandling::subSetLastStep(L"Finding the ABContact object for the current Outlook item:  " + name);
        const std::wstring key = contact_id(item.text(L"EntryID"), item.object(L"Parent").text(L"StoreID"));
        ComPtr<ITEC> tec = settings_tec();
        if (!tec) shared::raise(shared::vb_error::ObjectNotSet, L"objCommonSettings.objTEC Is Nothing");
        // A failed look-up counts as "not cached": the contact stays null and a new one is created
        // further down.
        shared::ignoring_errors([&] {
            ComPtr<IABContactsCollection> book;
            checked(tec->get_ABContacts(book.put()));
            if (book) checked(book->FindByID(Bstr(key).get(), contact.put()));
        });
        if (contact) {
            shared::ignoring_errors([&] { subSearchTolvoName(contact.get()); });
            // A found contact is kept only if its ID, read after the client name search, still
            // equals the key. Otherwise it is dropped and a new one takes its place, so the item's
            // data does not go into a contact of another ID.
            if (id_of(contact.get()) != key) contact = nullptr;
        }
        if (!contact) checked(tec->CreateABContact(contact.put()));
        if (!contact) return contact;
        // Runs before the phone loop because subCheckPhoneNumber reads the contact's countries
        // back. Each field has its own guard, so one that fails does not cost the others.
        for (const wchar_t* field : outlook_item_country_fields()) {
            shared::ignoring_errors([&] {
                const std::wstring country = item.text(field);
                if (!country.empty()) add_missing_countries(contact.get(), {country});
            });
        }
        put_text(contact.get(), &IABContact::put_FullName, name);
        for (const PhoneField& field : outlook_item_phone_fields()) {
            // A local copy, because subCheckPhoneNumber writes the trimmed text back; the Outlook
            // item is not changed by it.
            std::wstring number = item.text(field.member);
            subCheckPhoneNumber(contact.get(), number, fncPhoneCaption(field), field.mobile, false);
        }
        const std::wstring radio = item.text(kClientNameField);
        // The old field is read through optional_text, so an item without it still converts,
        // whereas a failing read of the current field ends the conversion.
        const std::wstring handle = stored_client_handle(radio, optional_text(item, kOldClientNameField));
        if (!handle.empty()) {
            // A refused client name is only traced; e-mails and ID still follow. An empty handle
            // leaves the name the contact already has.
            if (!shared::ignoring_errors(
                    [&] { put_text(contact.get(), &IABContact::put_TolvoName, client_name_of_handle(handle)); }))
                modAPI::subTraceError(where, L"Failed to put TolvoName for '" + handle + L"'.");
        }
        add_missing_emails(contact.get(), modRedemption::fncGetContactEmails(item));
        put_text(contact.get(), &IABContact::put_ID,
                 contact_id(item.text(L"EntryID"), item.object(L"Parent").text(L"StoreID")));
        return contact;
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"fncOutlookContactToTECContact");
        // This one error number is not reported, but the caller still gets no contact.
        if (e.number != kQuietConversionError)
            modErroHandling::subErrorHandler(e.description, e.number, e.line, e.procedure);
        return nullptr;
    }
}

// Looks by address, then by name, and creates a contact only when both find nothing. The address
// is stored only in a new contact; one found by name is returned without it. Found and new
// contacts alike then go through the client name search.
ComPtr<IABContact> fncGetABContact(const std::wstring& email, const std::wstring& name) {
    ComPtr<IABContact> contact;
    if (email.empty()) return contact;
    shared::guarded(L"modTolvoCommands.fncGetABContact", [&] {
        ComPtr<ITEC> tec = settings_tec();
        if (!tec) shared::raise(shared::vb_error::ObjectNotSet, L"objCommonSettings.objTEC Is Nothing");
        ComPtr<IABContactsCollection> book;
        checked(tec->get_ABContacts(book.put()));
        if (!book) shared::raise(shared::vb_error::ObjectNotSet, L"ABContacts Is Nothing");
        checked(book->FindByEmail(Bstr(email).get(), contact.put()));
        // The address book refuses a look-up by an empty name: a sender without a display
        // name is made from the address alone.
        if (!contact && !name.empty()) checked(book->FindByName(Bstr(name).get(), contact.put()));
        if (!contact) {
            checked(tec->CreateABContact(contact.put()));
            if (!contact) return;
            put_text(contact.get(), &IABContact::put_FullName, name);
            checked(contact->AddEmail(Bstr(email).get()));
        }
        subSearchTolvoName(contact.get());
    });
    return contact;
}

// Each step has its own guard, so a failed search or save does not disturb the caller. The name is
// set on the contact first and written to Outlook second, so a contact without an Outlook item can
// still receive one.
void subSearchTolvoName(IABContact* contact) {
    if (!contact) return;
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Searching for the Tolvo name of the contact " + full_name_of(contact));
    });
    // Starts as true so that missing settings, missing options or a failed read all end the
    // search.
    bool stop = true;
    shared::ignoring_errors([&] {
        ComPtr<ITEC> tec = settings_tec();
        ComPtr<IOptions> options;
        if (!tec || FAILED(tec->get_Options(options.put())) || !options) return;
        VARIANT_BOOL add = VARIANT_FALSE;
        checked(options->get_AutoAddTolvoNames(&add));
        // An existing client name stops everything here, including the write to Outlook below, so
        // it is neither replaced nor saved again.
        stop = settings_error_mode() || add == VARIANT_FALSE || !tolvo_name_of(contact).empty();
    });
    if (stop) return;
    ComPtr<IABContactsCollection> matches;
    long count = 0;
    shared::ignoring_errors([&] {
        checked(contact->SearchMatchByName(matches.put()));
        if (matches) checked(matches->get_Count(&count));
    });
    if (!matches || count == 0) return;
    shared::ignoring_errors([&] {
        ComPtr<IABContact> first;
        checked(matches->get_Item(1, first.put()));
        // Takes the first of the matches, at index 1, however many there are.
        if (first) put_text(contact, &IABContact::put_TolvoName, tolvo_name_of(first.get()));
    });
    shared::ignoring_errors([&] {
        // Read back from the contact rather than kept from the match, so Outlook gets only a name
        // the contact really took. The item stores the handle form, which
        // fncOutlookContactToTECContact turns back into a name.
        const std::wstring name = tolvo_name_of(contact);
        if (id_of(contact).empty() || name.empty()) return;
        LateObject item = fncGetOutlookContact(contact);
        if (!item) return;
        item.put(kClientNameField, Variant(std::wstring_view(handle_of_client_name(name))));
        item.call(L"Save");
    });
}

// Splits the contact's ID into the entry and store parts that contact_id joined. An ID that does
// not split, a missing Outlook session object or a failed call gives an empty object, which
// callers must test.
LateObject fncGetOutlookContact(IABContact* contact) {
    if (!contact) {
        modAPI::subTraceError(L"modTolvoCommands::fncGetOutlookContact", L"objContact Is Nothing");
        return nullptr;
    }
    LateObject item;
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Trying to find the Outlook contact " + full_name_of(contact));
        const auto parts = split_contact_id(id_of(contact));
        if (!parts || !modOutlookCode::oun) return;
        item = modOutlookCode::oun.call_object(
            L"GetItemFromID", {Variant(std::wstring_view(parts->first)), Variant(std::wstring_view(parts->second))});
    });
    return item;
}

}  // namespace modTolvoCommands

namespace modRedemption {

// Addresses are collected outside the guarded block, so those read before an error are still
// returned. Without a session or message the list is empty, which leaves the converted contact's
// e-mails as they are.
std::vector<std::wstring> fncGetContactEmails(const shared::LateObject& item) {
    std::vector<std::wstring> emails;
    shared::ignoring_errors([&] {
        modErroHandling::subSetLastStep(L"Trying to find all emails from " + item.text(L"FileAs"));
        const Session session = RDL_GetSession();
        if (!session) return;
        const addin::contacts::rdo::ContactItem contact(kit::com::ComPtr<IDispatch>(
            session.GetMessageFromID(item.text(L"EntryID"), item.object(L"Parent").text(L"StoreID")).dispatch()));
        if (!contact) return;
        for (int n = 1; n <= 3; ++n) {
            const std::wstring address = contact.EmailAddress(n);
            if (!addin::contacts::outlook_email_taken(address, contact.EmailAddressType(n))) continue;
            modErroHandling::subSetLastStep(L"Checking if for email doubles for email " + address);
            // An address goes in only if the list so far lacks it, so the slots' order is kept: A,
            // B, A gives A, B.
            if (!addin::contacts::missing_entries(emails, {address}).empty()) emails.push_back(address);
        }
    });
    return emails;
}

}  // namespace modRedemption
