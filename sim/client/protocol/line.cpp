/*
 * Splits and joins the text lines exchanged with the client: message lines into id, head and rest,
 * texts into words, and comma lists into items. The word and list splitters keep empty pieces, so
 * joining their result gives back the same text; SplitHandleList is the lenient one, built on
 * SplitList, and drops them. No function here changes case or checks what a word means.
 */
#include "sim/client/protocol/line.h"

namespace tolvo {

// "#1 GET X y" gives the id "#1", the head "GET" and the rest "X y".
std::optional<SplitLine> SplitMessage(std::wstring_view line) {
    if (line.empty()) return std::nullopt;
    SplitLine out;
    size_t pos = 0;
    if (line[0] == L'#') {
        const size_t blank = line.find(L' ');
        if (blank == std::wstring_view::npos) return std::nullopt;
        out.id = line.substr(0, blank);
        pos = blank + 1;
    }
    while (pos < line.size() && line[pos] == L' ') ++pos;
    const size_t end = line.find(L' ', pos);
    if (end == std::wstring_view::npos) {
        out.head = line.substr(pos);
    } else {
        out.head = line.substr(pos, end - pos);
        // The rest starts behind exactly one blank, so further blanks stay part of it; message
        // texts depend on that.
        out.rest = line.substr(end + 1);
    }
    return out;
}

std::vector<std::wstring> SplitWords(std::wstring_view text) {
    std::vector<std::wstring> words;
    size_t start = 0;
    for (;;) {
        const size_t blank = text.find(L' ', start);
        if (blank == std::wstring_view::npos) {
            words.emplace_back(text.substr(start));
            return words;
        }
        words.emplace_back(text.substr(start, blank - start));
        start = blank + 1;
    }
}

// Taking 2 words of "a b c d" gives a, b and the rest "c d". From "a" it gives nothing, but from
// "a " it gives a and an empty word.
std::optional<LeadingWords> TakeWords(std::wstring_view text, size_t count) {
    LeadingWords out;
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (start > text.size()) return std::nullopt;
        const size_t blank = text.find(L' ', start);
        if (blank == std::wstring_view::npos) {
            if (i + 1 != count) return std::nullopt;
            out.words.emplace_back(text.substr(start));
            // One past the end marks that the text ended with this word. The check after the loop
            // then leaves the rest empty instead of calling substr out of range.
            start = text.size() + 1;
        } else {
            out.words.emplace_back(text.substr(start, blank - start));
            start = blank + 1;
        }
    }
    if (start <= text.size()) out.rest = text.substr(start);
    return out;
}

std::wstring JoinWords(const std::vector<std::wstring>& words) {
    std::wstring out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) out += L' ';
        out += words[i];
    }
    return out;
}

std::vector<std::wstring> SplitHandleList(std::wstring_view text) {
    std::vector<std::wstring> handles;
    for (const auto& item : SplitList(text)) {
        const size_t first = item.find_first_not_of(L' ');
        // An item of blanks alone, or an empty one, is dropped here. Blanks inside an item stay.
        if (first == std::wstring::npos) continue;
        const size_t last = item.find_last_not_of(L' ');
        handles.push_back(item.substr(first, last - first + 1));
    }
    return handles;
}

std::wstring JoinList(const std::vector<std::wstring>& items) {
    std::wstring out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += L',';
        out += items[i];
    }
    return out;
}

std::vector<std::wstring> SplitList(std::wstring_view text) {
    std::vector<std::wstring> items;
    if (text.empty()) return items;
    size_t start = 0;
    // "a,,b" gives three items and "a," two, the empty ones included.
    for (;;) {
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring_view::npos) {
            items.emplace_back(text.substr(start));
            return items;
        }
        items.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::wstring ReplyLine(const std::wstring& id, const std::wstring& reply) { return id + L' ' + reply; }

}  // namespace tolvo
