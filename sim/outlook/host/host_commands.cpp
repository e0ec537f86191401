// The commands of the control channel (README.md lists them with their replies).
#include <cstdio>

#include "sim/outlook/host/host_app.h"
#include "sim/outlook/host/model_bars.h"
#include "sim/outlook/host/window_capture.h"
#include "sim/outlook/model/item.h"

namespace sim::outlook::host {

namespace {

using protocol::Fields;
using protocol::Reply;

std::wstring number_text(long long value) { return std::to_wstring(value); }
std::wstring flag_text(bool value) { return value ? L"true" : L"false"; }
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

void add_control_rows(Reply& reply, const std::wstring& bar, const std::wstring& path,
                      const std::vector<ControlView>& controls) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlView& c = controls[i];
        const std::wstring at = path + (path.empty() ? L"" : L"/") + number_text(static_cast<long long>(i + 1));
        reply.row({L"control", bar, at, kind_text(c.kind), c.caption, c.tag, c.tooltip, flag_text(c.visible),
                   flag_text(c.enabled), number_text(c.style), flag_text(c.has_face), flag_text(c.begin_group),
                   number_text(c.width)});
        add_control_rows(reply, bar, at, c.entries);
    }
}

Reply need(const Fields& request, size_t count, const wchar_t* usage) {
    if (request.size() >= count) return Reply::success();
    return Reply::failure(std::wstring(L"usage: ") + usage);
}

}  // namespace

Reply HostApp::window_reply(CWindow* window) const {
    if (!window) return Reply::failure(L"no window was opened");
    FrameWindow* frame = frame_of(*window);
    return Reply::success(frame ? handle_text(frame->handle()) : L"").row({window->caption()});
}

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

Reply HostApp::list_windows() const {
    Reply reply = Reply::success();
    for (const auto& [model, frame] : frames_) {
        if (!model->is_open()) continue;
        reply.row({handle_text(frame->handle()),
                   model->kind() == CWindow::Kind::Explorer ? L"explorer" : L"inspector", model->caption(),
                   flag_text(app_->active_window() == model)});
    }
    return reply;
}

Reply HostApp::list_bars(CWindow& window) const {
    Reply reply = Reply::success();
    for (const BarView& bar : bar_views(window.command_bars())) {
        reply.row({L"bar", bar.name, flag_text(bar.visible), number_text(bar.position), number_text(bar.row_index),
                   number_text(static_cast<long long>(bar.controls.size()))});
        add_control_rows(reply, bar.name, L"", bar.controls);
    }
    return reply;
}

Reply HostApp::list_screen(CWindow& window) {
    FrameWindow* frame = frame_of(window);
    if (!frame) return Reply::failure(L"the window has no frame");
    Reply reply = Reply::success(handle_text(frame->handle()));
    for (const auto& bar : frame->strip().drawn()) {
        wchar_t name[256] = {};
        GetWindowTextW(bar.window, name, 256);
        reply.row({L"toolbar", handle_text(bar.window), name});
        for (size_t i = 0; i < bar.buttons.size(); ++i) {
            const auto& b = bar.buttons[i];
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
        if (!pane->window()) continue;
        kit::com::Bstr title;
        pane->get_Title(title.put());
        RECT rect{};
        GetWindowRect(pane->window(), &rect);
        MapWindowPoints(nullptr, frame->handle(), reinterpret_cast<POINT*>(&rect), 2);
        HWND control = GetWindow(pane->window(), GW_CHILD);
        wchar_t control_class[64] = {};
        if (control) GetClassNameW(control, control_class, 64);
        RECT control_rect{};
        if (control) GetClientRect(control, &control_rect);
        reply.row({title.str(), flag_text(pane->visible()), number_text(pane->dock_position()),
                   number_text(pane->width()), number_text(pane->height()), handle_text(pane->window()),
                   number_text(rect.left), number_text(rect.top), number_text(rect.right), number_text(rect.bottom),
                   handle_text(control), control_class, number_text(control_rect.right),
                   number_text(control_rect.bottom)});
    }
    return reply;
}

Reply HostApp::press(CWindow& window, const std::wstring& tag) {
    CCommandBarControl* control = driver_->find_control(window, tag);
    if (!control) return Reply::failure(L"no control has the tag " + tag);
    presses_.push_back({kit::com::ComPtr<IDispatch>(window.dispatch()), &window,
                        reinterpret_cast<ControlKey>(control)});
    PostMessageW(control_->handle(), kPress, 0, 0);
    return Reply::success(L"posted");
}

Reply HostApp::capture(CWindow& window, const std::wstring& path) {
    FrameWindow* frame = frame_of(window);
    if (!frame) return Reply::failure(L"the window has no frame");
    HRESULT hr = save_window_image(frame->handle(), path);
    if (FAILED(hr)) {
        wchar_t text[64];
        swprintf(text, 64, L"the image could not be saved: 0x%08lX", static_cast<unsigned long>(hr));
        return Reply::failure(text);
    }
    return Reply::success(path);
}

Reply HostApp::command(const Fields& request, HWND sender) {
    if (request.empty()) return Reply::failure(L"empty request");
    // Requests come as sent messages, ahead of the frames' posted redraws: draw what is
    // pending first, so every answer, and every window the requester then looks at, is current.
    for (auto& [model, frame] : frames_) frame->refresh_bars();
    const std::wstring& name = request[0];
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
        for (const std::wstring& line : control_->journal_lines()) reply.row(protocol::split_fields(line));
        return reply;
    }
    if (name == L"windows") return list_windows();
    if (name == L"open-explorer") {
        auto role = request.size() > 1 ? folder_role_named(arg(1)) : std::optional<FolderRole>(FolderRole::Inbox);
        if (!role) return Reply::failure(L"unknown folder " + arg(1));
        return window_reply(driver_->open_explorer(*role).get());
    }
    if (name == L"open-item") {
        if (auto r = need(request, 2, L"open-item <entry id>"); !r.ok) return r;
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
        auto role = folder_role_named(arg(1));
        if (!role) return Reply::failure(L"unknown folder " + arg(1));
        Reply reply = Reply::success();
        for (const auto& item : driver_->items_in(*role))
            reply.row({item->entry_id, number_text(class_number(item->kind)), item->text(L"Subject")});
        return reply;
    }
    if (name == L"deliver-mail") {
        if (auto r = need(request, 4, L"deliver-mail <subject> <sender name> <sender address> [<body>]"); !r.ok)
            return r;
        ItemRecord mail;
        mail.kind = ItemKind::Mail;
        mail.set(L"Subject", Value::of_text(arg(1)));
        mail.set(L"Body", Value::of_text(arg(4)));
        mail.sender.name = arg(2);
        mail.sender.address = arg(3);
        Recipient me;
        me.name = app_->settings().user_name;
        me.address = app_->settings().user_address;
        mail.recipients.push_back(me);
        auto ids = driver_->deliver_mail({mail});
        return Reply::success(ids.empty() ? L"" : ids.front());
    }
    if (name == L"send-mail") {
        if (auto r = need(request, 3, L"send-mail <to address> <subject> [<body>]"); !r.ok) return r;
        ItemRecord mail;
        mail.kind = ItemKind::Mail;
        mail.set(L"Subject", Value::of_text(arg(2)));
        mail.set(L"Body", Value::of_text(arg(3)));
        Recipient to;
        to.name = arg(1);
        to.address = arg(1);
        mail.recipients.push_back(to);
        auto sent = driver_->send_mail(mail);
        return Reply::success(sent ? sent->record()->entry_id : L"");
    }
    if (name == L"add-item") {
        if (auto r = need(request, 3, L"add-item <folder> <kind> [<property>=<value>...]"); !r.ok) return r;
        auto role = folder_role_named(arg(1));
        FolderRecord* folder = role ? app_->store().default_folder(*role) : nullptr;
        if (!folder) return Reply::failure(L"no folder " + arg(1));
        auto kind = item_kind_named(arg(2));
        if (!kind) return Reply::failure(L"unknown item kind " + arg(2));
        ItemRecord item;
        item.kind = *kind;
        for (size_t i = 3; i < request.size(); ++i) {
            const size_t eq = request[i].find(L'=');
            if (eq == std::wstring::npos || eq == 0) return Reply::failure(L"not a property=value: " + request[i]);
            const std::wstring property = request[i].substr(0, eq);
            auto value = parse_value(property_kind(property), request[i].substr(eq + 1));
            if (!value) return Reply::failure(L"not a value of " + property + L": " + request[i].substr(eq + 1));
            item.set(property, *value);
        }
        return Reply::success(driver_->add_item(folder->entry_id, std::move(item)));
    }
    if (name == L"change-item") {
        if (auto r = need(request, 4, L"change-item <entry id> <property> <value>"); !r.ok) return r;
        if (!app_->store().item(arg(1))) return Reply::failure(L"no item has the entry ID " + arg(1));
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
        driver_->fail_item_member(arg(1), arg(2), static_cast<HRESULT>(*hr));
        return Reply::success();
    }
    if (name == L"remove-folder") {
        auto role = folder_role_named(arg(1));
        if (!role || !driver_->remove_folder(*role)) return Reply::failure(L"no folder " + arg(1));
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
        if (request.size() > 1 && !arg(1).empty() && !app_->store().folder(arg(1)))
            return Reply::failure(L"no folder has the entry ID " + arg(1));
        app_->answers().pick_folder = arg(1);
        return Reply::success();
    }
    if (name == L"alerts") {
        Reply reply = Reply::success();
        for (const auto& alert : app_->answers().alerts) reply.row({alert.title, alert.text});
        return reply;
    }
    if (name == L"menu-answer") {
        menus_.answers.push_back(arg(1));
        return Reply::success();
    }

    // Commands on one window.
    CWindow* window = window_arg(1);
    if (!window || !window->is_open()) return Reply::failure(L"no open window " + arg(1) + L" for " + name);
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
        if (request.size() > 3) menus_.answers.push_back(arg(3));
        return press(*window, arg(2));
    }
    if (name == L"capture") {
        if (auto r = need(request, 3, L"capture <window> <file>"); !r.ok) return r;
        return capture(*window, arg(2));
    }
    if (name == L"fail-bars") {
        auto hr = protocol::parse_number(arg(2));
        driver_->fail_command_bars(*window, hr ? static_cast<HRESULT>(*hr) : S_OK);
        return Reply::success();
    }
    if (window->kind() == CWindow::Kind::Explorer) {
        auto& explorer = static_cast<CExplorer&>(*window);
        if (name == L"select") {
            driver_->select(explorer, Fields(request.begin() + 2, request.end()));
            if (FrameWindow* frame = frame_of(*window)) frame->refresh_contents();
            return Reply::success();
        }
        if (name == L"switch-folder") {
            auto role = folder_role_named(arg(2));
            if (!role) return Reply::failure(L"unknown folder " + arg(2));
            driver_->switch_folder(explorer, *role);
            if (FrameWindow* frame = frame_of(*window)) frame->refresh_contents();
            return Reply::success();
        }
    }
    if (name == L"pane") {
        if (auto r = need(request, 5, L"pane <window> <index> <Width|Height|Visible|DockPosition> <value>"); !r.ok)
            return r;
        FrameWindow* frame = frame_of(*window);
        auto index = protocol::parse_number(arg(2));
        auto value = protocol::parse_number(arg(4));
        std::vector<kit::com::ComPtr<CCustomTaskPane>> live;
        if (frame)
            for (const auto& pane : frame->panes())
                if (pane->window()) live.push_back(pane);
        if (!index || *index < 1 || static_cast<size_t>(*index) > live.size() || !value)
            return Reply::failure(L"no such pane or value");
        CCustomTaskPane& pane = *live[static_cast<size_t>(*index - 1)];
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
