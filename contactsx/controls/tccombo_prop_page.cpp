/*
 * Supplies the base dialog page with what is particular to the combo: the dialog, a caption with a
 * built-in fallback, and a table tying dialog controls to properties by name, with their limits.
 */
#include "contactsx/controls/tccombo_prop_page.h"

#include "contactsx/module/load_text.h"
#include "kit/com/module.h"

namespace TCX {
namespace {

constexpr UINT kCaption = 5;  // "General"

using kit::controls::PageBinding;

std::vector<PageBinding> Bindings() {
    return {PageBinding::radio(212, 213, L"SortStyle"), PageBinding::radio(210, 211, L"SortBy"),
            PageBinding::number(222, L"MaxRows", 1, 10000)};
}

}  // namespace

CTCComboPropPage::CTCComboPropPage()
    : DialogPropertyPage(kit::com::Module::instance(), kDialog,
                         LoadTextOrDefault(kit::com::Module::instance(), kCaption, L"General"), Bindings()) {}

}  // namespace TCX
