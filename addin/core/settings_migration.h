// The one-time move of the old version's settings item into the options: which user
// property becomes which option, its type and the value used when it is missing. Plain
// C++ apart from the value type.
#pragma once

#include <string>
#include <vector>

#include "kit/com/variant.h"

namespace addin {

struct MigratedOption {
    const wchar_t* option;         // the IOptions property
    const wchar_t* user_property;  // on the old item; null: the option is always set to the default
    int type;                      // the item-property reader's value type
    kit::com::Variant default_value;
};

// In the order the options are set.
const std::vector<MigratedOption>& migrated_options();

// The old item's "strDefaultPrefix" ("+1", "44") as the number the option stores; a text
// that is no number (an item edited by hand) gives the default prefix 1.
long default_prefix_number(const kit::com::Variant& stored);

}  // namespace addin
