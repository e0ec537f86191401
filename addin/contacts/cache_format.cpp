#include "addin/contacts/cache_format.h"

#include <cwctype>

namespace addin::contacts {

namespace {

std::wstring open_tag(std::wstring_view name) { return L"<" + std::wstring(name) + L">"; }
std::wstring close_tag(std::wstring_view name) { return L"</" + std::wstring(name) + L">"; }

void element(std::wstring& line, std::wstring_view name, std::wstring_view value) {
    line += open_tag(name);
    line += value;
    line += close_tag(name);
}

void list_element(std::wstring& line, std::wstring_view list, std::wstring_view entry,
                  const std::vector<std::wstring>& values) {
    line += open_tag(list);
    for (const std::wstring& v : values) element(line, entry, v);
    line += close_tag(list);
}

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
    explicit LineReader(std::wstring_view line) : line_(line) {}

    bool starts_with(std::wstring_view text) const { return line_.substr(pos_, text.size()) == text; }
    bool take(std::wstring_view text) {
        if (!starts_with(text)) return false;
        pos_ += text.size();
        return true;
    }
    // Whether the element `name` comes next.
    bool next_is(std::wstring_view name) const { return starts_with(open_tag(name)); }

    // The value of element `name`, which must come next: it ends at the first closing tag
    // that one of `followers` (opening tags, or the line's end tag) follows directly.
    std::optional<std::wstring> value(std::wstring_view name, const std::vector<std::wstring>& followers) {
        if (!take(open_tag(name))) return std::nullopt;
        const std::wstring close = close_tag(name);
        size_t at = pos_;
        while ((at = line_.find(close, at)) != std::wstring_view::npos) {
            const std::wstring_view after = line_.substr(at + close.size());
            for (const std::wstring& f : followers) {
                if (after.substr(0, f.size()) == f) {
                    std::wstring v(line_.substr(pos_, at - pos_));
                    pos_ = at + close.size();
                    return v;
                }
            }
            at += close.size();
        }
        return std::nullopt;
    }

private:
    std::wstring_view line_;
    size_t pos_ = 0;
};

// The pieces of a list value split at each opening `entry` tag, each with its closing
// tags removed; the empty text before the first is left out.
std::vector<std::wstring> split_list(std::wstring_view value, std::wstring_view entry) {
    const std::wstring open = open_tag(entry), close = close_tag(entry);
    std::vector<std::wstring> pieces;
    size_t start = value.find(open);
    while (start != std::wstring_view::npos) {
        const size_t from = start + open.size();
        const size_t next = value.find(open, from);
        std::wstring piece(value.substr(from, next == std::wstring_view::npos ? std::wstring_view::npos : next - from));
        for (size_t c; (c = piece.find(close)) != std::wstring::npos;) piece.erase(c, close.size());
        pieces.push_back(std::move(piece));
        start = next;
    }
    return pieces;
}

// The value of a phone number's part: between its tags, which must both be there.
std::optional<std::wstring> phone_part(std::wstring_view piece, std::wstring_view name) {
    const std::wstring open = open_tag(name), close = close_tag(name);
    const size_t p = piece.find(open);
    if (p == std::wstring_view::npos) return std::nullopt;
    const size_t from = p + open.size();
    const size_t q = piece.find(close, from);
    if (q == std::wstring_view::npos) return std::nullopt;
    return std::wstring(piece.substr(from, q - from));
}

std::optional<long> whole_number(std::wstring_view text) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == L'-') {
        negative = true;
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        value = value * 10 + (text[i] - L'0');
    }
    if (negative) value = -value;
    if (value < -2147483648LL || value > 2147483647LL) return std::nullopt;
    return static_cast<long>(value);
}

}  // namespace

std::wstring cache_header_line() {
    return L"<?xml version=\"1.0\" encoding=\"utf-8\"?><TolvoOutlookToolbarCache>";
}

std::wstring flag_text(bool value) { return value ? L"True" : L"False"; }

std::optional<bool> parse_flag(std::wstring_view text) {
    std::wstring lower;
    for (wchar_t c : text) lower.push_back(static_cast<wchar_t>(std::towlower(c)));
    if (lower == L"true") return true;
    if (lower == L"false") return false;
    return std::nullopt;
}

std::wstring contact_line(const CachedContact& c) {
    std::wstring line = L"<ABContact>";
    element(line, L"Birthday", c.birthday);
    element(line, L"City", c.city);
    if (c.countries) list_element(line, L"Countries", L"Country", *c.countries);
    if (c.emails) list_element(line, L"Emails", L"Email", *c.emails);
    element(line, L"FirstName", c.first_name);
    element(line, L"FullName", c.full_name);
    element(line, L"Homepage", c.homepage);
    element(line, L"ID", c.id);
    element(line, L"longID", std::to_wstring(c.long_id));
    if (c.phones) {
        line += L"<PhoneNumbers>";
        for (const CachedPhone& p : *c.phones) {
            line += L"<PhoneNumber>";
            element(line, L"NumberToCall", p.number_to_call);
            element(line, L"NumberToDisplay", p.number_to_display);
            element(line, L"isfax", flag_text(p.is_fax));
            element(line, L"IsMobile", flag_text(p.is_mobile));
            element(line, L"PhoneNumberName", p.name);
            line += L"</PhoneNumber>";
        }
        line += L"</PhoneNumbers>";
    }
    element(line, L"Sex", std::to_wstring(c.sex));
    element(line, L"TolvoName", c.tolvo_name);
    line += L"</ABContact>";
    return without_line_breaks(std::move(line));
}

std::wstring own_email_line(std::wstring_view address) {
    std::wstring line;
    element(line, L"Email", address);
    return without_line_breaks(std::move(line));
}

CacheLine classify_cache_line(std::wstring_view line) {
    if (line.size() > 11 && line.substr(0, 11) == L"<ABContact>" && line.find(L"</ABContact>") != std::wstring_view::npos)
        return CacheLine::Contact;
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
    auto fail = [&](std::wstring text) -> std::optional<CachedContact> {
        if (problem) problem->text = std::move(text);
        return std::nullopt;
    };
    LineReader r(line);
    if (!r.take(L"<ABContact>")) return fail(L"no <ABContact> at the start");
    CachedContact c;
    const std::wstring city = open_tag(L"City"), countries = open_tag(L"Countries"), emails = open_tag(L"Emails"),
                       first = open_tag(L"FirstName"), full = open_tag(L"FullName"), home = open_tag(L"Homepage"),
                       id = open_tag(L"ID"), long_id = open_tag(L"longID"), phones = open_tag(L"PhoneNumbers"),
                       sex = open_tag(L"Sex"), tolvo = open_tag(L"TolvoName"), end = L"</ABContact>";
    auto read = [&](const wchar_t* name, std::wstring& target, const std::vector<std::wstring>& followers) {
        auto v = r.value(name, followers);
        if (!v) return false;
        target = std::move(*v);
        return true;
    };
    if (!read(L"Birthday", c.birthday, {city})) return fail(L"Birthday");
    if (!read(L"City", c.city, {countries, emails, first})) return fail(L"City");
    std::wstring list;
    if (r.next_is(L"Countries")) {
        if (!read(L"Countries", list, {emails, first})) return fail(L"Countries");
        c.countries = split_list(list, L"Country");
    }
    if (r.next_is(L"Emails")) {
        if (!read(L"Emails", list, {first})) return fail(L"Emails");
        c.emails = split_list(list, L"Email");
    }
    if (!read(L"FirstName", c.first_name, {full})) return fail(L"FirstName");
    if (!read(L"FullName", c.full_name, {home})) return fail(L"FullName");
    if (!read(L"Homepage", c.homepage, {id})) return fail(L"Homepage");
    if (!read(L"ID", c.id, {long_id})) return fail(L"ID");
    std::wstring long_text;
    if (!read(L"longID", long_text, {phones, sex})) return fail(L"longID");
    c.long_id = whole_number(long_text).value_or(0);
    if (r.next_is(L"PhoneNumbers")) {
        if (!read(L"PhoneNumbers", list, {sex})) return fail(L"PhoneNumbers");
        std::vector<CachedPhone> numbers;
        for (const std::wstring& piece : split_list(list, L"PhoneNumber")) {
            if (piece.empty()) continue;
            auto call = phone_part(piece, L"NumberToCall");
            auto display = phone_part(piece, L"NumberToDisplay");
            auto fax = phone_part(piece, L"isfax");
            auto mobile = phone_part(piece, L"IsMobile");
            auto name = phone_part(piece, L"PhoneNumberName");
            if (!call || !display || !fax || !mobile || !name) return fail(L"a phone number without all its parts");
            auto flag = [&](const std::wstring& text) {
                auto f = parse_flag(text);
                if (!f && invalid_flags) invalid_flags->push_back(text);
                return f.value_or(false);
            };
            numbers.push_back({*call, *display, flag(*fax), flag(*mobile), *name});
        }
        c.phones = std::move(numbers);
    }
    std::wstring sex_text;
    if (!read(L"Sex", sex_text, {tolvo})) return fail(L"Sex");
    if (auto s = whole_number(sex_text)) {
        c.sex = *s;
    } else {
        c.sex_read = false;
    }
    if (!read(L"TolvoName", c.tolvo_name, {end})) return fail(L"TolvoName");
    return c;
}

}  // namespace addin::contacts
