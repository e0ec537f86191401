// The plain fields of an address-book contact and the forms they are compared in: the
// naked Tolvo name with its lower-case comparison key, the ID in upper case, the names
// and profile values. A missing text (never set, or set to null) is kept apart from an
// empty one, as the contact hands them out differently. Used on the contact's thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tec::addressbook {

using OptionalText = std::optional<std::wstring>;

struct ContactRecord {
    OptionalText naked_name;  // the Tolvo name without its scheme
    OptionalText name_key;    // naked_name in lower case
    OptionalText first_name;
    OptionalText full_name;
    OptionalText upper_id;    // the ID, stored in upper case
    long long_id = -1;
    long internal_id = -1;
    OptionalText homepage;
    OptionalText city;
    long sex = -1;            // _TUserSex: -1 unknown, 0 male, 1 female
    double birthday = 0;      // DATE; 0 is no date

    // A Tolvo name the client accepted: stored naked, with its comparison key.
    void set_tolvo_name(std::wstring_view value);
    // An empty put: no Tolvo name, kept as empty texts.
    void clear_tolvo_name();
    bool has_tolvo_name() const { return naked_name && !naked_name->empty(); }
    // What TolvoName get hands out: "tolvo:" and the naked name, else the naked name as stored.
    OptionalText tolvo_name() const;

    void set_id(const OptionalText& value);

    // The allocation-free comparisons of the finders: equal length, equal code units.
    bool has_tolvo_key(std::wstring_view key) const { return text_is(name_key, key); }
    bool has_id_key(std::wstring_view key) const { return text_is(upper_id, key); }

private:
    static bool text_is(const OptionalText& stored, std::wstring_view key) {
        return stored ? std::wstring_view(*stored) == key : key.empty();
    }
};

}  // namespace tec::addressbook
