/*
 * Turns an address-book contact into one line of tagged text and back, using plain string
 * operations. Writing appends the elements in a fixed order and strips line breaks at the end.
 * Reading moves a cursor through the same order, and a value ends only where its closing tag is
 * directly followed by a tag allowed to come next. The writer's order and the reader's lists of
 * allowed followers must therefore change together. Lists are first cut out of the line whole and
 * then split into their entries.
 */
#include "addin/contacts/cache_format.h"

#include <cwctype>
#include <initializer_list>

namespace addin::contacts {

namespace {

// An element's opening and closing tags, made once.
struct Tag {
    explicit Tag(std::wstring_view name)
        : open(L"<" + std::wstring(name) + L">"), close(L"</" + std::wstring(name) + L">") {}
    std::wstring open;
    std::wstring close;
};

// Matching is exact and case-sensitive, so spellings such as "longID" and "isfax" belong to the
// file format. Changing one makes lines already written with it unreadable.
const Tag kCity{L"City"}, kCountries{L"Countries"}, kCountry{L"Country"}, kEmails{L"Emails"}, kEmail{L"Email"},
    kFirstName{L"FirstName"}, kFullName{L"FullName"}, kHomepage{L"Homepage"}, kId{L"ID"}, kLongId{L"longID"},
    kPhoneNumbers{L"PhoneNumbers"}, kPhoneNumber{L"PhoneNumber"}, kSex{L"Sex"}, kTolvoName{L"TolvoName"},
    kBirthday{L"Birthday"}, kNumberToCall{L"NumberToCall"}, kNumberToDisplay{L"NumberToDisplay"}, kIsFax{L"isfax"},
    kIsMobile{L"IsMobile"}, kPhoneNumberName{L"PhoneNumberName"};
constexpr std::wstring_view kContactStart = L"<ABContact>", kContactEnd = L"</ABContact>";

// The value goes in as it is, even when it holds markup; LineReader::value copes with that by
// checking what follows a closing tag.
void element(std::wstring& line, const Tag& tag, std::wstring_view value) {
    line += tag.open;
    line += value;
    line += tag.close;
}

// An empty list still writes its own pair of tags, so it reads back as an empty list and not as an
// absent one.
void list_element(std::wstring& line, const Tag& list, const Tag& entry, const std::vector<std::wstring>& values) {
    line += list.open;
    for (const std::wstring& v : values) element(line, entry, v);
    line += list.close;
}

// A contact must stay on one line of the file, so CR and LF are dropped and not replaced by a
// space: "Anna", a line break and "Berg" read back as "AnnaBerg".
std::wstring without_line_breaks(std::wstring text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text)
        if (c != L'\n' && c != L'\r') out.push_back(c);
    return out;
}

// Reads a line element by element, in the order they are written.
class LineReader {
public:
    // Only a view is kept, so the line's text must outlive the reader.
    explicit LineReader(std::wstring_view line) : line_(line) {}

    // The cursor never passes the end of the line, so substr cannot throw; a rest shorter than the
    // text simply compares unequal.
    bool starts_with(std::wstring_view text) const { return line_.substr(pos_, text.size()) == text; }
    bool take(std::wstring_view text) {
        if (!starts_with(text)) return false;
        pos_ += text.size();
        return true;
    }
    // Whether the element comes next.
    bool next_is(const Tag& tag) const { return starts_with(tag.open); }

    // The value of the element, which must come next: it ends at the first closing tag
    // that one of `followers` (opening tags, or the line's end tag) follows directly.
    bool value(const Tag& tag, std::initializer_list<std::wstring_view> followers, std::wstring& out) {
        // A failure further down leaves the cursor behind the opening tag, so the line cannot be
        // read on after a false result.
        if (!take(tag.open)) return false;
        size_t at = pos_;
        // In "<FullName>A</FullName>B</FullName><Homepage>" the first closing tag is followed by
        // "B", which is no follower, so the search goes on and the value becomes "A</FullName>B".
        while ((at = line_.find(tag.close, at)) != std::wstring_view::npos) {
            const std::wstring_view after = line_.substr(at + tag.close.size());
            for (std::wstring_view f : followers) {
                if (after.substr(0, f.size()) == f) {
                    out.assign(line_.substr(pos_, at - pos_));
                    // The cursor stops before the follower, which the next call has to take as its
                    // own opening tag.
                    pos_ = at + tag.close.size();
                    return true;
                }
            }
            at += tag.close.size();
        }
        return false;
    }

private:
    std::wstring_view line_;
    size_t pos_ = 0;
};

// The pieces of a list value split at each opening `entry` tag, each with its closing
// tags removed; the empty text before the first is left out.
std::vector<std::wstring> split_list(std::wstring_view value, const Tag& entry) {
    std::vector<std::wstring> pieces;
    // "<Country>DE</Country><Country>AT</Country>" gives "DE" and "AT", and a text without an
    // opening tag gives no pieces. The closing bracket is part of the match, so splitting at
    // "<PhoneNumber>" does not cut at "<PhoneNumberName>".
    size_t start = value.find(entry.open);
    while (start != std::wstring_view::npos) {
        const size_t from = start + entry.open.size();
        const size_t next = value.find(entry.open, from);
        std::wstring piece(value.substr(from, next == std::wstring_view::npos ? std::wstring_view::npos : next - from));
        for (size_t c; (c = piece.find(entry.close)) != std::wstring::npos;) piece.erase(c, entry.close.size());
        pieces.push_back(std::move(piece));
        start = next;
    }
    return pieces;
}

// The value of a phone number's part: between its tags, which must both be there.
std::optional<std::wstring> phone_part(std::wstring_view piece, const Tag& tag) {
    // Each part is searched for by its tag, so the order of the parts within a phone number does
    // not matter here, unlike that of the contact's own elements.
    const size_t p = piece.find(tag.open);
    if (p == std::wstring_view::npos) return std::nullopt;
    const size_t from = p + tag.open.size();
    const size_t q = piece.find(tag.close, from);
    if (q == std::wstring_view::npos) return std::nullopt;
    return std::wstring(piece.substr(from, q - from));
}

std::optional<long> whole_number(std::wstring_view text) {
    // Eleven characters are enough for "-2147483648", the longest value in range, and so few
    // digits cannot overflow the long long sum below.
    if (text.empty() || text.size() > 11) return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == L'-') {
        negative = true;
        i = 1;
    }
    // A minus sign alone is no number.
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        value = value * 10 + (text[i] - L'0');
    }
    if (negative) value = -value;
    // Ten or eleven digits can still exceed 32 bits: "2147483648" is refused here, while
    // "-2147483648" passes.
    if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
    return static_cast<long>(value);
}

}  // namespace

std::wstring cache_header_line() {
    return L"<?xml version=\"1.0\" encoding=\"utf-8\"?><TolvoOutlookToolbarCache>";
}

std::wstring flag_text(bool value) { return value ? L"True" : L"False"; }

// "TRUE" and "true" both count as set; "1" or an empty text gives no value, which leaves the
// choice of a default to the caller.
std::optional<bool> parse_flag(std::wstring_view text) {
    std::wstring lower;
    for (wchar_t c : text) lower.push_back(static_cast<wchar_t>(std::towlower(c)));
    if (lower == L"true") return true;
    if (lower == L"false") return false;
    return std::nullopt;
}

// The order of the elements is the one parse_contact_line expects. A new or moved element also
// needs its place in the follower lists there, or every line written afterwards fails to read.
std::wstring contact_line(const CachedContact& c) {
    std::wstring line(kContactStart);
    element(line, kBirthday, c.birthday);
    element(line, kCity, c.city);
    if (c.countries) list_element(line, kCountries, kCountry, *c.countries);
    if (c.emails) list_element(line, kEmails, kEmail, *c.emails);
    element(line, kFirstName, c.first_name);
    element(line, kFullName, c.full_name);
    element(line, kHomepage, c.homepage);
    element(line, kId, c.id);
    element(line, kLongId, std::to_wstring(c.long_id));
    if (c.phones) {
        line += kPhoneNumbers.open;
        for (const CachedPhone& p : *c.phones) {
            line += kPhoneNumber.open;
            element(line, kNumberToCall, p.number_to_call);
            element(line, kNumberToDisplay, p.number_to_display);
            element(line, kIsFax, flag_text(p.is_fax));
            element(line, kIsMobile, flag_text(p.is_mobile));
            element(line, kPhoneNumberName, p.name);
            line += kPhoneNumber.close;
        }
        line += kPhoneNumbers.close;
    }
    element(line, kSex, std::to_wstring(c.sex));
    element(line, kTolvoName, c.tolvo_name);
    line += kContactEnd;
    // Stripping the finished line covers all values at once, the list entries and phone parts
    // included.
    return without_line_breaks(std::move(line));
}

std::wstring own_email_line(std::wstring_view address) {
    std::wstring line;
    element(line, kEmail, address);
    return without_line_breaks(std::move(line));
}

CacheLine classify_cache_line(std::wstring_view line) {
    // A line cut off before its end tag is not classed as a contact and falls through to Other.
    if (line.size() > kContactStart.size() && line.substr(0, kContactStart.size()) == kContactStart &&
        line.find(kContactEnd) != std::wstring_view::npos)
        return CacheLine::Contact;
    // The closing bracket is the seventh character compared, so a line starting with "<Emails>"
    // does not match.
    if (line.substr(0, 7) == L"<Email>") return CacheLine::OwnEmail;
    return CacheLine::Other;
}

std::wstring own_email_of_line(std::wstring_view line) {
    std::wstring text(line);
    const std::wstring close = L"</Email>";
    for (size_t c; (c = text.find(close)) != std::wstring::npos;) text.erase(c, close.size());
    return text.size() > 7 ? text.substr(7) : std::wstring();
}

std::optional<CachedContact> parse_contact_line(std::wstring_view line, LineProblem* problem,
                                               std::vector<std::wstring>* invalid_flags) {
    // Gives the empty result and the reason in one step, so each check can return it directly; the
    // reason is mostly the name of the element that did not read.
    auto fail = [&](std::wstring text) -> std::optional<CachedContact> {
        if (problem) problem->text = std::move(text);
        return std::nullopt;
    };
    LineReader r(line);
    if (!r.take(kContactStart)) return fail(L"no <ABContact> at the start");
    CachedContact c;
    if (!r.value(kBirthday, {kCity.open}, c.birthday)) return fail(L"Birthday");
    // Both lists may be absent, so City can be followed by either of them or directly by
    // FirstName.
    if (!r.value(kCity, {kCountries.open, kEmails.open, kFirstName.open}, c.city)) return fail(L"City");
    std::wstring list;
    // Without the element the optional stays empty, which keeps "no list" apart from "an empty
    // list".
    if (r.next_is(kCountries)) {
        if (!r.value(kCountries, {kEmails.open, kFirstName.open}, list)) return fail(L"Countries");
        c.countries = split_list(list, kCountry);
    }
    if (r.next_is(kEmails)) {
        if (!r.value(kEmails, {kFirstName.open}, list)) return fail(L"Emails");
        c.emails = split_list(list, kEmail);
    }
    if (!r.value(kFirstName, {kFullName.open}, c.first_name)) return fail(L"FirstName");
    if (!r.value(kFullName, {kHomepage.open}, c.full_name)) return fail(L"FullName");
    if (!r.value(kHomepage, {kId.open}, c.homepage)) return fail(L"Homepage");
    if (!r.value(kId, {kLongId.open}, c.id)) return fail(L"ID");
    std::wstring long_text;
    if (!r.value(kLongId, {kPhoneNumbers.open, kSex.open}, long_text)) return fail(L"longID");
    // An unreadable long ID does not reject the contact but becomes 0, and unlike Sex it leaves no
    // mark of that.
    c.long_id = whole_number(long_text).value_or(0);
    if (r.next_is(kPhoneNumbers)) {
        if (!r.value(kPhoneNumbers, {kSex.open}, list)) return fail(L"PhoneNumbers");
        std::vector<CachedPhone> numbers;
        for (const std::wstring& piece : split_list(list, kPhoneNumber)) {
            if (piece.empty()) continue;
            auto call = phone_part(piece, kNumberToCall);
            auto display = phone_part(piece, kNumberToDisplay);
            auto fax = phone_part(piece, kIsFax);
            auto mobile = phone_part(piece, kIsMobile);
            auto name = phone_part(piece, kPhoneNumberName);
            // One incomplete number rejects the whole contact, not just that number.
            if (!call || !display || !fax || !mobile || !name) return fail(L"a phone number without all its parts");
            auto flag = [&](const std::wstring& text) {
                auto f = parse_flag(text);
                if (!f && invalid_flags) invalid_flags->push_back(text);
                return f.value_or(false);
            };
            // Braced initialisers run from left to right, so a bad fax flag is listed in
            // invalid_flags before a bad mobile flag of the same number.
            numbers.push_back({std::move(*call), std::move(*display), flag(*fax), flag(*mobile), std::move(*name)});
        }
        c.phones = std::move(numbers);
    }
    std::wstring sex_text;
    if (!r.value(kSex, {kTolvoName.open}, sex_text)) return fail(L"Sex");
    // With a text that is no number, sex keeps its default 0 and sex_read tells the caller not to
    // use it.
    if (auto s = whole_number(sex_text)) {
        c.sex = *s;
    } else {
        c.sex_read = false;
    }
    // The end tag is the only follower allowed here, so a line without it directly after TolvoName
    // gives no contact; text behind the end tag is not looked at.
    if (!r.value(kTolvoName, {kContactEnd}, c.tolvo_name)) return fail(L"TolvoName");
    return c;
}

}  // namespace addin::contacts
