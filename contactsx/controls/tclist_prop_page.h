// The list control's property page "TCX.TCListPropPage.1" (its General page): the sort
// style and column as radio groups, the shown parts and the behaviour as check boxes, each
// bound to the list's property of that name, written to every list the page edits.
//
// Threads: apartment threaded; the frame's thread.
#pragma once

#include <windows.h>

#include "kit/com/object.h"
#include "kit/controls/property_page.h"

namespace TCX {

// {5d9c2caf-c1d3-4218-853c-5d299048fae3}
inline constexpr CLSID CLSID_TCListPropPage = {0x5d9c2caf, 0xc1d3, 0x4218, {0x85, 0x3c, 0x5d, 0x29, 0x90, 0x48, 0xfa, 0xe3}};

class CTCListPropPage : public kit::com::ObjectRoot<CTCListPropPage>, public kit::controls::DialogPropertyPage {
public:
    using Interfaces = kit::com::InterfaceList<IPropertyPage>;
    static constexpr UINT kDialog = 200;

    CTCListPropPage();
};

}  // namespace TCX
