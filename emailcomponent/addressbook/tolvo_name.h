// The forms of a contact's Tolvo name: outside it is "tolvo:" followed by the client's
// user handle, inside the handle alone (the naked name), compared in lower case.
// Plain functions; callable on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tec::addressbook {

inline constexpr std::wstring_view kTolvoScheme = L"tolvo:";

// The handle without its scheme: every leading "tolvo:", whatever its case, is removed,
// so "TOLVO:abcd" and "tolvo:abcd" both give "abcd".
std::wstring naked_tolvo_name(std::wstring_view name);

// The form the contact hands out: "tolvo:" and the naked name; an empty name stays empty.
std::wstring scheme_tolvo_name(std::wstring_view naked);

// "tolvo:" in front of a handle that does not already begin with it (any case).
std::wstring tolvo_name_of_handle(std::wstring_view handle);

// What FindByTolvoName compares: one leading "tolvo:" (any case) removed, then lower case.
std::wstring tolvo_name_search_key(std::wstring_view name);

// The form check of a Tolvo name or number: after an optional "tolvo:" and an optional
// "undisclosed_pstn:" (any case), 4 to 32 letters, digits, ",", "_", ".", "-" (at most 20
// after "undisclosed_pstn:"), or "+" and digits. Too short or too long is `Unfit`, a text of
// the right length with other characters `Invalid`.
enum class TolvoNameForm { Valid, Invalid, Unfit };
TolvoNameForm tolvo_name_form(std::wstring_view handle);

// The part of a Tolvo name or number that the form check tests for its characters (the
// prefixes removed), or nothing when its length is `Unfit`.
std::optional<std::wstring_view> tolvo_name_body(std::wstring_view handle);

}  // namespace tec::addressbook
