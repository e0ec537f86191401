// The prefix search of the contact windows' type-ahead: every typed character extends the
// prefix, and the first item from the top that starts with it is the match; when none does,
// the prefix starts again with that character alone and the search runs on from the item
// after the last such restart's match, wrapping round to the top. The prefix is never reset
// by time.
//
// Pure logic: no windows. Threads: the caller's.
#pragma once

#include <functional>
#include <string>

namespace Controls {

class TTypeAhead {
public:
    // Whether item `index` starts with the (already lowered) prefix.
    using Matches = std::function<bool(int index, const std::wstring& prefix)>;
    // How the prefix is lowered.
    using Lower = std::function<std::wstring(std::wstring)>;

    explicit TTypeAhead(Lower lower) : lower_(std::move(lower)) {}

    // The item to select after `character` among `count` items, or -1 (nothing changes).
    int Type(wchar_t character, int count, const Matches& matches);

    const std::wstring& Prefix() const noexcept { return prefix_; }
    int LastMatch() const noexcept { return last_match_; }

private:
    int Find(int from, int to, const Matches& matches) const;

    Lower lower_;
    std::wstring prefix_;
    int last_match_ = -1;
};

// The C run time's lower-casing in its default locale: the letters A to Z only.
std::wstring LowerAsciiLetters(std::wstring text);
// A text lowered that way starts with the prefix and is not empty.
bool StartsWithLowered(const std::wstring& text, const std::wstring& lowered_prefix);

}  // namespace Controls
