// The line grammar of the client's window-message interface: an optional request id, a
// head word and the rest; words separated by single blanks.
//
// Pure logic: no COM, no windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvo {

struct SplitLine {
    std::wstring id;    // "#..." up to its blank, or empty
    std::wstring head;  // may be empty when the line is only an id and blanks
    std::wstring rest;  // everything behind the blank that ends the head
};

// SplitMessage: nothing for an empty line, and for a line that starts with "#" but has no
// blank. Blanks between the id and the head are skipped.
std::optional<SplitLine> SplitMessage(std::wstring_view line);

// The words of text split at every single blank: adjacent blanks give empty words, a
// leading or trailing blank an empty first or last word, an empty text one empty word.
std::vector<std::wstring> SplitWords(std::wstring_view text);

// The first `count` words (split as SplitWords does) and the rest behind the blank that
// ends the last of them, which is empty when the text ends with that word; nothing when the
// text has fewer than `count` words.
struct LeadingWords {
    std::vector<std::wstring> words;
    std::wstring rest;
};
std::optional<LeadingWords> TakeWords(std::wstring_view text, size_t count);

std::wstring JoinWords(const std::vector<std::wstring>& words);

// A handle list as the controls write it ("a, b, c"): split at ",", blanks around each
// handle removed, empty handles dropped.
std::vector<std::wstring> SplitHandleList(std::wstring_view text);

// Items joined by "," only.
std::wstring JoinList(const std::vector<std::wstring>& items);
// Split at every ","; an empty text gives no items.
std::vector<std::wstring> SplitList(std::wstring_view text);

// The reply to a line that carried `id`: the id exactly as received, one blank, the reply.
std::wstring ReplyLine(const std::wstring& id, const std::wstring& reply);

}  // namespace tolvo
