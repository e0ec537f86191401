/*
 * Turns toolbar layouts into native toolbar windows and turns their messages back into control
 * keys. show() discards the old bars and builds new ones, giving each button a command number
 * under which its key and tooltip are stored. command_control() and notify() look clicks,
 * drop-downs and tooltips up by that number. arrange() must follow show(), since new bars have no
 * size, and returns the area left for the window's content. drawn() reads the finished state back
 * from the windows.
 */
#include "sim/outlook/host/command_bar_strip.h"

#include <algorithm>

#include "sim/outlook/host/face_image.h"

namespace sim::outlook::host {

namespace {

constexpr int kToolbarIdBase = 0x4000;

int bar_height(HWND toolbar) {
    // The high word holds the button height: buttons 22 pixels high give a bar of 26.
    const DWORD size = static_cast<DWORD>(SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0));
    return HIWORD(size) + 4;
}

}  // namespace

CommandBarStrip::~CommandBarStrip() { destroy_all(); }

void CommandBarStrip::destroy_all() {
    for (Bar& bar : bars_) {
        // A toolbar does not free its image list, so the list is destroyed here, after the window
        // that uses it.
        DestroyWindow(bar.window);
        ImageList_Destroy(bar.images);
    }
    bars_.clear();
    command_keys_.clear();
    tooltips_.clear();
}

void CommandBarStrip::show(const std::vector<ToolbarLayout>& layouts, const FaceSource& face_of) {
    // next_command_ is not reset, so new buttons get new numbers and a late message for an old
    // button finds no key.
    destroy_all();
    for (const ToolbarLayout& layout : layouts) bars_.push_back(make_bar(layout, face_of));
}

CommandBarStrip::Bar CommandBarStrip::make_bar(const ToolbarLayout& layout, const FaceSource& face_of) {
    Bar bar{};
    bar.layout = layout;
    // Counts the bars already stored, so the first gets 0x4000 and the third 0x4002.
    const int id = kToolbarIdBase + static_cast<int>(bars_.size());
    // Created without a size. The CCS styles stop the control from sizing and placing itself in
    // the frame, which is left to arrange().
    bar.window = CreateWindowExW(0, TOOLBARCLASSNAMEW, layout.name.c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST |
                                     TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                                 0, 0, 0, 0, frame_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    // The control must know the structure size before any button is added.
    SendMessageW(bar.window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(bar.window, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    bar.images = ImageList_Create(kFaceSize, kFaceSize, ILC_COLOR32 | ILC_MASK, 4, 4);
    // Image 0: the blank face of a button that has none of its own.
    Face blank = compose_face(kFaceSize, kFaceSize, Pixels(kFaceSize * kFaceSize, 0xFFFFFF),
                              Pixels(kFaceSize * kFaceSize, 0xFFFFFF));
    // Has to be the first image added, because the buttons below refer to the blank face as 0.
    add_face(bar.images, blank);
    SendMessageW(bar.window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(bar.images));

    std::vector<TBBUTTON> buttons;
    for (const ToolbarItem& item : layout.items) {
        TBBUTTON button{};
        if (item.kind == ToolbarItem::Separator) {
            button.fsStyle = BTNS_SEP;
            // A separator takes a place in the list too, so commands[i], items[i] and the
            // toolbar's button i stay the same entry.
            bar.commands.push_back(0);
            buttons.push_back(button);
            continue;
        }
        const int command = next_command_++;
        bar.commands.push_back(command);
        command_keys_[command] = item.key;
        tooltips_[command] = item.tooltip;
        // Three outcomes: no image at all, the blank face 0, or the index of the button's own
        // face. When the model delivers no face or adding it fails, the blank one stays.
        int image = I_IMAGENONE;
        if (item.show_image) {
            image = 0;
            if (item.own_face && face_of) {
                if (auto face = face_of(item.key)) {
                    int added = add_face(bar.images, *face);
                    if (added >= 0) image = added;
                }
            }
        }
        button.iBitmap = image;
        button.idCommand = command;
        button.fsState = item.enabled ? TBSTATE_ENABLED : 0;
        button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
        // With this style a click anywhere on the button sends TBN_DROPDOWN, which notify()
        // handles, and no WM_COMMAND.
        if (item.kind == ToolbarItem::DropDown) button.fsStyle = BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE;
        // Points into the text of `layout`, which outlives the message that adds the buttons; -1
        // means no text.
        button.iString = item.text.empty() ? -1 : reinterpret_cast<INT_PTR>(item.text.c_str());
        buttons.push_back(button);
    }
    if (!buttons.empty())
        SendMessageW(bar.window, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    // Office widths only widen a button past what its contents need.
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const ToolbarItem& item = layout.items[i];
        if (item.kind == ToolbarItem::Separator || item.width <= 0) continue;
        RECT rect{};
        // Measured after all buttons are in. With a wanted width of 80, a button measuring 60 is
        // widened to 80 and one measuring 95 is left alone. The rectangle is asked for by index,
        // but the width is set by command number.
        SendMessageW(bar.window, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect));
        if (item.width <= rect.right - rect.left) continue;
        TBBUTTONINFOW info{};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_SIZE;
        info.cx = static_cast<WORD>(item.width);
        SendMessageW(bar.window, TB_SETBUTTONINFOW, bar.commands[i], reinterpret_cast<LPARAM>(&info));
    }
    return bar;
}

// Places top bars downwards in list order, then bottom bars upwards. In a client area 400 high
// with two top bars and two bottom bars of 26 each, the rest runs from 52 to 348.
RECT CommandBarStrip::arrange(RECT client) {
    RECT rest = client;
    for (const Bar& bar : bars_) {
        if (bar.layout.dock != Dock::Top) continue;
        const int height = bar_height(bar.window);
        MoveWindow(bar.window, rest.left, rest.top, rest.right - rest.left, height, TRUE);
        rest.top += height;
    }
    // Goes backwards so the last bar ends up at the very bottom and the bars read in list order
    // from top to bottom.
    for (auto it = bars_.rbegin(); it != bars_.rend(); ++it) {
        if (it->layout.dock != Dock::Bottom) continue;
        const int height = bar_height(it->window);
        rest.bottom -= height;
        MoveWindow(it->window, rest.left, rest.bottom, rest.right - rest.left, height, TRUE);
    }
    // In a window too low for its bars the rest becomes empty instead of negative.
    if (rest.bottom < rest.top) rest.bottom = rest.top;
    return rest;
}

std::optional<ControlKey> CommandBarStrip::command_control(WPARAM wp, LPARAM lp) const {
    const HWND from = reinterpret_cast<HWND>(lp);
    // Menus and accelerators send WM_COMMAND without a window handle, so an equal number from them
    // is not taken for a button.
    if (std::none_of(bars_.begin(), bars_.end(), [&](const Bar& bar) { return bar.window == from; }))
        return std::nullopt;
    auto it = command_keys_.find(LOWORD(wp));
    if (it == command_keys_.end()) return std::nullopt;
    return it->second;
}

std::optional<CommandBarStrip::DropDown> CommandBarStrip::notify(NMHDR* header) {
    if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        auto it = tooltips_.find(static_cast<int>(header->idFrom));
        // The tooltip gets a pointer into tooltips_, which stays valid until the bars are next
        // destroyed.
        if (it != tooltips_.end()) info->lpszText = const_cast<wchar_t*>(it->second.c_str());
        return std::nullopt;
    }
    if (header->code != TBN_DROPDOWN) return std::nullopt;
    auto* toolbar = reinterpret_cast<NMTOOLBARW*>(header);
    auto it = command_keys_.find(toolbar->iItem);
    if (it == command_keys_.end()) return std::nullopt;
    RECT rect{};
    // TB_GETRECT takes the command number, unlike TB_GETITEMRECT, which takes an index. The lower
    // left corner, converted to screen coordinates, is where a menu can open.
    SendMessageW(header->hwndFrom, TB_GETRECT, toolbar->iItem, reinterpret_cast<LPARAM>(&rect));
    POINT at{rect.left, rect.bottom};
    ClientToScreen(header->hwndFrom, &at);
    return DropDown{it->second, at};
}

// Asks the toolbar windows for their buttons, so the result shows what the controls hold, not just
// what the layout requested.
std::vector<CommandBarStrip::DrawnBar> CommandBarStrip::drawn() const {
    std::vector<DrawnBar> result;
    for (const Bar& bar : bars_) {
        DrawnBar drawn_bar{bar.window, bar.layout, {}};
        const int count = static_cast<int>(SendMessageW(bar.window, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON state{};
            SendMessageW(bar.window, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&state));
            DrawnButton button;
            SendMessageW(bar.window, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&button.rect));
            // Separators have no command, so only their kind and rectangle are reported.
            if (state.fsStyle & BTNS_SEP) {
                button.kind = ToolbarItem::Separator;
                drawn_bar.buttons.push_back(button);
                continue;
            }
            button.kind = (state.fsStyle & BTNS_WHOLEDROPDOWN) ? ToolbarItem::DropDown : ToolbarItem::Button;
            auto key = command_keys_.find(state.idCommand);
            if (key != command_keys_.end()) button.key = key->second;
            auto tip = tooltips_.find(state.idCommand);
            if (tip != tooltips_.end()) button.tooltip = tip->second;
            // The first call passes no buffer and only returns the length. A text of 512
            // characters or more would not fit with its terminator and is left empty.
            wchar_t text[512] = {};
            if (SendMessageW(bar.window, TB_GETBUTTONTEXTW, state.idCommand, 0) < 512 &&
                SendMessageW(bar.window, TB_GETBUTTONTEXTW, state.idCommand, reinterpret_cast<LPARAM>(text)) > 0)
                button.text = text;
            button.enabled = (state.fsState & TBSTATE_ENABLED) != 0;
            button.image = state.iBitmap == I_IMAGENONE ? -1 : state.iBitmap;
            drawn_bar.buttons.push_back(button);
        }
        result.push_back(std::move(drawn_bar));
    }
    return result;
}

}  // namespace sim::outlook::host
