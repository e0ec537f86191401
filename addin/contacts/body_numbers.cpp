/*
 * Turns the text of a mail body into a new contact that carries the phone numbers found in it, and
 * separately copies sender details from an Exchange entry into a given contact. subAnalyzeBody
 * clears the toolbar's old result, calls fncFindBodyNumbers and shows what comes back. That
 * function readies the parser, parses, passes the findings through body_phones and builds the
 * contact from them. The parser is kept in the objects shared through phone_engine(), so the first
 * call sets it up and later calls use it again.
 */
#include "addin/contacts/body_numbers.h"

#include "TolvoPNR.h"
#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/contact_fields.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/item_rules.h"
#include "addin/contacts/outlook_contact.h"
#include "addin/core/error_handling.h"
#include "addin/core/languages.h"
#include "shared/runtime/guard.h"

namespace modAnalyzeBody {

using addin::contacts::checked;
using addin::contacts::read_text;
using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

constexpr wchar_t kPlace[] = L"modAnalyzeBody::subAnalyzeBody";
constexpr wchar_t kFoundInBody[] = L"Found in body";
constexpr HRESULT kEngineMissing = static_cast<HRESULT>(0x80040205L);

// A parser is made only in the call that takes objPNR from the component. When objPNR is already
// set, objParserSimple is expected to be set with it, so code that fills or clears one of the two
// must do the same to the other.
ComPtr<IPNRSimpleParser> body_parser(ITEC* tec) {
    addin::contacts::PhoneEngineObjects& engine = addin::contacts::phone_engine();
    bool taken_here = false;
    if (!engine.objPNR) {
        checked(tec->get_PNR(engine.objPNR.put()));
        taken_here = true;
    }
    // A getter can succeed and still hand out nothing, so the pointer is tested apart from its
    // HRESULT.
    if (!engine.objPNR) shared::raise(kEngineMissing, L"objPNR Is Nothing");
    if (taken_here) {
        ComPtr<IPNRLanguage> language = engine.objPNR.try_query<IPNRLanguage>();
        ComPtr<IPNRSimpleParser> parser;
        if (language) checked(language->GetParser(nullptr, parser.put()));
        if (parser) parser.query(engine.objParserSimple);
    }
    // Read back from the shared slot, so a parser made just now and one kept from an earlier call
    // go the same way, and a failed query ends in the error below.
    ComPtr<IPNRSimpleParser> parser =
        engine.objParserSimple ? engine.objParserSimple.try_query<IPNRSimpleParser>() : nullptr;
    if (!parser) shared::raise(kEngineMissing, L"objParserSimple Is Nothing");
    return parser;
}

// The country name is read whether or not the option to assume it is on; assumed_country decides
// what the parser is given.
std::wstring parse_country(ITEC* tec) {
    ComPtr<IOptions> options;
    checked(tec->get_Options(options.put()));
    VARIANT_BOOL assume = VARIANT_FALSE;
    checked(options->get_AssumeCountry(&assume));
    return addin::contacts::assumed_country(assume != VARIANT_FALSE,
                                            read_text([&](BSTR* v) { return options->get_CountryName(v); }));
}

// The numbers the engine found; none when it gave no result or no list (traced).
std::optional<std::vector<addin::contacts::FoundNumber>> found_numbers(IPNRSimpleParser* parser, const Bstr& text,
                                                                        const std::wstring& country, bool html) {
    // The strings stay in locals because Parse gets bare BSTR pointers, which must live until it
    // returns.
    Bstr c(country), empty(L"");
    ComPtr<IPNRParseResult> result;
    checked(parser->Parse(text.get(), empty.get(), empty.get(), c.get(), empty.get(), empty.get(),
                          html ? VARIANT_TRUE : VARIANT_FALSE, 0, VARIANT_FALSE, result.put()));
    if (!result) {
        modAPI::subTraceError(kPlace, L"objParseResults Is Nothing");
        return std::nullopt;
    }
    ComPtr<IPNRNumberCollection> numbers;
    checked(result->get_Numbers(numbers.put()));
    if (!numbers) {
        modAPI::subTraceError(kPlace, L"objCollFoundNumbers Is Nothing");
        return std::nullopt;
    }
    modErroHandling::subSetLastStep(L"Adding found phone numbers to ");
    long count = 0;
    checked(numbers->get_Count(&count));
    std::vector<addin::contacts::FoundNumber> found;
    // This collection counts from 0, so three numbers are items 0, 1 and 2. A missing one is
    // traced and skipped, and the rest are still taken.
    for (long i = 0; i < count; ++i) {
        ComPtr<IPNRNumber> n;
        checked(numbers->get_Item(i, n.put()));
        if (!n) {
            modAPI::subTraceError(kPlace, L"objCurrNr Is Nothing");
            continue;
        }
        addin::contacts::FoundNumber f;
        f.text = read_text([&](BSTR* v) { return n->get_Text(v); });
        f.as_found = read_text([&](BSTR* v) { return n->get_TextAsFound(v); });
        f.name = read_text([&](BSTR* v) { return n->get_Name(v); });
        VARIANT_BOOL fax = VARIANT_FALSE, fax_only = VARIANT_FALSE;
        checked(n->get_IsFax(&fax));
        checked(n->get_IsFaxOnly(&fax_only));
        f.fax = fax != VARIANT_FALSE;
        f.fax_only = fax_only != VARIANT_FALSE;
        found.push_back(std::move(f));
    }
    return found;
}

}  // namespace

// Null without an error means a blank text, no numbers, or no contact handed out by the component;
// a missing component or parser raises. The parser is fetched before the blank test, so a missing
// engine is reported even for a blank body.
ComPtr<IABContact> fncFindBodyNumbers(const Bstr& text, bool html) {
    modErroHandling::subSetLastStep(L"Parsing body of email to find all phone numbers in it");
    ComPtr<ITEC> tec = addin::contacts::settings_tec();
    if (!tec) shared::raise(shared::vb_error::ObjectNotSet, L"objCommonSettings.objTEC Is Nothing");
    ComPtr<IPNRSimpleParser> parser = body_parser(tec.get());
    // Only spaces count as blank: a text of tabs or line breaks is still parsed.
    if (text.view().find_first_not_of(L' ') == std::wstring_view::npos) return nullptr;  // blank: nothing to parse
    const auto found = found_numbers(parser.get(), text, parse_country(tec.get()), html);
    if (!found || found->empty()) return nullptr;
    ComPtr<IABContact> contact;
    checked(tec->CreateABContact(contact.put()));
    if (!contact) {
        modAPI::subTraceError(kPlace, L"objABFoundContact Is Nothing");
        return nullptr;
    }
    addin::contacts::put_text(contact.get(), &IABContact::put_FullName, kFoundInBody);
    ComPtr<IPhoneNumberCollection> phones;
    checked(contact->get_PhoneNumbers(phones.put()));
    for (const addin::contacts::BodyPhone& p : addin::contacts::body_phones(*found)) {
        ComPtr<IPhoneNumber> phone;
        checked(contact->CreatePhoneNumber(phone.put()));
        if (!phone) {
            modAPI::subTraceError(kPlace, L"objNewPhone Is Nothing");
            continue;
        }
        // The engine names a number's kind by a key of the language table; the menus show
        // the name as it is, so it is put in the user's language here.
        const std::wstring name = p.name.empty() ? p.name : modGenericLanguages::LNG_Translate(p.name);
        // The phone is filled before it joins the collection, so an error in one of these calls
        // leaves no half-filled entry there.
        checked(phone->put_Name(Bstr(name).get()));
        checked(phone->put_NumberToCall(Bstr(p.to_call).get()));
        checked(phone->put_NumberToDisplay(Bstr(p.to_display).get()));
        checked(phone->put_IsFax(p.fax ? VARIANT_TRUE : VARIANT_FALSE));
        checked(phones->Add(phone.get()));
    }
    return contact;
}

// Outside a task pane the old menu is hidden before parsing, so numbers of the previous mail do
// not stay on show when this one has none or parsing fails.
ComPtr<IABContact> subAnalyzeBody(addin::contacts::AnalysisToolbar& toolbar, const Bstr& text, bool html) {
    ComPtr<IABContact> found;
    shared::guarded(L"subAnalyzeBody", [&] {
        if (!toolbar.IsTaskPane()) toolbar.hideBody();
        found = fncFindBodyNumbers(text, html);
        // Leaves only the lambda; the function then returns the null contact.
        if (!found) return;
        if (toolbar.IsTaskPane()) {
            const shared::LateObject item = toolbar.current_item();
            toolbar.AddBodyDropdown(item ? item.object(L"GetInspector") : nullptr, found.get());
        } else {
            toolbar.ShowBody(found.get());
        }
    });
    return found;
}

}  // namespace modAnalyzeBody

namespace modAnalyzeCommon {

using addin::contacts::checked;
using kit::com::Bstr;

// Values are written straight into the contact one by one, so what was copied before a failure
// stays in it.
void subGetExchangeValues(const addin::contacts::rdo::AddressEntry& entry, IABContact* contact) {
    shared::guarded(L"subGetExchangeValues", [&] {
        if (!contact) shared::raise(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
        const std::wstring country = shared::text_of(entry.Fields(addin::contacts::kExchangeCountryTag));
        if (!country.empty()) checked(contact->AddCountry(Bstr(country).get()));
        for (const addin::contacts::ExchangePhoneTag& row : addin::contacts::exchange_phone_tags()) {
            // The literal suffix gets no space of its own, so the row must bring one: the parts
            // "Phone", "Office" and " 2" give "Phone Office 2".
            std::wstring caption = modGenericLanguages::LNG_Translate(row.caption_key);
            if (row.caption_suffix_key) caption += L" " + modGenericLanguages::LNG_Translate(row.caption_suffix_key);
            caption += row.literal_suffix;
            std::wstring number = shared::text_of(entry.Fields(row.tag));
            // Unlike the country, the number is not tested for being empty here;
            // subCheckPhoneNumber is called for every row.
            modTolvoCommands::subCheckPhoneNumber(contact, number, caption, row.mobile, false);
        }
        const auto client_name =
            addin::contacts::exchange_client_name(shared::text_of(entry.Fields(addin::contacts::kExchangeClientNameTag)));
        // Without a value the contact keeps the client name it had.
        if (client_name) addin::contacts::put_text(contact, &IABContact::put_TolvoName, *client_name);
    });
}

}  // namespace modAnalyzeCommon
