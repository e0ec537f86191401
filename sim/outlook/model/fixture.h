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

}  // namespace sim::outlook
