// Number recognition: the text is cut into runs of digits and separators; each run is
// then judged as a whole, so a part of a longer run (an IBAN, a reference) is never
// taken for a number of its own.
#include "sim/pnr/number_parser.h"

#include <algorithm>

namespace TolvoPNR {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Letters of any script; punctuation, symbols and spaces beyond Latin-1 are not.
bool IsLetter(wchar_t c) {
    if (IsAsciiLetter(c)) return true;
    // Below U+00C0 only the ASCII letters count. The multiplication and division signs and the
    // byte order mark lie in the accepted range and have to be taken out one by one.
    if (c < 0x00C0 || c == 0x00D7 || c == 0x00F7 || c == 0xFEFF) return false;
    return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F);
}

bool IsBlank(wchar_t c) { return c == L' ' || c == 0x00A0 || c == 0x202F; }

bool IsSeparator(wchar_t c) {
    return IsBlank(c) || c == L'-' || c == L'.' || c == L'/' || c == L'(' || c == L')' ||
           (c >= 0x2010 && c <= 0x2015);
}

wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Case-insensitive match of an ASCII word at text[pos].
bool MatchesWord(std::wstring_view text, size_t pos, std::wstring_view word) {
    if (pos + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(text[pos + i]) != word[i]) return false;
    return true;
}

// Has no overflow check, so it needs short digit strings; dayMonth passes at most two digits.
int ToInt(std::wstring_view digits) {
    int value = 0;
    for (wchar_t c : digits) value = value * 10 + (c - L'0');
    return value;
}

// One run of digits and separators as written.
struct Run {
    // Positions in the searched text, with end one past the last character of the run.
    size_t start = 0;
    size_t end = 0;
    bool plus = false;
    std::wstring digits;
    std::vector<size_t> breaks;           // digit positions where a new group starts
    std::vector<std::wstring> separators;  // the separator text before each of those groups

    // The views point into digits, so the run must outlive them unchanged. "030 1234-56" has
    // digits "030123456" and breaks 3 and 7, giving "030", "1234" and "56".
    std::vector<std::wstring_view> Groups() const {
        std::vector<std::wstring_view> groups;
        size_t from = 0;
        for (size_t b : breaks) {
            groups.push_back(std::wstring_view(digits).substr(from, b - from));
            from = b;
        }
        groups.push_back(std::wstring_view(digits).substr(from));
        return groups;
    }
};

// The run starting at text[i] ("+", "(" or a digit); it ends before the first character
// that cannot continue it.
Run ScanRun(std::wstring_view text, size_t i) {
    Run run;
    run.start = i;
    size_t j = i;
    // Counts brackets still open, so that a closing bracket at the very end can be taken into the
    // run.
    int open = 0;
    if (text[j] == L'+') {
        run.plus = true;
        ++j;
    } else if (text[j] == L'(') {
        open = 1;
        ++j;
    }
    while (j < text.size()) {
        const wchar_t c = text[j];
        if (IsDigit(c)) {
            run.digits += c;
            ++j;
            continue;
        }
        if (!IsSeparator(c)) break;
        // Looks at up to four separators, one more than a run may contain between groups, so that
        // a gap that is too long can be recognised and ends the run.
        size_t k = j;
        while (k < text.size() && IsSeparator(text[k]) && k - j < 4) ++k;
        const std::wstring_view sep = text.substr(j, k - j);
        const bool blank = std::any_of(sep.begin(), sep.end(), IsBlank);
        // A slash with a blank beside it separates two numbers: "123456 / 654321" is read as two
        // runs, while "030/123456" remains one.
        const bool listMark = blank && sep.find(L'/') != std::wstring_view::npos;
        if (sep.size() > 3 || k >= text.size() || !IsDigit(text[k]) || listMark || run.digits.empty()) {
            if (open > 0 && c == L')') ++j;  // the closing bracket of "(030)" at the end
            break;
        }
        for (wchar_t s : sep) {
            if (s == L'(') ++open;
            if (s == L')' && open > 0) --open;
        }
        // Recorded before the next digit is added, so the value is the index of the new group's
        // first digit.
        run.breaks.push_back(run.digits.size());
        run.separators.emplace_back(sep);
        j = k;
    }
    run.end = j;
    return run;
}

bool AllSeparatorsAre(const Run& run, std::wstring_view sep) {
    // True for a run without separators, so callers check the number of groups as well.
    return std::all_of(run.separators.begin(), run.separators.end(),
                       [&](const std::wstring& s) { return s == sep; });
}

// 21.12.2026, 12/21/26, 2026-12-21 and the like.
bool LooksLikeDate(const Run& run) {
    const auto groups = run.Groups();
    if (groups.size() != 3 || run.plus) return false;
    // Mixed separators rule out a date, as in "12-21.2026".
    if (!AllSeparatorsAre(run, L".") && !AllSeparatorsAre(run, L"/") && !AllSeparatorsAre(run, L"-")) return false;
    const auto a = groups[0], b = groups[1], c = groups[2];
    const auto dayMonth = [](std::wstring_view x, std::wstring_view y) {
        if (x.empty() || y.empty() || x.size() > 2 || y.size() > 2) return false;
        const int d = ToInt(x), m = ToInt(y);
        return d >= 1 && d <= 31 && m >= 1 && m <= 12;
    };
    // With the year last, day and month may stand in either order. "12.34.5678" is no date, since
    // 34 is too large for both.
    if ((c.size() == 2 || c.size() == 4) && (dayMonth(a, b) || dayMonth(b, a))) return true;
    return a.size() == 4 && dayMonth(c, b);
}

// US ZIP+4 postal codes: 10001-1234.
bool LooksLikeZipCode(const Run& run) {
    const auto groups = run.Groups();
    // Two groups imply exactly one separator, so the group count has to be tested before
    // separators[0] is read.
    return !run.plus && groups.size() == 2 && groups[0].size() == 5 && groups[1].size() == 4 &&
           run.separators[0] == L"-";
}

// Amounts and addresses with dots between groups of three: 1.234.567, 192.168.100.200.
bool LooksLikeGroupedAmount(const Run& run) {
    const auto groups = run.Groups();
    if (run.plus || groups.size() < 3 || !AllSeparatorsAre(run, L".")) return false;
    if (groups[0].size() > 3) return false;
    // Every group after the first must have three digits: "1.234.567" is an amount, but
    // "030.123.4567" ends in four and stays a possible number.
    return std::all_of(groups.begin() + 1, groups.end(), [](std::wstring_view g) { return g.size() == 3; });
}

// An extension right after the number: its digits and the end of its text.
bool ScanExtension(std::wstring_view text, size_t pos, std::wstring& digits, size_t& end) {
    size_t k = pos;
    while (k < text.size() && k - pos < 2 && (IsBlank(text[k]) || text[k] == L',')) ++k;
    size_t after = k;
    // Longer words come first. Since "ext" also begins "extension", testing it earlier would leave
    // "ension" where the digits are expected and the extension would be missed.
    if (MatchesWord(text, k, L"extension")) after = k + 9;
    else if (MatchesWord(text, k, L"extn")) after = k + 4;
    else if (MatchesWord(text, k, L"ext")) after = k + 3;
    else if (k < text.size() && (Lower(text[k]) == L'x' || text[k] == L'#')) after = k + 1;
    else return false;
    if (after < text.size() && text[after] == L'.') ++after;
    if (after < text.size() && text[after] == L':') ++after;
    if (after < text.size() && IsBlank(text[after])) ++after;
    // Reads up to seven digits to notice more than six; an extension that is too long is refused,
    // not cut short. On refusal the output arguments stay untouched.
    size_t d = after;
    while (d < text.size() && IsDigit(text[d]) && d - after < 7) ++d;
    if (d == after || d - after > 6) return false;
    if (d < text.size() && IsLetter(text[d])) return false;
    digits.assign(text.substr(after, d - after));
    end = d;
    return true;
}

// The kind of number that a label right before it names.
void ReadLabel(std::wstring_view text, size_t start, FoundNumber& number) {
    size_t k = start;
    while (k > 0 && start - k < 3 && (IsBlank(text[k - 1]) || text[k - 1] == L':')) --k;
    // Walks back over at most 24 characters and stops at a blank, so only the word group directly
    // before the number counts. "Tel/Fax:" is one such group and sets both flags.
    size_t from = k;
    while (from > 0 && k - from < 24 &&
           (IsLetter(text[from - 1]) || text[from - 1] == L'.' || text[from - 1] == L'/' || text[from - 1] == L'-'))
        --from;
    bool fax = false, phone = false, mobile = false;
    size_t w = from;
    while (w < k) {
        while (w < k && !IsAsciiLetter(text[w])) ++w;
        // Words are compared whole, so "faxes" does not mark a fax number.
        std::wstring word;
        while (w < k && IsAsciiLetter(text[w])) word += Lower(text[w++]);
        if (word.empty()) continue;
        if (word == L"fax" || word == L"telefax" || word == L"facsimile") fax = true;
        else if (word == L"tel" || word == L"phone" || word == L"telephone" || word == L"telefon" ||
                 word == L"fon" || word == L"ph")
            phone = true;
        else if (word == L"mobile" || word == L"mobil" || word == L"mob" || word == L"cell" ||
                 word == L"handy" || word == L"gsm")
            mobile = true;
    }
    number.isFax = fax;
    // "Tel/Fax" gives isFax without faxOnly. For the label, fax wins over mobile, and text with no
    // known word falls back to "Phone".
    number.faxOnly = fax && !phone && !mobile;
    number.label = fax ? L"Fax" : mobile ? L"Mobile" : L"Phone";
}

// Judges a run; true with number filled when it is a phone number.
bool Judge(const Run& run, const ParseOptions& options, FoundNumber& number) {
    const std::wstring& all = run.digits;
    if (all.size() < options.minDigits) return false;
    // These tests look at the separators, so they come before the steps that work on the bare
    // digits.
    if (LooksLikeDate(run) || LooksLikeZipCode(run) || LooksLikeGroupedAmount(run)) return false;

    const Country* home = options.defaultCountry;
    size_t pos = 0;
    bool international = run.plus;
    // An empty prefix must be excluded first, because StartsWith accepts it for any text. The home
    // country's own prefix is tried before the general "00", which also works without a default
    // country.
    if (!international && home && *home->internationalPrefix && StartsWith(all, home->internationalPrefix)) {
        international = true;
        pos = std::char_traits<wchar_t>::length(home->internationalPrefix);
    } else if (!international && StartsWith(all, L"00")) {
        international = true;
        pos = 2;
    }

    int code = 0;
    size_t nationalStart = 0;
    if (international) {
        size_t codeLength = 0;
        code = MatchCallingCode(std::wstring_view(all).substr(pos), codeLength);
        if (!code) return false;
        nationalStart = pos + codeLength;
        // "+49 (0)30 ..." and "+49 030 ...": the trunk prefix does not belong after the code.
        const Country* main = FindCountryByCallingCode(code);
        // For "+49 (0)30 123-456" the digits are "49030123456". The code takes two of them and the
        // zero is skipped, so the national part starts at 3 and reads "30123456".
        if (std::wstring_view(main->trunkPrefix) == L"0" && nationalStart < all.size() && all[nationalStart] == L'0')
            ++nationalStart;
    } else {
        // Without a default country, a number written in national form has no calling code to use
        // and is dropped.
        if (!home) return false;
        code = home->callingCode;
        if (*home->trunkPrefix && StartsWith(all, home->trunkPrefix))
            nationalStart = std::char_traits<wchar_t>::length(home->trunkPrefix);
    }

    const std::wstring national = all.substr(nationalStart);
    const std::wstring codeText = std::to_wstring(code);
    // The upper limit counts the calling code and the national digits, not a dropped trunk or
    // international prefix.
    if (national.size() < 4 || codeText.size() + national.size() > options.maxDigits) return false;
    // Code 1 needs exactly ten national digits, the first of them 2 or higher.
    if (code == 1 && (national.size() != 10 || national[0] < L'2')) return false;

    number.digits = all;
    number.national = national;
    number.international = L"+" + codeText + national;
    number.country = CountryOfNumber(code, national);
    number.writtenInternational = international;
    number.display = L"+" + codeText + L" ";
    size_t from = 0;
    for (size_t b : run.breaks) {
        // Breaks inside the code or the dropped prefix are passed over. In "+49 (0)30 123-456" the
        // breaks are 2, 3, 5 and 8 and the national part starts at 3, so 5 and 8 remain and the
        // display is "+49 30 123 456".
        if (b <= nationalStart) continue;
        number.display += national.substr(from, b - nationalStart - from) + L" ";
        from = b - nationalStart;
    }
    number.display += national.substr(from);
    return true;
}

}  // namespace

std::vector<FoundNumber> FindNumbers(std::wstring_view text, const ParseOptions& options) {
    std::vector<FoundNumber> found;
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        const bool starts = IsDigit(c) || ((c == L'+' || c == L'(') && i + 1 < text.size() && IsDigit(text[i + 1]));
        if (!starts) {
            ++i;
            continue;
        }
        const Run run = ScanRun(text, i);
        // Moves past the whole run before it is judged, so the digits of a rejected run are not
        // tried again as a shorter number. The maximum guarantees progress by at least one
        // character.
        i = std::max(run.end, i + 1);

        const wchar_t before = run.start > 0 ? text[run.start - 1] : L' ';
        // These characters tie the digits to something longer, such as "id=1234567" or a name. The
        // digit test catches a plus sign in the middle of a sum: in "123+456789" the second run
        // follows a 3.
        if (IsLetter(before) || IsDigit(before) || before == L'@' || before == L'_' || before == L'=' ||
            before == L'&' || before == L'#' || before == L'%')
            continue;
        FoundNumber number;
        if (!Judge(run, options, number)) continue;
        size_t end = run.end;
        std::wstring extension;
        size_t extensionEnd = 0;
        // Has to come before the letter test below, since the "x" of "123456x12" would otherwise
        // reject the number.
        if (ScanExtension(text, end, extension, extensionEnd)) {
            number.extension = extension;
            number.display += L" ext. " + extension;
            end = extensionEnd;
        } else if (end < text.size() && (IsLetter(text[end]) || text[end] == L'@')) {
            continue;
        }
        // Continues after the extension, so its digits are not read as another number.
        i = std::max(i, end);
        number.start = run.start;
        number.length = end - run.start;
        number.asFound.assign(text.substr(number.start, number.length));
        ReadLabel(text, run.start, number);
        found.push_back(std::move(number));
    }
    return found;
}

std::optional<FoundNumber> ParseNumber(std::wstring_view text, const ParseOptions& options) {
    auto found = FindNumbers(text, options);
    if (found.empty()) return std::nullopt;
    // Takes the first number in the text; other text around it and later numbers are ignored.
    return std::move(found.front());
}

std::wstring CleanNumber(std::wstring_view number, std::wstring_view country) {
    ParseOptions options;
    options.defaultCountry = FindCountry(country);
    const auto found = ParseNumber(number, options);
    // Empty when no number is found. An extension is left out, because the international form is
    // built without it.
    return found ? found->international : std::wstring();
}

}  // namespace TolvoPNR
