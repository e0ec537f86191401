/*
 * Builds the command bars a window starts with and ends their use when it closes. The constructor
 * creates the collection and fills it with a menu bar of six popups and a Standard bar;
 * command_bars_member hands that collection out, and mark_closed detaches it. One event can be
 * raised on two connection points through fire.
 */
#include "sim/outlook/model/window.h"

#include "sim/outlook/model/application.h"
#include "sim/outlook/model/command_bars.h"

namespace sim::outlook {
namespace {

ControlState menu(const wchar_t* caption) {
    ControlState c;
    c.type = kControlPopup;
    c.id = 30002;
    c.caption = caption;
    c.built_in = true;
    return c;
}

}  // namespace

CWindow::CWindow(CApplication& app, REFIID shape, const CLSID* coclass, std::wstring caption)
    : ModelEventSource(&app, shape, coclass), caption_(std::move(caption)) {
    command_bars_ = make_object<CCommandBars>(app, *this);
    BarState menu_bar;
    menu_bar.name = L"Menu Bar";
    menu_bar.type = 1;
    menu_bar.visible = true;
    menu_bar.built_in = true;
    auto bar = command_bars_->add_bar(menu_bar);
    for (const wchar_t* caption : {L"&File", L"&Edit", L"&View", L"&Tools", L"&Actions", L"&Help"})
        bar->controls().add(menu(caption));
    BarState standard;
    standard.name = L"Standard";
    standard.visible = true;
    standard.built_in = true;
    standard.row_index = 1;
    command_bars_->add_bar(standard);
}

CWindow::~CWindow() = default;

HRESULT CWindow::command_bars_member(Variant& result) {
    if (FAILED(command_bars_fault_)) return fail(command_bars_fault_, L"CommandBars cannot be read (injected)");
    result = object_variant(command_bars_->dispatch());
    return S_OK;
}

void CWindow::mark_closed() {
    // A second close does nothing, so the bars are detached once.
    if (!open_) return;
    open_ = false;
    command_bars_->detach_all();
}

void CWindow::fire(kit::com::ConnectionPoint* a, kit::com::ConnectionPoint* b, DISPID id) {
    // A handler may drop the last outside reference to this window; keep holds it until both
    // points have fired.
    ComPtr<IDispatch> keep(dispatch());
    a->fire(id);
    b->fire(id);
}

}  // namespace sim::outlook
