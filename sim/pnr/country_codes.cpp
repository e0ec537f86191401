// The country table and its look-ups. The rows are in country_rows.inc, grouped by
// numbering zone; the table is sorted by key once, on first use.
#include "sim/pnr/country_codes.h"

#include <algorithm>
#include <cwchar>

namespace TolvoPNR {

namespace {

// Resolves keys, calling codes, free text and phone numbers to rows of one country table. Free
// text is tried as a key, then as a calling code, then as an English name and last as an alias;
// the listing look-up adds a name-prefix search when all of these fail. The Country pointers
// handed out point into a single static vector that is not changed once built, so they stay valid
// while the program runs. The key search is binary and depends on the sort order, while the others
// scan the rows.
const Country kRows[] = {
#include "sim/pnr/country_rows.inc"
};

// Other names by which countries are commonly written, normalised as by Normalise.
struct Alias {
    // Compared as it stands with normalised input, so an entry containing a capital, a blank or an
    // accent could never match.
    const wchar_t* name;
    const wchar_t* key;
};
// Reached only after keys and English names have failed. "U.S." is too long for a key but
// normalises to "us", which is why that alias is listed although "US" is already a key.
const Alias kAliases[] = {
    {L"usa", L"US"}, {L"unitedstatesofamerica", L"US"}, {L"america", L"US"}, {L"us", L"US"},
    {L"uk", L"GB"}, {L"greatbritain", L"GB"}, {L"britain", L"GB"}, {L"england", L"GB"},
    {L"scotland", L"GB"}, {L"wales", L"GB"}, {L"northernireland", L"GB"},
    {L"unitedkingdomofgreatbritainandnorthernireland", L"GB"},
    {L"deutschland", L"DE"}, {L"federalrepublicofgermany", L"DE"},
    {L"osterreich", L"AT"}, {L"schweiz", L"CH"}, {L"suisse", L"CH"}, {L"svizzera", L"CH"},
    {L"holland", L"NL"}, {L"thenetherlands", L"NL"}, {L"nederland", L"NL"},
    {L"espana", L"ES"}, {L"italia", L"IT"}, {L"belgique", L"BE"}, {L"belgie", L"BE"},
    {L"danmark", L"DK"}, {L"sverige", L"SE"}, {L"norge", L"NO"}, {L"suomi", L"FI"},
    {L"polska", L"PL"}, {L"eesti", L"EE"}, {L"magyarorszag", L"HU"},
    {L"czechrepublic", L"CZ"}, {L"ceskarepublika", L"CZ"}, {L"slovakrepublic", L"SK"},
    {L"russianfederation", L"RU"}, {L"rossiya", L"RU"},
    {L"southkorea", L"KR"}, {L"korea", L"KR"}, {L"republicofkorea", L"KR"}, {L"korearepublicof", L"KR"},
    {L"northkorea", L"KP"}, {L"democraticpeoplesrepublicofkorea", L"KP"},
    {L"peoplesrepublicofchina", L"CN"}, {L"prc", L"CN"}, {L"nippon", L"JP"},
    {L"vietnam", L"VN"}, {L"vietnamsocialistrepublicof", L"VN"},
    {L"laopeoplesdemocraticrepublic", L"LA"}, {L"burma", L"MM"}, {L"easttimor", L"TL"},
    {L"bruneidarussalam", L"BN"}, {L"iranislamicrepublicof", L"IR"}, {L"syrianarabrepublic", L"SY"},
    {L"turkiye", L"TR"}, {L"uae", L"AE"}, {L"emirates", L"AE"}, {L"stateofpalestine", L"PS"},
    {L"palestinestateof", L"PS"}, {L"taiwanrepublicofchina", L"TW"}, {L"republicofchina", L"TW"},
    {L"hongkongsar", L"HK"}, {L"macau", L"MO"}, {L"macaosar", L"MO"},
    {L"ivorycoast", L"CI"}, {L"capeverde", L"CV"}, {L"swaziland", L"SZ"},
    {L"democraticrepublicofthecongo", L"CD"}, {L"drcongo", L"CD"}, {L"congokinshasa", L"CD"},
    {L"republicofthecongo", L"CG"}, {L"congobrazzaville", L"CG"},
    {L"tanzaniaunitedrepublicof", L"TZ"}, {L"unitedrepublicoftanzania", L"TZ"},
    {L"saotomeandprincipe", L"ST"}, {L"thegambia", L"GM"},
    {L"macedonia", L"MK"}, {L"republicofnorthmacedonia", L"MK"}, {L"moldovarepublicof", L"MD"},
    {L"holysee", L"VA"}, {L"vatican", L"VA"}, {L"bosnia", L"BA"},
    {L"boliviaplurinationalstateof", L"BO"}, {L"venezuelabolivarianrepublicof", L"VE"},
    {L"brasil", L"BR"}, {L"mexicounitedmexicanstates", L"MX"},
    {L"micronesiafederatedstatesof", L"FM"}, {L"federatedstatesofmicronesia", L"FM"},
    {L"usvirginislands", L"VI"}, {L"virginislandsus", L"VI"}, {L"virginislandsbritish", L"VG"},
    {L"stkittsandnevis", L"KN"}, {L"stlucia", L"LC"}, {L"stvincentandthegrenadines", L"VC"},
    {L"sainthelenaascensionandtristandacunha", L"SH"}, {L"falklandislandsmalvinas", L"FK"},
    {L"reunion", L"RE"}, {L"curacao", L"CW"}, {L"alandislands", L"AX"},
    {L"bonairesinteustatiusandsaba", L"BQ"}, {L"sintmaartendutchpart", L"SX"},
};

std::vector<Country> SortedTable() {
    std::vector<Country> table(std::begin(kRows), std::end(kRows));
    // FindCountryByKey searches with this same wcscmp order; changing one without the other would
    // make it miss rows.
    std::sort(table.begin(), table.end(),
              [](const Country& a, const Country& b) { return std::wcscmp(a.key, b.key) < 0; });
    return table;
}

// Limited to a to z, so the result does not depend on the locale.
wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The base letter of the accented Latin letters that country names use.
wchar_t BaseLetter(wchar_t c) {
    // The two strings run in parallel, 27 characters each: the position found here picks the base
    // letter in the second. An addition must go at the same place in both.
    static const wchar_t* const from = L"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C7\u00C8\u00C9\u00CA\u00CB"
                                       L"\u00CC\u00CD\u00CE\u00CF\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8"
                                       L"\u00D9\u00DA\u00DB\u00DC\u00DD";
    static const wchar_t* const to = L"AAAAAACEEEEIIIINOOOOOOUUUUY";
    // Lower-case accented letters lie 0x20 above their capitals, so 0xFC becomes 0xDC and then U.
    // 0xF7 is left out because it is the division sign, not a letter.
    if (c >= 0x00E0 && c <= 0x00FD && c != 0x00F7) c = static_cast<wchar_t>(c - 0x20);
    // wcschr also finds the terminating zero, so the test of c keeps a zero character from
    // counting as a match.
    if (const wchar_t* p = std::wcschr(from, c); p && c) return to[p - from];
    return c;
}

// Lower-case ASCII letters and digits only; accents dropped, everything else removed.
std::wstring Normalise(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) {
        // Accents go first, because AsciiUpper leaves anything outside a to z alone. A letter
        // without a base letter here fails both tests below and is dropped, so text in another
        // script can normalise to nothing; callers check for that.
        c = AsciiUpper(BaseLetter(c));
        if (c >= L'A' && c <= L'Z') out += static_cast<wchar_t>(c - L'A' + L'a');
        else if (c >= L'0' && c <= L'9') out += c;
    }
    return out;
}

// An empty prefix matches every text, so callers must rule it out where that would be wrong.
bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

const std::vector<Country>& AllCountries() {
    // Initialised on the first call, and only once even when several threads arrive together.
    static const std::vector<Country> table = SortedTable();
    return table;
}

const Country* FindCountryByKey(std::wstring_view key) {
    if (key.size() != 2) return nullptr;
    // wcscmp needs a terminating zero, which a string_view does not promise, so the two letters
    // are copied out.
    const wchar_t upper[3] = {AsciiUpper(key[0]), AsciiUpper(key[1]), 0};
    const auto& table = AllCountries();
    auto it = std::lower_bound(table.begin(), table.end(), upper,
                               [](const Country& c, const wchar_t* k) { return std::wcscmp(c.key, k) < 0; });
    // lower_bound gives the first key not less than the wanted one, which for an unknown key is a
    // different country or the end; hence the equality test.
    return (it != table.end() && std::wcscmp(it->key, upper) == 0) ? &*it : nullptr;
}

const Country* FindCountryByCallingCode(int callingCode) {
    // Rows that share a code but are not its main country are passed over, so a code whose rows
    // all lack the mark gives null.
    for (const auto& c : AllCountries())
        if (c.callingCode == callingCode && c.mainOfCode) return &c;
    return nullptr;
}

const Country* FindCountry(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
    if (text.empty()) return nullptr;
    // Comes first, so a two-letter text that is a key is never read as a name or alias.
    if (const Country* c = FindCountryByKey(text)) return c;

    std::wstring_view digits = text;
    if (digits.front() == L'+') digits.remove_prefix(1);
    // "+49" leaves "49" and gives code 49. A lone "+" leaves nothing, falls through to the names,
    // normalises to empty and gives null. Four or more digits are not taken as a calling code.
    if (!digits.empty() && digits.size() <= 3 &&
        std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        int code = 0;
        for (wchar_t c : digits) code = code * 10 + (c - L'0');
        // Returns even when the code is unknown, so short digit texts never reach the name search.
        return FindCountryByCallingCode(code);
    }

    std::wstring name = Normalise(text);
    if (name.empty()) return nullptr;
    // The full name is tried before the article is cut, so a country listed with "The" is still
    // found; otherwise "The Gambia" goes on as "gambia". The length test keeps the bare word "the"
    // from becoming empty.
    if (StartsWith(name, L"the") && name.size() > 3) {
        for (const auto& c : AllCountries())
            if (Normalise(c.name) == name) return &c;
        name.erase(0, 3);
    }
    for (const auto& c : AllCountries())
        if (Normalise(c.name) == name) return &c;
    for (const auto& a : kAliases)
        if (name == a.name) return FindCountryByKey(a.key);
    return nullptr;
}

std::vector<const Country*> LookupCountries(std::wstring_view text) {
    // An exact hit ends the search, so a text that names one country gives just that one, even if
    // other names begin with it.
    if (const Country* c = FindCountry(text)) return {c};
    std::vector<const Country*> found;
    const std::wstring name = Normalise(text);
    // Without this, text made up only of punctuation would become an empty prefix and list every
    // country.
    if (name.empty()) return found;
    for (const auto& c : AllCountries())
        if (StartsWith(Normalise(c.name), name)) found.push_back(&c);
    return found;
}

// Tries the first one, two and then three digits and stops at the first known code. For "4930" the
// code 4 is unknown and 49 matches, so length becomes 2. A non-digit ends the attempt, and on
// failure both length and result are 0.
int MatchCallingCode(std::wstring_view digits, size_t& length) {
    int code = 0;
    for (size_t n = 1; n <= 3 && n <= digits.size(); ++n) {
        if (digits[n - 1] < L'0' || digits[n - 1] > L'9') break;
        code = code * 10 + (digits[n - 1] - L'0');
        if (FindCountryByCallingCode(code)) {
            length = n;
            return code;
        }
    }
    length = 0;
    return 0;
}

const Country* CountryOfNumber(int callingCode, std::wstring_view nationalNumber) {
    // The fallback when no range matches; it stays null if the code has no main country.
    const Country* best = FindCountryByCallingCode(callingCode);
    size_t bestLength = 0;
    for (const auto& c : AllCountries()) {
        if (c.callingCode != callingCode) continue;
        std::wstring_view ranges = c.numberRanges;
        while (!ranges.empty()) {
            const size_t blank = ranges.find(L' ');
            const std::wstring_view range = ranges.substr(0, blank);
            // The last range has no blank after it. Without the npos case, blank + 1 would wrap to
            // 0 and the same text would be split again without end.
            ranges = blank == std::wstring_view::npos ? std::wstring_view() : ranges.substr(blank + 1);
            // Strictly longer, so on a tie the first country in key order stays, and the empty
            // pieces that double blanks produce are ignored. With the range "809", the national
            // number "8095551234" matches at length 3, and only a range of four or more digits
            // could replace it.
            if (range.size() > bestLength && StartsWith(nationalNumber, range)) {
                best = &c;
                bestLength = range.size();
            }
        }
    }
    return best;
}

}  // namespace TolvoPNR
