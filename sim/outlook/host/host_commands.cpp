// The commands of the control channel (README.md lists them with their replies).
#include <cstdio>

#include "sim/outlook/host/host_app.h"
#include "sim/outlook/host/model_bars.h"
#include "sim/outlook/host/window_capture.h"
#include "sim/outlook/host/pane_reader.h"
#include "sim/outlook/model/fixture.h"
#include "sim/outlook/model/item.h"
#include "sim/outlook/model/store_report.h"

namespace sim::outlook::host {

namespace {

using protocol::Fields;
using protocol::Reply;

std::wstring number_text(long long value) { return std::to_wstring(value); }
std::wstring flag_text(bool value) { return value ? L"true" : L"false"; }
// Decimal is the form window_named reads back, so a handle taken from one reply can name the
// window in the next request. A null handle comes out as "0", which list_panes reports for a pane
// without a child window.
std::wstring handle_text(HWND window) {
    return number_text(static_cast<long long>(reinterpret_cast<UINT_PTR>(window)));
}

const wchar_t* kind_text(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button: return L"button";
    case ControlKind::Popup: return L"popup";
    default: return L"control";
    }
}

const wchar_t* item_kind_text(ToolbarItem::Kind kind) {
    switch (kind) {
    case ToolbarItem::Separator: return L"separator";
    case ToolbarItem::DropDown: return L"dropdown";
    default: return L"button";
    }
}

// Any assignment other than Put and PutRef gives an empty field, so the row keeps its number of
// fields.
const wchar_t* assignment_text(ControlState::Assignment how) {
    switch (how) {
    case ControlState::Assignment::Put: return L"put";
    case ControlState::Assignment::PutRef: return L"putref";
    default: return L"";
    }
}

// The face a button shows, as "none" or its source ("picture", "pasted"), the number of
// its opaque pixels and the colour (0xAARRGGBB) of its middle pixel.
Fields face_fields(const CCommandBarControl& control) {
    const ControlState& state = control.state();
    // A pasted face takes precedence: a control with both a pasted face and a picture reports
    // "pasted".
    const wchar_t* source = state.pasted_face ? L"pasted" : state.picture ? L"picture" : L"none";
    auto face = control_face(control);
    // The source is still reported when no pixels can be had, so "picture" with 0 opaque pixels
    // and an empty colour means that a picture is set but yields no face.
    if (!face || face->argb.empty()) return {source, L"0", L""};
    long opaque = 0;
    // `transparent` has one flag per pixel, so the entries that are not set are the opaque pixels.
    for (bool clear : face->transparent) opaque += clear ? 0 : 1;
    wchar_t middle[16];
    // Pixels are stored row by row, so the middle one is at height/2 * width + width/2: for a 16
    // by 16 face, 8 * 16 + 8 = 136. The padding to eight digits keeps a zero alpha visible in the
    // text.
    swprintf(middle, 16, L"%08lX",
             static_cast<unsigned long>(face->argb[static_cast<size_t>(face->height / 2 * face->width + face->width / 2)]));
    return {source, number_text(opaque), middle};
}

// Appends one row per live control, depth first: a popup's own row comes first, then the rows of
// its contents under the same bar name. The path tells the levels apart.
void add_control_rows(Reply& reply, const std::wstring& bar, const std::wstring& path,
                      const CCommandBarControls& controls) {
    long index = 0;
    for (const auto& control : controls.items()) {
        // Deleted controls are passed over before the index is raised, so positions count live
        // controls only and have no gaps.
        if (control->deleted()) continue;
        const ControlState& c = control->state();
        // Positions start at 1 and are joined with slashes: the second control of a bar is "2",
        // and the first entry in its popup is "2/1".
        const std::wstring at = path + (path.empty() ? L"" : L"/") + number_text(++index);
        const wchar_t* kind = c.type == kControlButton ? L"button" : c.type == kControlPopup ? L"popup" : L"control";
        // Fields have no names in the reply, so a reader can tell them apart only by position.
        // Inserting one in the middle shifts all that follow, including the three face fields
        // appended below.
        Fields row{L"control", bar, at, kind, c.caption, c.tag, c.tooltip, flag_text(c.visible), flag_text(c.enabled),
                   number_text(c.style), flag_text(c.picture || c.pasted_face), flag_text(c.begin_group),
                   number_text(c.width), number_text(c.id), flag_text(c.temporary), number_text(c.height),
                   number_text(c.face_id), number_text(c.button_state), assignment_text(c.picture_assignment),
                   assignment_text(c.mask_assignment)};
        for (std::wstring& f : face_fields(*control)) row.push_back(std::move(f));
        reply.row(std::move(row));
        if (CCommandBar* popup = control->popup_bar()) add_control_rows(reply, bar, at, popup->controls());
    }
}

// The fields of "name=value" arguments from `first` on; an error text when one is not.
std::optional<std::wstring> property_pairs(const Fields& request, size_t first,
                                           std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
    // Splits at the first equals sign, so the value may hold more of them: "Subject=a=b" gives
    // "Subject" and "a=b". An empty value is accepted and an empty name is not. When `first` is
    // past the end there are no pairs and no error.
    for (size_t i = first; i < request.size(); ++i) {
        const size_t eq = request[i].find(L'=');
        if (eq == std::wstring::npos || eq == 0) return L"not a property=value: " + request[i];
        pairs.emplace_back(request[i].substr(0, eq), request[i].substr(eq + 1));
    }
    return std::nullopt;
}

// Sets the fields on an item as a fixture does (properties, sender, recipients, user
// properties, links...); an error text when one does not read.
std::optional<std::wstring> set_fields(ItemRecord& item, const std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
    // Fields are set in the order given and the first bad one ends the loop, leaving the earlier
    // ones set. Callers therefore pass a new record or a copy, and drop it on an error. Only
    // std::invalid_argument becomes an error text; other exceptions pass through.
    for (const auto& [name, value] : pairs) {
        try {
            set_item_field(item, name, value);
        } catch (const std::invalid_argument& e) {
            return name + L": " + from_utf8(e.what());
        }
    }
    return std::nullopt;
}

// `count` includes the command name in field 0, so a command with one required argument asks for
// 2. Only the presence of fields is tested; an empty field counts.
Reply need(const Fields& request, size_t count, const wchar_t* usage) {
    if (request.size() >= count) return Reply::success();
    return Reply::failure(std::wstring(L"usage: ") + usage);
}

}  // namespace

// Reports a window that a command has just opened: the frame's handle as the value and the caption
// as a row. A window without a frame is still a success, with an empty handle. Callers pass the
// pointer from a temporary that lives until their return statement is done, so it must not be
// stored here.
Reply HostApp::window_reply(CWindow* window) const {
    if (!window) return Reply::failure(L"no window was opened");
    FrameWindow* frame = frame_of(*window);
    return Reply::success(frame ? handle_text(frame->handle()) : L"").row({window->caption()});
}

// Tries the three reserved words first, then compares each frame's handle and caption. A window
// whose caption is "explorer" can thus not be reached by that caption. Captions may repeat; the
// first match in the order of `frames_` wins, and that map is sorted by address, not by age. The
// result may be null or a window that is no longer open, so callers check both.
CWindow* HostApp::window_named(const std::wstring& name) const {
    if (name == L"explorer") return app_->active_explorer();
    if (name == L"inspector") return app_->active_inspector();
    if (name == L"active") return app_->active_window();
    auto handle = protocol::parse_number(name);
    for (const auto& entry : frames_) {
        const FrameWindow& frame = *entry.second;
        if (handle && reinterpret_cast<UINT_PTR>(frame.handle()) == static_cast<UINT_PTR>(*handle))
            return &frame.model();
        if (frame.model().caption() == name) return &frame.model();
    }
    return nullptr;
}

// Rows follow the address order of `frames_`, so their order says nothing about which window was
// opened first or lies on top. The last field marks the active window.
Reply HostApp::list_windows() const {
    Reply reply = Reply::success();
    for (const auto& [model, frame] : frames_) {
        // A frame can exist for a window that is not open, for example one made early to dock a
        // task pane.
        if (!model->is_open()) continue;
        reply.row({handle_text(frame->handle()),
                   model->kind() == CWindow::Kind::Explorer ? L"explorer" : L"inspector", model->caption(),
                   flag_text(app_->active_window() == model)});
    }
    return reply;
}

// Reports the bars as the object model holds them, drawn or not; list_screen gives what the frame
// really shows. Each bar's row is followed by the rows of its controls.
Reply HostApp::list_bars(CWindow& window) const {
    Reply reply = Reply::success();
    for (const auto& bar : window.command_bars().bars()) {
        if (bar->deleted()) continue;
        const BarState& b = bar->state();
        long count = 0;
        // Counts the live controls directly on the bar, not those inside popups. It equals the
        // highest single-number position in the control rows that follow.
        for (const auto& c : bar->controls().items()) count += c->deleted() ? 0 : 1;
        reply.row({L"bar", b.name, flag_text(b.visible), number_text(b.position), number_text(b.row_index),
                   number_text(count), number_text(b.left), number_text(b.top), flag_text(b.enabled),
                   number_text(b.type), flag_text(b.built_in), flag_text(b.temporary)});
        add_control_rows(reply, b.name, L"", bar->controls());
    }
    return reply;
}

// Reports the toolbars from what the frame's strip has drawn, so a test can compare it with the
// model in list_bars. This depends on the refresh at the start of command(), without which the
// strip could lag behind the model.
Reply HostApp::list_screen(CWindow& window) {
    FrameWindow* frame = frame_of(window);
    if (!frame) return Reply::failure(L"the window has no frame");
    Reply reply = Reply::success(handle_text(frame->handle()));
    for (const auto& bar : frame->strip().drawn()) {
        wchar_t name[256] = {};
        // The name is read from the toolbar window itself and is cut at 255 characters.
        GetWindowTextW(bar.window, name, 256);
        reply.row({L"toolbar", handle_text(bar.window), name});
        for (size_t i = 0; i < bar.buttons.size(); ++i) {
            const auto& b = bar.buttons[i];
            // An entry with key 0 stands for no control, and a key may also find none; in both
            // cases the tag field stays empty. The entry is still listed, so the index in the row
            // is its place among all drawn entries, separators included.
            CCommandBarControl* control = b.key ? control_by_key(window.command_bars(), b.key) : nullptr;
            reply.row({L"button", handle_text(bar.window), number_text(static_cast<long long>(i)),
                       item_kind_text(b.kind), b.text, b.tooltip, flag_text(b.enabled), number_text(b.image),
                       control ? control->state().tag : L"", number_text(b.rect.left), number_text(b.rect.top),
                       number_text(b.rect.right), number_text(b.rect.bottom)});
        }
    }
    return reply;
}

Reply HostApp::list_panes(CWindow& window) const {
    FrameWindow* frame = frame_of(window);
    if (!frame) return Reply::failure(L"the window has no frame");
    Reply reply = Reply::success();
    for (const auto& pane : frame->panes()) {
        // Panes without a window are left out. The `pane` and `pane-controls` commands apply the
        // same filter, so the first row here is index 1 there; change the filter in all three
        // places together.
        if (!pane->window()) continue;
        kit::com::Bstr title;
        pane->get_Title(title.put());
        RECT rect{};
        GetWindowRect(pane->window(), &rect);
        // GetWindowRect gives screen coordinates. A RECT is laid out as two points, so mapping 2
        // points from the null window turns both corners into coordinates of the frame's client
        // area.
        MapWindowPoints(nullptr, frame->handle(), reinterpret_cast<POINT*>(&rect), 2);
        // GW_CHILD gives the child at the top of the Z order, taken here as the pane's control.
        // Without one, the row carries handle 0, an empty class and a size of 0 by 0.
        HWND control = GetWindow(pane->window(), GW_CHILD);
        wchar_t control_class[64] = {};
        if (control) GetClassNameW(control, control_class, 64);
        RECT control_rect{};
        if (control) GetClientRect(control, &control_rect);
        // A client rectangle starts at 0,0, so its right and bottom edges, the last two fields,
        // are the control's width and height.
        reply.row({title.str(), flag_text(pane->visible()), number_text(pane->dock_position()),
                   number_text(pane->width()), number_text(pane->height()), handle_text(pane->window()),
                   number_text(rect.left), number_text(rect.top), number_text(rect.right), number_text(rect.bottom),
                   handle_text(control), control_class, number_text(control_rect.right),
                   number_text(control_rect.bottom)});
    }
    return reply;
}

// Queues the press and returns at once. A direct click could open a menu or a message box, whose
// own message loop would keep the requester waiting for its answer. The reply "posted" therefore
// says that the control was found, not that it has been clicked.
Reply HostApp::press(CWindow& window, const std::wstring& tag) {
    CCommandBarControl* control = driver_->find_control(window, tag);
    if (!control) return Reply::failure(L"no control has the tag " + tag);
    // The entry holds a reference to the window until the press is handled. The key is just the
    // control's address and keeps nothing alive.
    presses_.push_back({kit::com::ComPtr<IDispatch>(window.dispatch()), &window,
                        reinterpret_cast<ControlKey>(control)});
    // The message carries no data; it only tells the message loop that `presses_` has an entry.
    PostMessageW(control_->handle(), kPress, 0, 0);
    return Reply::success(L"posted");
}

Reply HostApp::capture(CWindow& window, const std::wstring& path) {
    FrameWindow* frame = frame_of(window);
    if (!frame) return Reply::failure(L"the window has no frame");
    HRESULT hr = save_window_image(frame->handle(), path);
    if (FAILED(hr)) {
        wchar_t text[64];
        // The text with its eight hexadecimal digits takes 40 characters, so it fits the buffer; a
        // longer wording needs a larger one.
        swprintf(text, 64, L"the image could not be saved: 0x%08lX", static_cast<unsigned long>(hr));
        return Reply::failure(text);
    }
    return Reply::success(path);
}

// Answers one request: field 0 is the command and the rest are its arguments. The tests run in two
// groups, first the commands that need no window, then, after field 1 has been resolved to an open
// window, those that do. A new command must go in the group that suits it, since a name placed in
// the second is never reached without a valid window.
Reply HostApp::command(const Fields& request, HWND sender) {
    if (request.empty()) return Reply::failure(L"empty request");
    // Requests come as sent messages, ahead of the frames' posted redraws: draw what is
    // pending first, so every answer, and every window the requester then looks at, is current.
    for (auto& [model, frame] : frames_) frame->refresh_bars();
    const std::wstring& name = request[0];
    // A missing argument reads as an empty string, so optional ones need no size test. Where empty
    // and missing must differ, the code looks at request.size().
    auto arg = [&](size_t i) { return i < request.size() ? request[i] : std::wstring(); };
    auto window_arg = [&](size_t i) { return window_named(arg(i)); };

    if (name == L"ping") return Reply::success(options_.version_text());
    if (name == L"subscribe") {
        control_->subscribe(sender);
        return Reply::success();
    }
    if (name == L"note") {
        journal(Fields(request.begin() + 1, request.end()));
        return Reply::success();
    }
    if (name == L"journal") {
        Reply reply = Reply::success();
        // The journal keeps each entry as one line of joined fields; splitting it again gives back
        // a row.
        for (const std::wstring& line : control_->journal_lines()) reply.row(protocol::split_fields(line));
        return reply;
    }
    if (name == L"windows") return list_windows();
    if (name == L"session") {
        const HostSettings& s = app_->settings();
        return Reply::success(s.version)
            .row({L"profile", s.profile_name})
            .row({L"user", s.user_name, s.user_address})
            .row({L"editor-type", number_text(s.editor_type)})
            .row({L"body-format", number_text(s.body_format)})
            .row({L"window-state", number_text(s.window_state)})
            .row({L"date-order", s.date_order == DateOrder::DayMonthYear   ? L"dmy"
                                 : s.date_order == DateOrder::YearMonthDay ? L"ymd"
                                                                           : L"mdy"});
    }
    if (name == L"open-explorer") {
        // With no argument the explorer opens on the Inbox.
        if (request.size() < 2) return window_reply(driver_->open_explorer(FolderRole::Inbox).get());
        FolderRecord* folder = folder_named(app_->store(), arg(1));
        if (!folder) return Reply::failure(L"no folder " + arg(1));
        return window_reply(driver_->open_explorer_on(folder->entry_id).get());
    }
    if (name == L"open-item") {
        if (auto r = need(request, 2, L"open-item <entry id>"); !r.ok) return r;
        // The store is asked first so that a wrong ID gets its own error text, apart from
        // window_reply's "no window was opened".
        if (!app_->store().item(arg(1))) return Reply::failure(L"no item has the entry ID " + arg(1));
        return window_reply(driver_->open_item(arg(1)).get());
    }
    if (name == L"new-mail") return window_reply(driver_->new_mail().get());
    if (name == L"reply" || name == L"forward") {
        if (auto r = need(request, 2, L"reply|forward <entry id>"); !r.ok) return r;
        if (!app_->store().item(arg(1))) return Reply::failure(L"no item has the entry ID " + arg(1));
        return window_reply((name == L"reply" ? driver_->reply(arg(1)) : driver_->forward(arg(1))).get());
    }
    if (name == L"quit") {
        app_->quit();
        return Reply::success();
    }

    if (name == L"items") {
        if (auto r = need(request, 2, L"items <folder>"); !r.ok) return r;
        FolderRecord* folder = folder_named(app_->store(), arg(1));
        if (!folder) return Reply::failure(L"no folder " + arg(1));
        Reply reply = Reply::success();
        for (const auto& item : app_->store().items_in(folder->entry_id))
            reply.row({item->entry_id, number_text(class_number(item->kind)), item->text(L"Subject")});
        return reply;
    }
    if (name == L"item") {
        if (auto r = need(request, 2, L"item <entry id | window>"); !r.ok) return r;
        // The argument is tried as an entry ID first and as a window name only when the store has
        // no such item. The second way reads the record held by an open inspector, even if the
        // store does not find it. The kind is tested before the cast because an explorer has no
        // item.
        std::shared_ptr<ItemRecord> record = app_->store().item(arg(1));
        if (!record)
            if (CWindow* w = window_named(arg(1)); w && w->is_open() && w->kind() == CWindow::Kind::Inspector)
                record = static_cast<CInspector*>(w)->item().record();
        if (!record) return Reply::failure(L"no item or inspector " + arg(1));
        Reply reply = Reply::success(record->entry_id);
        for (auto& row : describe_item(app_->store(), *record)) reply.row(std::move(row));
        return reply;
    }
    if (name == L"folders") {
        Reply reply = Reply::success();
        for (auto& row : describe_folders(app_->store())) reply.row(std::move(row));
        return reply;
    }
    if (name == L"add-folder") {
        if (auto r = need(request, 4, L"add-folder <parent folder> <name> <mail|contact|appointment|...>"); !r.ok)
            return r;
        FolderRecord* parent = folder_named(app_->store(), arg(1));
        if (!parent) return Reply::failure(L"no folder " + arg(1));
        auto type = item_type_named(arg(3));
        if (!type || arg(2).empty()) return Reply::failure(L"a folder needs a name and a type: " + arg(3));
        // Names are compared without regard to case and only among the direct children of the
        // parent: "Work" is refused beside "work" but allowed under another folder.
        for (FolderRecord* sibling : app_->store().subfolders(parent->entry_id))
            if (equal_no_case(sibling->name, arg(2))) return Reply::failure(L"the folder exists: " + arg(2));
        return Reply::success(app_->store().add_folder(parent->entry_id, arg(2), *type).entry_id);
    }
    if (name == L"deliver-mail") {
        // One mail, or several delivered together (one NewMailEx with all their IDs).
        const wchar_t* usage = L"deliver-mail <subject> <sender name> <sender address> [<body> [<subject> ...]]";
        if (auto r = need(request, 4, usage); !r.ok) return r;
        // A single mail may leave out its body, giving 4 fields in all. From the second mail on,
        // each one needs its full four fields, so the total is 5, 9, 13 and so on: 9 passes as 8 %
        // 4 = 0, while 8 is refused as 7 % 4 = 3.
        if (request.size() > 5 && (request.size() - 1) % 4 != 0) return Reply::failure(std::wstring(L"usage: ") + usage);
        std::vector<ItemRecord> mails;
        // Each round takes subject, sender name, sender address and body. The test asks only for
        // the first three, so with 4 fields the one round runs (1 + 2 < 4) and the body reads as
        // empty. With 9 fields, rounds start at 1 and 5.
        for (size_t i = 1; i + 2 < request.size(); i += 4) {
            ItemRecord mail;
            mail.kind = ItemKind::Mail;
            mail.set(L"Subject", Value::of_text(arg(i)));
            mail.set(L"Body", Value::of_text(arg(i + 3)));
            mail.sender.name = arg(i + 1);
            mail.sender.address = arg(i + 2);
            // Delivered mail is addressed to the session's own user.
            Recipient me;
            me.name = app_->settings().user_name;
            me.address = app_->settings().user_address;
            mail.recipients.push_back(me);
            mails.push_back(std::move(mail));
        }
        auto ids = driver_->deliver_mail(std::move(mails));
        // The value is the first ID, enough when one mail was delivered; the rows list all of
        // them.
        Reply reply = Reply::success(ids.empty() ? L"" : ids.front());
        for (const auto& id : ids) reply.row({id});
        return reply;
    }
    if (name == L"send-mail") {
        if (auto r = need(request, 3, L"send-mail <to address> <subject> [<body>]"); !r.ok) return r;
        ItemRecord mail;
        mail.kind = ItemKind::Mail;
        mail.set(L"Subject", Value::of_text(arg(2)));
        mail.set(L"Body", Value::of_text(arg(3)));
        Recipient to;
        // The address also serves as the recipient's name, as the command takes only one of them.
        to.name = arg(1);
        to.address = arg(1);
        mail.recipients.push_back(to);
        auto sent = driver_->send_mail(mail);
        // The command succeeds even when the driver returns no item; the entry ID is then empty.
        return Reply::success(sent ? sent->record()->entry_id : L"");
    }
    if (name == L"add-item") {
        if (auto r = need(request, 3, L"add-item <folder> <kind> [<field>=<value>...]"); !r.ok) return r;
        FolderRecord* folder = folder_named(app_->store(), arg(1));
        if (!folder) return Reply::failure(L"no folder " + arg(1));
        auto kind = item_kind_named(arg(2));
        if (!kind) return Reply::failure(L"unknown item kind " + arg(2));
        ItemRecord item;
        item.kind = *kind;
        std::vector<std::pair<std::wstring, std::wstring>> pairs;
        // Both steps work on the local item before the driver sees it, so a bad field adds nothing
        // to the store.
        if (auto error = property_pairs(request, 3, pairs)) return Reply::failure(*error);
        if (auto error = set_fields(item, pairs)) return Reply::failure(*error);
        return Reply::success(driver_->add_item(folder->entry_id, std::move(item)));
    }
    if (name == L"change-item") {
        if (auto r = need(request, 4, L"change-item <entry id> <property> <value>"); !r.ok) return r;
        if (!app_->store().item(arg(1))) return Reply::failure(L"no item has the entry ID " + arg(1));
        // The property decides how the text is read, so the same text can be valid for one
        // property and refused for another.
        auto value = parse_value(property_kind(arg(2)), arg(3));
        if (!value) return Reply::failure(L"not a value of " + arg(2) + L": " + arg(3));
        driver_->change_item(arg(1), arg(2), *value);
        return Reply::success();
    }
    if (name == L"remove-item") {
        if (auto r = need(request, 2, L"remove-item <entry id>"); !r.ok) return r;
        return driver_->remove_item(arg(1)) ? Reply::success() : Reply::failure(L"no item has the entry ID " + arg(1));
    }
    if (name == L"fail-item") {
        if (auto r = need(request, 4, L"fail-item <entry id> <member> <hresult>"); !r.ok) return r;
        auto hr = protocol::parse_number(arg(3));
        if (!hr) return Reply::failure(L"not a number: " + arg(3));
        if (!app_->store().item(arg(1))) return Reply::failure(L"no item has the entry ID " + arg(1));
        // The cast reduces the number to a 32-bit HRESULT: -2147467259 becomes 0x80004005, which
        // is E_FAIL.
        driver_->fail_item_member(arg(1), arg(2), static_cast<HRESULT>(*hr));
        return Reply::success();
    }
    if (name == L"hold-item") {
        if (auto r = need(request, 3, L"hold-item <entry id> <member>"); !r.ok) return r;
        if (!app_->store().item(arg(1))) return Reply::failure(L"no item has the entry ID " + arg(1));
        driver_->hold_item_member(arg(1), arg(2));
        return Reply::success();
    }
    if (name == L"release-item") {
        // `held_` means that a call is waiting now. The hold-item command does not set it here, so
        // asking for a hold is not enough to make release-item succeed.
        if (!held_) return Reply::failure(L"no call is held");
        held_ = false;
        return Reply::success();
    }
    if (name == L"remove-folder") {
        FolderRecord* folder = folder_named(app_->store(), arg(1));
        // A folder without a parent is never removed. That case, an unknown name and a refusal by
        // the store all give the same error text.
        if (!folder || folder->parent_id.empty() || !app_->store().remove_folder(folder->entry_id))
            return Reply::failure(L"no folder " + arg(1));
        return Reply::success();
    }
    if (name == L"reminder") {
        if (auto r = need(request, 2, L"reminder <entry id>"); !r.ok) return r;
        if (!app_->store().item(arg(1))) return Reply::failure(L"no item has the entry ID " + arg(1));
        driver_->reminder(arg(1));
        return Reply::success();
    }
    if (name == L"fail") {
        if (auto r = need(request, 4, L"fail <type> <member> <hresult>"); !r.ok) return r;
        auto hr = protocol::parse_number(arg(3));
        if (!hr) return Reply::failure(L"not a number: " + arg(3));
        driver_->fail_member(arg(1), arg(2), static_cast<HRESULT>(*hr));
        return Reply::success();
    }
    if (name == L"pick-folder") {
        // This takes an entry ID, not a folder name as most folder commands do. An empty or
        // missing argument skips the check and stores an empty answer.
        if (request.size() > 1 && !arg(1).empty() && !app_->store().folder(arg(1)))
            return Reply::failure(L"no folder has the entry ID " + arg(1));
        app_->answers().pick_folder = arg(1);
        return Reply::success();
    }
    if (name == L"alerts") {
        // Reading the alerts does not clear them, so a later request lists the earlier ones again.
        Reply reply = Reply::success();
        for (const auto& alert : app_->answers().alerts) reply.row({alert.title, alert.text});
        return reply;
    }
    if (name == L"close-menu") {
        return PopupMenu::dismiss_open() ? Reply::success() : Reply::failure(L"no menu is open");
    }
    if (name == L"menu-answer") {
        // Answers are added at the end, so several can be prepared in order before the menus open.
        menus_.answers.push_back(arg(1));
        return Reply::success();
    }

    // Commands on one window.
    CWindow* window = window_arg(1);
    if (!window || !window->is_open()) return Reply::failure(L"no open window " + arg(1) + L" for " + name);
    // The reference keeps the window object alive until this function returns. Closing it, or code
    // that runs in response to a command, could otherwise release it while `window` is still in
    // use below.
    kit::com::ComPtr<IDispatch> keep(window->dispatch());
    if (name == L"close") {
        driver_->close(*window);
        return Reply::success();
    }
    if (name == L"activate") {
        app_->activate(*window);
        return Reply::success();
    }
    if (name == L"bars") return list_bars(*window);
    if (name == L"screen") return list_screen(*window);
    if (name == L"panes") return list_panes(*window);
    if (name == L"press") {
        if (auto r = need(request, 3, L"press <window> <tag> [<menu path>]"); !r.ok) return r;
        // The menu answer is queued before the press is posted, so it is in place by the time the
        // click opens the menu.
        if (request.size() > 3) menus_.answers.push_back(arg(3));
        return press(*window, arg(2));
    }
    if (name == L"capture") {
        if (auto r = need(request, 3, L"capture <window> <file>"); !r.ok) return r;
        return capture(*window, arg(2));
    }
    if (name == L"save-item") {
        // The user edits fields of the item shown in an inspector and saves it there.
        if (window->kind() != CWindow::Kind::Inspector) return Reply::failure(L"save-item needs an inspector");
        auto& inspector = static_cast<CInspector&>(*window);
        std::vector<std::pair<std::wstring, std::wstring>> pairs;
        if (auto error = property_pairs(request, 2, pairs)) return Reply::failure(*error);
        // The edits go into a copy, which replaces the shown record only when all fields were
        // read. A bad field therefore leaves the inspector's item as it was.
        ItemRecord edited = *inspector.item().record();
        if (auto error = set_fields(edited, pairs)) return Reply::failure(*error);
        *inspector.item().record() = std::move(edited);
        driver_->save_in_inspector(inspector);
        // The ID is read after the save, so it is the one the record has then.
        return Reply::success(inspector.item().record()->entry_id);
    }
    if (name == L"place-bar") {
        if (auto r = need(request, 3, L"place-bar <window> <bar> [Position=n] [Left=n] [Top=n] [RowIndex=n] [Visible=yes|no]");
            !r.ok)
            return r;
        CCommandBar* bar = window->command_bars().find(arg(2));
        if (!bar) return Reply::failure(L"no bar " + arg(2));
        std::vector<std::pair<std::wstring, std::wstring>> pairs;
        if (auto error = property_pairs(request, 3, pairs)) return Reply::failure(*error);
        Driver::BarPlacement placement;
        // The whole request is read before the bar is touched, so one bad field moves nothing.
        // Fields not named keep the defaults of BarPlacement.
        for (const auto& [field, value] : pairs) {
            // Visible is handled first because its value is a flag and would fail the number test
            // below. For other fields the number is tested before the name, so an unknown field
            // with a text value is reported as "not a number".
            if (field == L"Visible") {
                auto v = parse_value(Value::Kind::Flag, value);
                if (!v) return Reply::failure(L"not yes or no: " + value);
                placement.visible = v->flag;
                continue;
            }
            auto n = protocol::parse_number(value);
            if (!n) return Reply::failure(L"not a number: " + value);
            if (field == L"Position") placement.position = static_cast<long>(*n);
            else if (field == L"Left") placement.left = static_cast<long>(*n);
            else if (field == L"Top") placement.top = static_cast<long>(*n);
            else if (field == L"RowIndex") placement.row_index = static_cast<long>(*n);
            else return Reply::failure(L"not a placement: " + field);
        }
        if (!driver_->place_bar(*bar, placement)) return Reply::failure(L"the user cannot place the bar so");
        return Reply::success();
    }
    if (name == L"pane-controls") {
        if (auto r = need(request, 3, L"pane-controls <window> <index>"); !r.ok) return r;
        FrameWindow* frame = frame_of(*window);
        auto index = protocol::parse_number(arg(2));
        // Holds references to the panes that have a window, so the chosen one stays alive during
        // the calls below. Without a frame the list is empty and each index is refused.
        std::vector<kit::com::ComPtr<CCustomTaskPane>> live;
        if (frame)
            for (const auto& pane : frame->panes())
                if (pane->window()) live.push_back(pane);
        // The index starts at 1, like the rows of `panes`. Zero has to be refused here, since the
        // subtraction below would turn it into -1.
        if (!index || *index < 1 || static_cast<size_t>(*index) > live.size()) return Reply::failure(L"no such pane");
        kit::com::ComPtr<IDispatch> control;
        live[static_cast<size_t>(*index - 1)]->get_ContentControl(control.put());
        if (!control) return Reply::failure(L"the pane has no control");
        Reply reply = Reply::success();
        for (auto& row : describe_control(control.get())) reply.row(std::move(row));
        return reply;
    }
    if (name == L"fail-bars") {
        auto hr = protocol::parse_number(arg(2));
        // A missing or unreadable number passes S_OK, where `fail` and `fail-item` would answer
        // with an error.
        driver_->fail_command_bars(*window, hr ? static_cast<HRESULT>(*hr) : S_OK);
        return Reply::success();
    }
    // These two commands exist for explorers only. With an inspector the block is skipped and the
    // request ends as an unknown command.
    if (window->kind() == CWindow::Kind::Explorer) {
        auto& explorer = static_cast<CExplorer&>(*window);
        if (name == L"select") {
            // All fields after the window make up the selection; when there are none, the list
            // passed is empty.
            driver_->select(explorer, Fields(request.begin() + 2, request.end()));
            return Reply::success();
        }
        if (name == L"switch-folder") {
            FolderRecord* folder = folder_named(app_->store(), arg(2));
            if (!folder) return Reply::failure(L"no folder " + arg(2));
            explorer.switch_folder(folder->entry_id);
            return Reply::success();
        }
    }
    if (name == L"pane") {
        if (auto r = need(request, 5, L"pane <window> <index> <Width|Height|Visible|DockPosition> <value>"); !r.ok)
            return r;
        FrameWindow* frame = frame_of(*window);
        auto index = protocol::parse_number(arg(2));
        auto value = protocol::parse_number(arg(4));
        // The references also matter for the setters below: if one leads to the pane being taken
        // out of the frame, the object still lives until the reply is made.
        std::vector<kit::com::ComPtr<CCustomTaskPane>> live;
        if (frame)
            for (const auto& pane : frame->panes())
                if (pane->window()) live.push_back(pane);
        if (!index || *index < 1 || static_cast<size_t>(*index) > live.size() || !value)
            return Reply::failure(L"no such pane or value");
        CCustomTaskPane& pane = *live[static_cast<size_t>(*index - 1)];
        // This start value covers a property name that matches none of the four, which is then
        // answered as a refused value.
        HRESULT hr = E_INVALIDARG;
        if (arg(3) == L"Width") hr = pane.put_Width(static_cast<long>(*value));
        else if (arg(3) == L"Height") hr = pane.put_Height(static_cast<long>(*value));
        else if (arg(3) == L"Visible") hr = pane.put_Visible(*value ? VARIANT_TRUE : VARIANT_FALSE);
        else if (arg(3) == L"DockPosition") hr = pane.put_DockPosition(static_cast<MsoCTPDockPosition>(*value));
        return SUCCEEDED(hr) ? Reply::success() : Reply::failure(L"the pane refused the value");
    }
    return Reply::failure(L"unknown command " + name);
}

}  // namespace sim::outlook::host
