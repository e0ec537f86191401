/*
 * Turns snapshots of command bars into flat lists of items to draw, and finds menu entries by
 * caption path. Bars are filtered and sorted first, then each one's visible controls become items,
 * with separators where a group begins. Menus go through the same steps but nest, one level for
 * each popup control. The functions keep no state: results depend on the arguments alone and carry
 * control keys, which lead back to the controls.
 */
#include "sim/outlook/host/toolbar_layout.h"

#include <algorithm>
#include <cwctype>

namespace sim::outlook::host {

namespace {

// Office draws an ampersand's next letter underlined; the toolbar shows the caption as is
// but "&&" is one "&" and a lone "&" disappears.
std::wstring display_caption(const std::wstring& caption) {
    std::wstring out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&') {
            if (i + 1 < caption.size() && caption[i + 1] == L'&') {
                out += L'&';
                // Skips the second half of the pair, so it is not taken for a lone ampersand: "A
                // && B &C" becomes "A & B C".
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Makes the form in which captions are compared, never shown. Both sides of a comparison pass
// through it, so dropping even a doubled ampersand does no harm. Blanks are trimmed last, so "&
// File" also ends up as "file".
std::wstring plain_caption(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'&') out += static_cast<wchar_t>(std::towlower(c));
    while (!out.empty() && out.back() == L' ') out.pop_back();
    while (!out.empty() && out.front() == L' ') out.erase(out.begin());
    return out;
}

ToolbarItem separator_item() {
    ToolbarItem item;
    item.kind = ToolbarItem::Separator;
    return item;
}

MenuEntry separator_entry() {
    MenuEntry entry;
    entry.kind = MenuEntry::Separator;
    return entry;
}

ToolbarItem button_item(const ControlView& control) {
    ToolbarItem item;
    item.key = control.key;
    item.enabled = control.enabled;
    item.width = control.width;
    item.tooltip = control.tooltip.empty() ? display_caption(control.caption) : control.tooltip;
    // A popup returns before its style is looked at: it always shows its caption and no image.
    if (control.kind == ControlKind::Popup) {
        item.kind = ToolbarItem::DropDown;
        item.text = display_caption(control.caption);
        return item;
    }
    const bool face_and_text = control.style == StyleIconAndCaption;
    // The automatic style shows the caption just when there is no face to show.
    const bool text_only = control.style == StyleCaption || (control.style == StyleAutomatic && !control.has_face);
    if (face_and_text || text_only) item.text = display_caption(control.caption);
    item.show_image = !text_only;
    item.own_face = item.show_image && control.has_face;
    return item;
}

}  // namespace

ToolbarLayout layout_toolbar(const BarView& bar) {
    ToolbarLayout layout;
    layout.bar_key = bar.key;
    layout.name = bar.name;
    layout.dock = bar.position == BarBottom ? Dock::Bottom : Dock::Top;
    for (const ControlView& control : bar.controls) {
        if (!control.visible) continue;
        // Tested after the visibility check, so a hidden control takes its group mark with it and
        // no separator opens the bar.
        if (control.begin_group && !layout.items.empty()) layout.items.push_back(separator_item());
        layout.items.push_back(button_item(control));
    }
    return layout;
}

std::vector<ToolbarLayout> layout_toolbars(const std::vector<BarView>& bars) {
    // These point into the caller's vector, so sorting moves pointers and copies no bars.
    std::vector<const BarView*> shown;
    for (const BarView& bar : bars)
        if (bar.visible && bar.position != BarPopup) shown.push_back(&bar);
    // Bars keep the order they were added in within a row.
    std::stable_sort(shown.begin(), shown.end(), [](const BarView* a, const BarView* b) {
        const bool a_bottom = a->position == BarBottom, b_bottom = b->position == BarBottom;
        // When the strips differ, a comes first exactly when b is the bottom one; row numbers
        // count only within a strip.
        if (a_bottom != b_bottom) return b_bottom;
        return a->row_index < b->row_index;
    });
    std::vector<ToolbarLayout> layouts;
    for (const BarView* bar : shown) layouts.push_back(layout_toolbar(*bar));
    return layouts;
}

std::vector<MenuEntry> layout_menu(const std::vector<ControlView>& controls) {
    std::vector<MenuEntry> menu;
    for (const ControlView& control : controls) {
        if (!control.visible) continue;
        if (control.begin_group && !menu.empty()) menu.push_back(separator_entry());
        MenuEntry entry;
        entry.key = control.key;
        entry.text = control.caption;
        entry.enabled = control.enabled;
        if (control.kind == ControlKind::Popup) {
            entry.kind = MenuEntry::SubMenu;
            entry.entries = layout_menu(control.entries);
        }
        menu.push_back(std::move(entry));
    }
    return menu;
}

// Each turn of the loop matches one part of the path on one level. "Tools/Uninstall" finds Tools,
// steps into its entries, then returns the key of Uninstall. The first entry with the caption
// decides, even if a later one has the same caption.
std::optional<ControlKey> entry_at_path(const std::vector<MenuEntry>& menu, const std::wstring& path) {
    const std::vector<MenuEntry>* level = &menu;
    size_t start = 0;
    while (true) {
        size_t slash = path.find(L'/', start);
        const std::wstring wanted = plain_caption(path.substr(start, slash == std::wstring::npos ? slash : slash - start));
        const MenuEntry* found = nullptr;
        for (const MenuEntry& entry : *level)
            if (entry.kind != MenuEntry::Separator && plain_caption(entry.text) == wanted) {
                found = &entry;
                break;
            }
        // Applies to sub-menus on the way too, so nothing below a disabled one can be reached.
        if (!found || !found->enabled) return std::nullopt;
        if (slash == std::wstring::npos) {
            if (found->kind != MenuEntry::Command) return std::nullopt;
            return found->key;
        }
        if (found->kind != MenuEntry::SubMenu) return std::nullopt;
        level = &found->entries;
        // After a trailing slash this equals the path's length, which substr() accepts, giving an
        // empty part.
        start = slash + 1;
    }
}

ScreenPoint popup_origin(std::optional<long> x, std::optional<long> y, ScreenPoint cursor) {
    return {x.value_or(cursor.x), y.value_or(cursor.y)};
}

}  // namespace sim::outlook::host
