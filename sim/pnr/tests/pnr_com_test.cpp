// The engine's COM face as its callers use it: the e-mail component's creation sequence,
// the add-in's late-bound parses of mail bodies and contact fields, and the settings
// dialog's countries.
#include <windows.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TolvoPNR.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"
#include "kit/testing/hresult.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;

namespace {

// The component's CreatePNRObject: create, initialise with "", language object for "EN".
ComPtr<IPNRLanguage> make_language() {
    ComPtr<IPNRParent> engine;
    EXPECT_HR(S_OK, kit::com::create_instance(L"TolvoPNR.PNRParent", engine, CLSCTX_ALL));
    // gtest's fatal checks need a function returning void, so a failure is recorded here and
    // passed on as null; the tests that call this stop on it with ASSERT_TRUE.
    if (!engine) return nullptr;
    EXPECT_HR(S_OK, engine->Initialize(Bstr(L"").get()));
    ComPtr<IPNRLanguage> language;
    EXPECT_HR(S_OK, engine->GetLanguage(Bstr(L"EN").get(), language.put()));
    // The local engine reference ends with this function, so the tests work with a language object
    // that has to live without it.
    return language;
}

// A call by member name, as a VB-style caller makes it; arguments in declaration order.
HRESULT late(IDispatch* object, const wchar_t* name, const std::vector<Variant>& args, Variant& result) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    // DISPPARAMS expects the arguments last to first, hence the backward walk. The VARIANTs are
    // plain bitwise copies that are not cleared here, so args must stay alive until Invoke
    // returns.
    std::vector<VARIANT> reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->get());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // Passing both flags lets one helper call methods such as Parse and read properties such as
    // Count, as a late-bound caller does when its syntax can't tell the two apart.
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                          result.put(), nullptr, nullptr);
}

// Records a test failure and returns null when the member gives something other than an object, so
// callers can test the pointer and go on.
ComPtr<IDispatch> late_object(IDispatch* object, const wchar_t* name, const std::vector<Variant>& args = {}) {
    Variant v;
    EXPECT_HR(S_OK, late(object, name, args, v)) << name;
    if (v.vt() != VT_DISPATCH) {
        ADD_FAILURE() << name << " gave no object";
        return nullptr;
    }
    return ComPtr<IDispatch>(V_DISPATCH(&v.get()));
}

std::wstring late_text(IDispatch* object, const wchar_t* name) {
    Variant v;
    EXPECT_HR(S_OK, late(object, name, {}, v)) << name;
    // The placeholder keeps a value that is no string apart from an empty string in a failed
    // comparison.
    return v.as_string().value_or(L"<no text>");
}

long late_long(IDispatch* object, const wchar_t* name, const std::vector<Variant>& args = {}) {
    Variant v;
    EXPECT_HR(S_OK, late(object, name, args, v)) << name;
    // No count can be -1, so a value that is no number stands out, and the loop in read_numbers
    // then runs zero times.
    return v.as_long().value_or(-1);
}

// What VB calls Nothing: a variant of type VT_DISPATCH holding a null pointer, which differs from
// an empty variant. simple_parser passes it as the object argument of GetParser.
Variant nothing() {
    Variant v;
    V_VT(v.ptr()) = VT_DISPATCH;
    V_DISPATCH(v.ptr()) = nullptr;
    return v;
}

std::wstring error_description() {
    ComPtr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's error object and clears it, so this has to run right
    // after the failing call, and a second call would give an empty text.
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return L"";
    Bstr text;
    info->GetDescription(text.put());
    return text.str();
}

// One number as the add-in sees it. EXPECT_EQ on whole vectors needs the comparison below, and
// gtest uses the stream operator to print the entries that differ.
struct Found {
    std::wstring text, asFound, name;
    bool fax, faxOnly;
    friend bool operator==(const Found& a, const Found& b) {
        return a.text == b.text && a.asFound == b.asFound && a.name == b.name && a.fax == b.fax &&
               a.faxOnly == b.faxOnly;
    }
    friend std::ostream& operator<<(std::ostream& os, const Found& f) {
        // Narrowing each character is enough for a failure message, but characters outside ASCII,
        // such as the no-break space, may print wrongly; the comparison itself uses the wide
        // strings.
        return os << std::string(f.text.begin(), f.text.end()) << " '"
                  << std::string(f.asFound.begin(), f.asFound.end()) << "' "
                  << std::string(f.name.begin(), f.name.end()) << (f.fax ? " fax" : "") << (f.faxOnly ? " only" : "");
    }
};

// What the add-in reads of a parse: the result's first member, then every number by index from 0.
std::vector<Found> read_numbers(IDispatch* result) {
    std::vector<Found> found;
    ComPtr<IDispatch> numbers = late_object(result, L"Numbers");
    if (!numbers) return found;
    const long count = late_long(numbers.get(), L"Count");
    for (long i = 0; i < count; ++i) {
        ComPtr<IDispatch> n = late_object(numbers.get(), L"Item", {Variant(i)});
        // A missing item is left out, not fatal: late_object has already recorded the failure, and
        // the list comes out shorter than expected.
        if (!n) continue;
        Variant fax, faxOnly;
        late(n.get(), L"IsFax", {}, fax);
        late(n.get(), L"IsFaxOnly", {}, faxOnly);
        // The flags are compared with VARIANT_TRUE, which is -1, so a boolean handed back as 1
        // would read as false here.
        found.push_back({late_text(n.get(), L"Text"), late_text(n.get(), L"TextAsFound"), late_text(n.get(), L"Name"),
                         V_BOOL(&fax.get()) == VARIANT_TRUE, V_BOOL(&faxOnly.get()) == VARIANT_TRUE});
    }
    return found;
}

ComPtr<IDispatch> simple_parser(IDispatch* language) { return late_object(language, L"GetParser", {nothing()}); }

// The add-in's parse: (text, "", "", country, "", "", flag, 0, 0).
ComPtr<IDispatch> late_parse(IDispatch* parser, const std::wstring& text, const std::wstring& country, Variant flag) {
    // One empty string fills the four text arguments that this caller doesn't use. The last
    // argument goes in as a long 0 where the typed call has VARIANT_FALSE, so the late-bound call
    // has to accept a number for a boolean.
    Variant e(L"");
    return late_object(parser, L"Parse",
                       {Variant(text), e, e, Variant(country), e, e, std::move(flag), Variant(0L), Variant(0L)});
}

}  // namespace

TEST(PNRCom, TheComponentsSequenceGivesALanguageObjectThatLivesOnItsOwn) {
    ComPtr<IPNRParent> engine;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoPNR.PNRParent", engine, CLSCTX_ALL));
    Bstr path;
    ASSERT_HR(S_OK, engine->GetPNREnginePath(path.put()));
    const std::wstring file = path.str();
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << file.c_str();
    // TolvoPNR.dll is 12 characters long, so this compares the file name and leaves the folder
    // open.
    EXPECT_EQ(file.substr(file.size() - 12), L"TolvoPNR.dll");

    ASSERT_HR(S_OK, engine->Initialize(Bstr(L"").get()));
    ComPtr<IPNRLanguage> language;
    ASSERT_HR(S_OK, engine->GetLanguage(Bstr(L"EN").get(), language.put()));
    ASSERT_TRUE(language);
    // Gives up the test's reference to the engine before the language object is used, so
    // everything from here on proves that the language object keeps what it needs.
    engine = nullptr;

    // The availability test: the first member with an object argument, called with none.
    ComPtr<IPNRSimpleParser> parser;
    ASSERT_HR(S_OK, language->GetParser(nullptr, parser.put()));
    ASSERT_TRUE(parser);
    ComPtr<IPNRParseResult> result;
    Bstr e(L"");
    // The country argument may stay empty because the number brings its own +49.
    ASSERT_HR(S_OK, parser->Parse(Bstr(L"+49 30 1234567").get(), e.get(), e.get(), e.get(), e.get(), e.get(),
                                  VARIANT_FALSE, 0, VARIANT_FALSE, result.put()));
    EXPECT_EQ(read_numbers(result.get()).size(), 1u);
}

TEST(PNRCom, RefusesWhatItDoesNotOffer) {
    ComPtr<IPNRParent> engine;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoPNR.PNRParent", engine));
    ComPtr<IPNRLanguage> language;
    // Order matters: GetLanguage before Initialize fails with E_UNEXPECTED, whereas a wrong
    // argument later gives E_INVALIDARG.
    EXPECT_HR(E_UNEXPECTED, engine->GetLanguage(Bstr(L"EN").get(), language.put()));
    // Read before any further call on the engine, since another call could replace the error
    // object.
    EXPECT_EQ(error_description(), L"Initialize the engine first");
    // Only an empty settings text is accepted. The refusal does no lasting harm: the next
    // Initialize succeeds, with a null BSTR, which by COM convention equals an empty string.
    EXPECT_HR(E_INVALIDARG, engine->Initialize(Bstr(L"settings.ini").get()));
    ASSERT_HR(S_OK, engine->Initialize(nullptr));
    EXPECT_HR(E_INVALIDARG, engine->GetLanguage(Bstr(L"DE").get(), language.put()));
    // After a refused call the out pointer must still be empty, so a caller can't pick up a
    // half-made object.
    EXPECT_FALSE(language);
    ASSERT_HR(S_OK, engine->GetLanguage(Bstr(L"en").get(), language.put()));

    ComPtr<IPNRSimpleParser> parser;
    // The language object serves as just some object here; anything but null is refused as the
    // argument.
    EXPECT_HR(E_INVALIDARG, language->GetParser(language.get(), parser.put()));
    EXPECT_FALSE(parser);
    ASSERT_HR(S_OK, language->GetParser(nullptr, parser.put()));

    ComPtr<IPNRParseResult> result;
    Bstr e(L""), x(L"x"), text(L"+49 30 1234567");
    // Each of the three calls departs in one argument from a call that would succeed: text in the
    // second, text in the sixth, then a negative number in the eighth.
    EXPECT_HR(E_INVALIDARG, parser->Parse(text.get(), x.get(), e.get(), e.get(), e.get(), e.get(), VARIANT_FALSE, 0,
                                          VARIANT_FALSE, result.put()));
    EXPECT_HR(E_INVALIDARG, parser->Parse(text.get(), e.get(), e.get(), e.get(), e.get(), x.get(), VARIANT_FALSE, 0,
                                          VARIANT_FALSE, result.put()));
    EXPECT_HR(E_INVALIDARG, parser->Parse(text.get(), e.get(), e.get(), e.get(), e.get(), e.get(), VARIANT_FALSE, -1,
                                          VARIANT_FALSE, result.put()));
    EXPECT_FALSE(result);
}

TEST(PNRCom, FindsTheNumbersOfAMailBodyAsTheAddInReadsThem) {
    ComPtr<IPNRLanguage> language = make_language();
    ASSERT_TRUE(language);
    ComPtr<IDispatch> parser = simple_parser(language.get());
    ASSERT_TRUE(parser);
    const std::wstring body =
        L"Hello Anna,\r\n\r\nplease call me at +49 (0)30 1234 5678 or on my mobile: 0171 2345678.\r\n"
        L"Fax: 030 1234 5679\r\nTel./Fax 089 998877\r\n"
        L"Our New York office: +1 (212) 555-0123 ext. 45\r\n"
        L"IBAN DE89 3704 0044 0532 0130 00, order of 21.12.2026, ZIP 10001-1234.\r\n"
        L"Again: +49 30 1234 5678\r\n";
    ComPtr<IDispatch> result = late_parse(parser.get(), body, L"DE", Variant(false));
    ASSERT_TRUE(result);
    // The list follows the order of the body. The IBAN, the date and the ZIP code yield nothing,
    // and the last entry repeats the first because this call doesn't drop duplicates. The
    // extension shows in TextAsFound but not in Text, and the bracketed 0 of the first number is
    // gone from its international form.
    const std::vector<Found> expected = {
        {L"+493012345678", L"+49 (0)30 1234 5678", L"LNGPHONE", false, false},
        {L"+491712345678", L"0171 2345678", L"LNGMOBILE", false, false},
        {L"+493012345679", L"030 1234 5679", L"LNGFAX", true, true},
        {L"+4989998877", L"089 998877", L"LNGFAX", true, false},
        {L"+12125550123", L"+1 (212) 555-0123 ext. 45", L"LNGPHONE", false, false},
        {L"+493012345678", L"+49 30 1234 5678", L"LNGPHONE", false, false},
    };
    EXPECT_EQ(read_numbers(result.get()), expected);

    // With the fallback country "af" the national numbers are Afghan ones.
    result = late_parse(parser.get(), L"+44 20 7946 0958 or 030 1234567", L"af", Variant(false));
    ASSERT_TRUE(result);
    const auto found = read_numbers(result.get());
    // The same parser now reads with another country, so the DE of the earlier call must not
    // linger.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, L"+442079460958");
    EXPECT_EQ(found[1].text, L"+93301234567");
}

TEST(PNRCom, ReadsHtmlBodiesAsShown) {
    ComPtr<IPNRLanguage> language = make_language();
    ASSERT_TRUE(language);
    ComPtr<IDispatch> parser = simple_parser(language.get());
    ASSERT_TRUE(parser);
    // The lower-cased HTML body after its body tag.
    const std::wstring html =
        L"<div class=\"sig\"><p>call <b>+44&nbsp;20 7946 0958</b><br>fax:&nbsp;020&nbsp;7946&nbsp;0959</p>"
        L"<a href=\"tel:+12125550100\">new york</a></div></body></html>";
    // The flag makes the parser read the text as HTML, and GB turns the national 020 7946 0959
    // into +442079460959.
    ComPtr<IDispatch> result = late_parse(parser.get(), html, L"GB", Variant(true));
    ASSERT_TRUE(result);
    // The number in the link's address is missing on purpose, as it isn't shown. The line break
    // tag keeps the fax label away from the first number.
    const std::vector<Found> expected = {
        {L"+442079460958", L"+44\u00A020 7946 0958", L"LNGPHONE", false, false},
        {L"+442079460959", L"020\u00A07946\u00A00959", L"LNGFAX", true, true},
    };
    EXPECT_EQ(read_numbers(result.get()), expected);
}

TEST(PNRCom, CleansContactFieldsCountryByCountry) {
    ComPtr<IPNRLanguage> language = make_language();
    ASSERT_TRUE(language);
    ComPtr<IDispatch> parser = simple_parser(language.get());
    ASSERT_TRUE(parser);
    // Follows one contact field through two steps: the country text is looked up, and the name of
    // the entry found is then handed to Parse. UK, for example, finds an entry whose name makes
    // 020 7946 0958 into +442079460958.
    struct Case {
        const wchar_t* countryText;  // as an Outlook address or the client gives it
        const wchar_t* number;       // as the field holds it
        const wchar_t* cleaned;
    };
    const Case cases[] = {
        {L"Deutschland", L"030 1234567", L"+49301234567"},
        {L"Germany", L"(030) 123 45 67", L"+49301234567"},
        {L"United Kingdom", L"020 7946 0958", L"+442079460958"},
        {L"UK", L"020 7946 0958", L"+442079460958"},
        {L"USA", L"(212) 555-0123", L"+12125550123"},
        {L"France", L"01 42 68 53 00", L"+33142685300"},
        {L"Japan", L"03-1234-5678", L"+81312345678"},
        {L"Ivory Coast", L"+225 27 22 44 55 66", L"+2252722445566"},
    };
    for (const auto& c : cases) {
        // subCheckPhoneNumber: country lookup (text, 0), each entry's name, the number plus one blank.
        ComPtr<IDispatch> countries = late_object(language.get(), L"LookupCountries", {Variant(c.countryText), Variant(0L)});
        ASSERT_TRUE(countries) << c.countryText;
        // A lookup may give several countries; at least one is needed, and the first is used
        // below.
        ASSERT_GE(late_long(countries.get(), L"Count"), 1) << c.countryText;
        ComPtr<IDispatch> entry = late_object(countries.get(), L"Item", {Variant(0L)});
        ASSERT_TRUE(entry);
        // The name has to work as Parse's country argument, so a change to the country names must
        // keep both sides in step.
        const std::wstring name = late_text(entry.get(), L"Name");
        Variant e(L"");
        ComPtr<IDispatch> result = late_object(
            parser.get(), L"Parse",
            {Variant(std::wstring(c.number) + L" "), e, e, Variant(name), e, e, Variant(0L), Variant(0L), Variant(0L)});
        ASSERT_TRUE(result);
        const auto found = read_numbers(result.get());
        // Only the first number is compared, so the list must not be empty before it is indexed.
        ASSERT_FALSE(found.empty()) << c.countryText;
        EXPECT_EQ(found[0].text, c.cleaned) << c.countryText;
    }
}

TEST(PNRCom, LooksCountriesUp) {
    ComPtr<IPNRLanguage> language = make_language();
    ASSERT_TRUE(language);
    struct Case {
        const wchar_t* text;
        long options;
        std::vector<std::wstring> keys;
    };
    // Option 0 also accepts part of a name, so united gives three countries; option 1 wants the
    // whole name, so united gives none while Deutschland still gives DE. No match, or an empty
    // text, is an empty collection with S_OK and not an error.
    const Case cases[] = {
        {L"Germany", 0, {L"DE"}},
        {L"de", 0, {L"DE"}},
        {L"+44", 0, {L"GB"}},
        {L"Côte d'Ivoire", 0, {L"CI"}},
        {L"united", 0, {L"AE", L"GB", L"US"}},
        {L"united", 1, {}},
        {L"Deutschland", 1, {L"DE"}},
        {L"Atlantis", 0, {}},
        {L"", 0, {}},
    };
    for (const auto& c : cases) {
        ComPtr<IPNRCountryCollection> countries;
        ASSERT_HR(S_OK, language->LookupCountries(Bstr(c.text).get(), c.options, countries.put()));
        long count = -1;
        ASSERT_HR(S_OK, countries->get_Count(&count));
        std::vector<std::wstring> keys;
        for (long i = 0; i < count; ++i) {
            ComPtr<IPNRCountry> country;
            ASSERT_HR(S_OK, countries->get_Item(i, country.put()));
            Bstr key;
            country->get_Key(key.put());
            keys.push_back(key.str());
        }
        // Sorted so that the comparison doesn't depend on the order in which the lookup returns
        // its matches.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, c.keys) << c.text << " " << c.options;
    }
    ComPtr<IPNRCountryCollection> none;
    // Options other than those above are refused, even for a country that exists.
    EXPECT_HR(E_INVALIDARG, language->LookupCountries(Bstr(L"Germany").get(), 2, none.put()));
}

TEST(PNRCom, CountriesForTheSettingsDialog) {
    ComPtr<IPNRLanguage> language = make_language();
    ASSERT_TRUE(language);
    struct Case {
        const wchar_t* key;
        const wchar_t* name;
        const wchar_t* prefix;
        const wchar_t* storedKey;
    };
    // Keys are accepted in either case but come back in capitals, and the dialling prefix has no
    // plus.
    const Case cases[] = {
        {L"DE", L"Germany", L"49", L"DE"},
        {L"us", L"United States", L"1", L"US"},
        {L"GB", L"United Kingdom", L"44", L"GB"},
        {L"ee", L"Estonia", L"372", L"EE"},
        {L"AF", L"Afghanistan", L"93", L"AF"},
    };
    for (const auto& c : cases) {
        ComPtr<IPNRCountry> country;
        ASSERT_HR(S_OK, language->GetCountryByKey(Bstr(c.key).get(), country.put())) << c.key;
        Bstr name, prefix, key;
        EXPECT_HR(S_OK, country->get_Name(name.put()));
        EXPECT_HR(S_OK, country->get_DiallingPrefix(prefix.put()));
        EXPECT_HR(S_OK, country->get_Key(key.put()));
        EXPECT_EQ(name.str(), c.name);
        EXPECT_EQ(prefix.str(), c.prefix);
        EXPECT_EQ(key.str(), c.storedKey);
    }
    // GetCountryByKey is stricter than LookupCountries: a name, a calling code or an empty text is
    // an error here, and the out pointer stays empty.
    for (const wchar_t* unknown : {L"XX", L"", L"Germany", L"49"}) {
        ComPtr<IPNRCountry> country;
        EXPECT_HR(E_INVALIDARG, language->GetCountryByKey(Bstr(unknown).get(), country.put())) << unknown;
        EXPECT_FALSE(country);
    }

    // Every country, each with a distinct key that GetCountryByKey takes back.
    ComPtr<IPNRCountryCollection> all;
    ASSERT_HR(S_OK, language->get_Countries(all.put()));
    long count = 0;
    ASSERT_HR(S_OK, all->get_Count(&count));
    // The exact size of the country table; adding or removing a country means changing this number
    // as well.
    EXPECT_EQ(count, 247);
    ComPtr<IUnknown> unknown;
    // _NewEnum is the member behind For Each in VB. It returns a plain IUnknown, which has to be
    // queried for IEnumVARIANT.
    ASSERT_HR(S_OK, all->get__NewEnum(unknown.put()));
    ComPtr<IEnumVARIANT> items = unknown.try_query<IEnumVARIANT>();
    ASSERT_TRUE(items);
    std::set<std::wstring> keys;
    Variant item;
    // Next gives S_OK for each item and S_FALSE once none is left, which ends the loop.
    while (items->Next(1, item.put(), nullptr) == S_OK) {
        ComPtr<IPNRCountry> country = ComPtr<IDispatch>(V_DISPATCH(&item.get())).try_query<IPNRCountry>();
        ASSERT_TRUE(country);
        Bstr key;
        country->get_Key(key.put());
        ComPtr<IPNRCountry> again;
        EXPECT_HR(S_OK, language->GetCountryByKey(key.get(), again.put())) << key.str().c_str();
        keys.insert(key.str());
    }
    // The set swallows repeated keys, so equal sizes show that no two countries share one and that
    // the enumeration reaches as many countries as Count reports.
    EXPECT_EQ(keys.size(), static_cast<size_t>(count));
    ComPtr<IPNRCountry> outside;
    // Indexes run from 0 to count - 1, so count itself is the first one outside.
    EXPECT_HR(E_INVALIDARG, all->get_Item(count, outside.put()));
    EXPECT_HR(E_INVALIDARG, all->get_Item(-1, outside.put()));
}

TEST(PNRCom, TheCurrentCountryIsTheUsersLocation) {
    ComPtr<IPNRLanguage> language = make_language();
    ASSERT_TRUE(language);
    ComPtr<IPNRCountry> current;
    ASSERT_HR(S_OK, language->get_CurrentCountry(current.put()));
    ASSERT_TRUE(current);
    Bstr key, prefix;
    ASSERT_HR(S_OK, current->get_Key(key.put()));
    ASSERT_HR(S_OK, current->get_DiallingPrefix(prefix.put()));
    wchar_t location[8] = {};
    // The expected value comes from the user's own Windows settings, so the test isn't tied to one
    // region. If Windows has no two-letter code for the location, GetGeoInfoW returns 0 and this
    // comparison is skipped.
    if (GetGeoInfoW(GetUserGeoID(GEOCLASS_NATION), GEO_ISO2, location, 8, 0)) {
        EXPECT_EQ(key.str(), location);
    }

    // The settings store keeps the key and the prefix and finds the country again by its key.
    ComPtr<IPNRCountry> again;
    ASSERT_HR(S_OK, language->GetCountryByKey(key.get(), again.put()));
    Bstr prefix_again;
    again->get_DiallingPrefix(prefix_again.put());
    // An equal prefix shows that storing only the key is enough to get the same country back.
    EXPECT_EQ(prefix_again.str(), prefix.str());
}

TEST(PNRCom, FlagsArePicturesForAButton) {
    ComPtr<IPNRLanguage> language = make_language();
    ASSERT_TRUE(language);
    ComPtr<IPNRCountry> country;
    ASSERT_HR(S_OK, language->GetCountryByKey(Bstr(L"DE").get(), country.put()));
    ComPtr<IPictureDisp> flag;
    ASSERT_HR(S_OK, country->get_Flag(flag.put()));
    // IPictureDisp offers its members only through IDispatch, so the type and the handle are read
    // through IPicture.
    ComPtr<IPicture> picture = flag.try_query<IPicture>();
    ASSERT_TRUE(picture);
    SHORT type = PICTYPE_NONE;
    ASSERT_HR(S_OK, picture->get_Type(&type));
    EXPECT_EQ(type, PICTYPE_BITMAP);
    OLE_HANDLE handle = 0;
    ASSERT_HR(S_OK, picture->get_Handle(&handle));
    BITMAP bitmap{};
    // OLE_HANDLE is 32 bits wide even in a 64-bit process, so it is widened through UINT_PTR
    // before it becomes a handle. GetObjectW returns the number of bytes written, which must be
    // the whole BITMAP. The handle still belongs to the picture and must not be deleted here.
    ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(handle)), sizeof bitmap, &bitmap),
              static_cast<int>(sizeof bitmap));
    EXPECT_EQ(bitmap.bmWidth, 16);
    EXPECT_EQ(bitmap.bmHeight, 11);

    // The picture's own properties, read late-bound as a control's Picture property would be.
    Variant width;
    EXPECT_HR(S_OK, late(flag.get(), L"Width", {}, width));
    // The width is given in HIMETRIC units, not pixels, so the test asks only for a positive value
    // and not for 16.
    EXPECT_GT(width.as_long().value_or(0), 0);

    ComPtr<IPictureDisp> second;
    ASSERT_HR(S_OK, country->get_Flag(second.put()));
    // Each call must make a picture of its own. The first is still held here, so its address can't
    // have been reused for the second.
    EXPECT_NE(second.get(), flag.get());
}
