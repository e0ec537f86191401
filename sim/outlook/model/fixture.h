// Fixture files: the stores, folders and items a simulated Outlook starts with.
// The format is described in README.md beside this file. Loading the same file again
// gives the same entry IDs, store IDs and time stamps.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "sim/outlook/model/store.h"

namespace sim::outlook {

class FixtureError : public std::runtime_error {
public:
    FixtureError(const std::string& what, size_t line) : std::runtime_error(what), line_(line) {}
    size_t line() const noexcept { return line_; }

private:
    size_t line_;
};

// Adds what the text describes to the store; throws FixtureError naming the line.
void load_fixture(Store& store, std::wstring_view text);
// The same from a UTF-8 file (a leading byte-order mark is allowed).
void load_fixture_file(Store& store, const std::wstring& path);

std::wstring from_utf8(std::string_view bytes);

// Sets one field of an item as an item section of a fixture writes it: `kind`, a property
// by its Outlook name, `sender`, `recipient`, `cc`, `bcc`, `sender.<field>`,
// `recipient.<field>`, `member`, `member-list`, `link`, `attachment`, `attachment.<field>`,
// `user`, `recurrence`, `fail`. `member-list` and `link` take entry IDs here. Throws
// std::invalid_argument saying what is wrong with the value.
void set_item_field(ItemRecord& item, const std::wstring& name, const std::wstring& value);

}  // namespace sim::outlook
