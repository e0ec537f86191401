// The combo control's property page "TCX.TCComboPropPage.1" (its General page): the sort
// style and the sort field as radio groups and the most rows its drop-down shows (1 to
// 10000, anything else refused with a message), each bound to the combo's property of that
// name, written to every combo the page edits.
//
// Threads: apartment threaded; the frame's thread.
#pragma once

#include <windows.h>

#include "kit/com/object.h"
#include "kit/controls/property_page.h"

namespace TCX {

// {ed85338d-1268-4a1c-a827-057e027e1dbc}
inline constexpr CLSID CLSID_TCComboPropPage = {0xed85338d, 0x1268, 0x4a1c, {0xa8, 0x27, 0x05, 0x7e, 0x02, 0x7e, 0x1d, 0xbc}};

class CTCComboPropPage : public kit::com::ObjectRoot<CTCComboPropPage>, public kit::controls::DialogPropertyPage {
public:
    using Interfaces = kit::com::InterfaceList<IPropertyPage>;
    static constexpr UINT kDialog = 202;

    CTCComboPropPage();
};

}  // namespace TCX
