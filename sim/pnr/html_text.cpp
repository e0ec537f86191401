// HTML to text: one pass over the source.
#include "sim/pnr/html_text.h"

#include <cwchar>
#include <string_view>

namespace TolvoPNR {

namespace {

wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool IsNameChar(wchar_t c) {
    // The colon keeps a prefixed name whole: "p:x" must not be read as "p", which would break the
    // line.
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L':';
}

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool IsSourceSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f'; }

// Elements shown on a line or in a cell of their own.
bool BreaksLine(const std::wstring& name) {
    // The comparison is exact, so name has to arrive in lower case, as HtmlToText builds it.
    static constexpr std::wstring_view kNames[] = {
        L"br", L"p", L"div", L"tr", L"td", L"th", L"li", L"ul", L"ol", L"dl", L"dt", L"dd", L"table",
        L"thead", L"tbody", L"tfoot", L"caption", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6", L"hr",
        L"blockquote", L"pre", L"address", L"title", L"section", L"article", L"header", L"footer",
        L"body", L"html", L"head", L"center", L"form", L"fieldset", L"legend", L"option", L"textarea"};
    for (std::wstring_view n : kNames)
        if (name == n) return true;
    return false;
}

// A value of 0 means the reference is recognised but puts no character into the text, as for
// "shy".
struct NamedEntity {
    const wchar_t* name;
    wchar_t value;
};
const NamedEntity kEntities[] = {
    {L"nbsp", 0x00A0}, {L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"quot", L'"'},
    {L"apos", L'\''}, {L"plus", L'+'}, {L"ndash", 0x2013}, {L"mdash", 0x2014}, {L"minus", 0x2212},
    {L"hyphen", 0x2010}, {L"dash", 0x2010}, {L"lpar", L'('}, {L"rpar", L')'}, {L"period", L'.'},
    {L"sol", L'/'}, {L"colon", L':'}, {L"num", L'#'}, {L"ensp", 0x2002}, {L"emsp", 0x2003},
    {L"thinsp", 0x2009}, {L"shy", 0}};

// Decodes the reference at html[i] ("&..."); on success value holds it (0 for one that
// stands for nothing) and end the position after it.
bool DecodeReference(std::wstring_view html, size_t i, wchar_t& value, size_t& end) {
    size_t j = i + 1;
    if (j < html.size() && html[j] == L'#') {
        ++j;
        const bool hex = j < html.size() && (html[j] == L'x' || html[j] == L'X');
        if (hex) ++j;
        unsigned long code = 0;
        const size_t digitsFrom = j;
        // Six digits at most keep code at or below 0xFFFFFF, so the sum cannot overflow.
        while (j < html.size() && j - digitsFrom < 6) {
            const wchar_t c = html[j];
            int digit = -1;
            if (c >= L'0' && c <= L'9') digit = c - L'0';
            else if (hex && Lower(c) >= L'a' && Lower(c) <= L'f') digit = Lower(c) - L'a' + 10;
            if (digit < 0) break;
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
            ++j;
        }
        // The value must fit one UTF-16 unit and be no surrogate half. Zero is refused because a
        // decoded 0 tells the caller to write nothing.
        if (j == digitsFrom || code == 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        // The semicolon is optional after a numeric reference, whereas a named one is refused
        // without it.
        if (j < html.size() && html[j] == L';') ++j;
        value = static_cast<wchar_t>(code);
        end = j;
        return true;
    }
    std::wstring name;
    while (j < html.size() && j - i <= 8 && IsNameChar(html[j])) name += Lower(html[j++]);
    if (j >= html.size() || html[j] != L';') return false;
    for (const auto& e : kEntities) {
        if (name == e.name) {
            value = e.value;
            end = j + 1;
            return true;
        }
    }
    return false;
}

// Position after the end of the element whose start tag ended at from ("</script>").
size_t SkipElementContent(std::wstring_view html, size_t from, const std::wstring& name) {
    // The bound leaves room for "</" and the whole name, so the comparison below stays inside the
    // source. If no end tag is found, the rest of the source counts as content and is dropped.
    for (size_t k = from; k + 2 + name.size() <= html.size(); ++k) {
        if (html[k] != L'<' || html[k + 1] != L'/') continue;
        bool same = true;
        for (size_t n = 0; n < name.size() && same; ++n) same = Lower(html[k + 2 + n]) == name[n];
        if (!same) continue;
        const size_t close = html.find(L'>', k);
        return close == std::wstring_view::npos ? html.size() : close + 1;
    }
    return html.size();
}

// Position after the tag that starts at html[i] ('<'), skipping quoted attribute values.
size_t TagEnd(std::wstring_view html, size_t i) {
    // Holds the quote character that opened the current attribute value, or 0 outside one. In <a
    // title="x > y"> the first ">" is inside the quotes and does not end the tag; the other kind
    // of quote inside a value is ignored as well.
    wchar_t quote = 0;
    for (size_t k = i + 1; k < html.size(); ++k) {
        const wchar_t c = html[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'>') {
            return k + 1;
        }
    }
    return html.size();
}

}  // namespace

std::wstring HtmlToText(std::wstring_view html) {
    std::wstring text;
    text.reserve(html.size());  // the text is never longer than its source
    // A source blank is remembered here and written only when a visible character follows. That
    // collapses runs to one blank and leaves none at the start of the text, at the start of a line
    // or before a line break.
    bool pendingBlank = false;
    const auto put = [&](wchar_t c) {
        if (pendingBlank && !text.empty() && text.back() != L'\n' && c != L'\n') text += L' ';
        pendingBlank = false;
        text += c;
    };
    size_t i = 0;
    while (i < html.size()) {
        const wchar_t c = html[i];
        if (c == L'<' && i + 1 < html.size()) {
            const wchar_t next = html[i + 1];
            // Comments are tested before tags because TagEnd would stop at the first ">" inside
            // the comment and let the remainder through as text.
            if (html.substr(i, 4) == L"<!--") {
                const size_t close = html.find(L"-->", i + 4);
                i = close == std::wstring_view::npos ? html.size() : close + 3;
                continue;
            }
            const bool closing = next == L'/';
            const size_t nameFrom = i + (closing ? 2 : 1);
            // A "<" that opens no tag falls through and stays as text, so "a < 5" keeps its sign.
            if (next == L'!' || next == L'?' || (nameFrom < html.size() && IsAsciiLetter(html[nameFrom]))) {
                std::wstring name;
                for (size_t k = nameFrom; k < html.size() && IsNameChar(html[k]); ++k) name += Lower(html[k]);
                i = TagEnd(html, i);
                if (!closing && (name == L"script" || name == L"style")) i = SkipElementContent(html, i, name);
                // Start and end tags both break the line, but a break is not doubled:
                // "<p>a</p><p>b</p>" becomes "a", a line break, "b", a line break. Dropping the
                // pending blank keeps the next line from starting with one.
                if (BreaksLine(name)) {
                    pendingBlank = false;
                    if (!text.empty() && text.back() != L'\n') text += L'\n';
                }
                continue;
            }
        }
        // A decoded no-break space does not pass through here, so it is kept as a character and
        // never collapsed.
        if (IsSourceSpace(c)) {
            pendingBlank = true;
            ++i;
            continue;
        }
        if (c == L'&') {
            wchar_t value = 0;
            size_t end = 0;
            if (DecodeReference(html, i, value, end)) {
                // For a value of 0 the reference is skipped and a pending blank stays pending:
                // "030&shy;123" reads "030123". A reference that cannot be decoded goes on to the
                // plain put below, ampersand first.
                if (value) put(value);
                i = end;
                continue;
            }
        }
        put(c);
        ++i;
    }
    return text;
}

}  // namespace TolvoPNR
