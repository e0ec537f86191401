/*
 * Describes the page as data: the constructor gives the base class a dialog template, a caption
 * and a table tying control ids to property names. The ids must match the template, and the names
 * must match the list's properties.
 */
#include "contactsx/controls/tclist_prop_page.h"

#include "contactsx/module/load_text.h"
#include "kit/com/module.h"

namespace TCX {
namespace {

constexpr UINT kCaption = 200;  // "General"

using kit::controls::PageBinding;

std::vector<PageBinding> Bindings() {
    return {PageBinding::radio(212, 213, L"SortStyle"),       PageBinding::radio(210, 211, L"SortByColumn"),
            PageBinding::check(216, L"ShowToolbar"),          PageBinding::check(214, L"ShowCallButtons"),
            PageBinding::check(218, L"ShowBalance"),          PageBinding::check(221, L"UsePicture"),
            PageBinding::check(215, L"DisplayOptions"),       PageBinding::check(217, L"AllowMultiSelect"),
            PageBinding::check(220, L"EnableDblClkAction"),   PageBinding::check(219, L"EnableContextMenu")};
}

}  // namespace

// The caption falls back to "General" when its string cannot be loaded.
CTCListPropPage::CTCListPropPage()
    : DialogPropertyPage(kit::com::Module::instance(), kDialog,
                         LoadTextOrDefault(kit::com::Module::instance(), kCaption, L"General"), Bindings()) {}

}  // namespace TCX
