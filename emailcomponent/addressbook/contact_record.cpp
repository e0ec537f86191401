/*
 * Keeps a contact's Tolvo name and ID in step with their comparison forms, so that look-ups need
 * no case conversion of stored text.
 */
#include "emailcomponent/addressbook/contact_record.h"

#include "emailcomponent/addressbook/text_services.h"
#include "emailcomponent/addressbook/tolvo_name.h"

namespace tec::addressbook {

void ContactRecord::set_tolvo_name(std::wstring_view value) {
    naked_name = naked_tolvo_name(value);
    // Made from the naked name, so that one has to be stored first.
    name_key = lower_case(*naked_name);
}

void ContactRecord::clear_tolvo_name() {
    naked_name = std::wstring();
    name_key = std::wstring();
}

OptionalText ContactRecord::tolvo_name() const {
    // A missing name and an empty one both skip this and stay distinct.
    if (has_tolvo_name()) return scheme_tolvo_name(*naked_name);
    return naked_name;
}

void ContactRecord::set_id(const OptionalText& value) {
    upper_id = value ? OptionalText(upper_case(*value)) : std::nullopt;
}

}  // namespace tec::addressbook
