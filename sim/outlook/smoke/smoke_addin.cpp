/*
 * Drives Outlook's object model as an add-in would and records what comes back. OnConnection
 * stores the application and CTPFactoryAvailable the pane factory; OnStartupComplete then
 * subscribes to application and collection events and passes the windows already open to
 * add_window. That gives a window an event sink, a toolbar and, for an inspector, a task pane, and
 * keeps them together in windows_. Later events arrive in window_event, application_event and the
 * button handlers. A Close event drops one window, and OnDisconnection releases the windows, sinks
 * and references.
 */
#include "sim/outlook/smoke/smoke_addin.h"

#include <olectl.h>

#include <algorithm>

#include "idl/outlook_events.h"
#include "kit/com/late_call.h"
#include "kit/com/variant.h"
#include "sim/outlook/smoke/record.h"

namespace sim::outlook::smoke {

using kit::com::ComPtr;
using kit::com::Variant;

namespace {

// A failed read, or a value with no string form, gives an empty string, so a record keeps its
// number of fields.
std::wstring text_of(IDispatch* object, const wchar_t* member) {
    Variant value;
    if (FAILED(kit::com::late_get(object, member, value))) return L"";
    return value.as_string().value_or(L"");
}

ComPtr<IDispatch> object_member(IDispatch* object, const wchar_t* member, const std::vector<Variant>& args = {}) {
    ComPtr<IDispatch> out;
    kit::com::late_get_object(object, member, out, args);
    return out;
}

// A 16 x 16 face: a filled circle, and the mask that makes everything around it clear.
ComPtr<IDispatch> make_picture(bool mask) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and one
    // compatible with it would lose the green.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH brush = CreateSolidBrush(mask ? RGB(0, 0, 0) : RGB(0, 150, 60));
    HGDIOBJ old_brush = SelectObject(dc, brush);
    // With no outline, face and mask fill the same pixels of the circle, so no rim shows between
    // them.
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 1, 1, 16, 16);
    // The old objects go back first: a brush still selected into a DC cannot be deleted, and the
    // bitmap must be free of the DC before the picture takes it over.
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_bitmap);
    DeleteObject(brush);
    DeleteDC(dc);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof(desc);
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap;
    ComPtr<IDispatch> picture;
    // The picture owns the bitmap from here on.
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void()))) DeleteObject(bitmap);
    return picture;
}

}  // namespace

STDMETHODIMP CSmokeAddin::OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode, IDispatch* AddInInst,
                                       SAFEARRAY** custom) {
    if (!Application) return E_INVALIDARG;
    application_ = ComPtr<IDispatch>(Application);
    record({L"OnConnection", std::to_wstring(static_cast<long>(ConnectMode)), text_of(Application, L"Version"),
            AddInInst ? text_of(AddInInst, L"ProgId") : L"", custom && *custom ? L"custom" : L"no custom"});
    return S_OK;
}

STDMETHODIMP CSmokeAddin::CTPFactoryAvailable(ICTPFactory* CTPFactoryInst) {
    // add_window tests this pointer, so an inspector added before the factory arrives, or after a
    // null one, gets no task pane.
    factory_ = ComPtr<ICTPFactory>(CTPFactoryInst);
    record({L"CTPFactoryAvailable", CTPFactoryInst ? L"factory" : L"none"});
    return S_OK;
}

STDMETHODIMP CSmokeAddin::OnStartupComplete(SAFEARRAY**) {
    record({L"OnStartupComplete"});
    if (!application_) return S_OK;
    // An Outlook before major version 11 does not offer this interface; the failure is ignored,
    // and the rest of start-up goes on.
    application_events_.advise(application_.get(), outlook_events::ApplicationEvents_11::iid,
                               [this](DISPID id, DISPPARAMS* params) { application_event(id, params); });
    ComPtr<IDispatch> explorers = object_member(application_.get(), L"Explorers");
    ComPtr<IDispatch> inspectors = object_member(application_.get(), L"Inspectors");
    explorers_events_.advise(explorers.get(), outlook_events::ExplorersEvents::iid, [this](DISPID id, DISPPARAMS* params) {
        if (id != outlook_events::ExplorersEvents::NewExplorer || !params || params->cArgs < 1) return;
        ComPtr<IDispatch> explorer = kit::com::object_of(Variant(params->rgvarg[0]));
        record({L"NewExplorer", text_of(explorer.get(), L"Caption")});
        add_window(explorer.get(), EventSource::Explorer);
    });
    inspectors_events_.advise(inspectors.get(), outlook_events::InspectorsEvents::iid, [this](DISPID id, DISPPARAMS* params) {
        if (id != outlook_events::InspectorsEvents::NewInspector || !params || params->cArgs < 1) return;
        ComPtr<IDispatch> inspector = kit::com::object_of(Variant(params->rgvarg[0]));
        record({L"NewInspector", text_of(inspector.get(), L"Caption")});
        add_window(inspector.get(), EventSource::Inspector);
    });
    for (auto [collection, kind] : {std::pair{explorers, EventSource::Explorer}, {inspectors, EventSource::Inspector}}) {
        Variant count;
        if (FAILED(kit::com::late_get(collection.get(), L"Count", count))) continue;
        // Outlook collections count from 1: a Count of 2 asks for items 1 and 2. A Count that
        // cannot be read as a number is taken as 0.
        for (long i = 1; i <= count.as_long().value_or(0); ++i) {
            ComPtr<IDispatch> window = object_member(collection.get(), L"Item", {Variant(i)});
            if (window) add_window(window.get(), kind);
        }
    }
    return S_OK;
}

void CSmokeAddin::add_window(IDispatch* object, EventSource kind) {
    if (!object) return;
    auto window = std::make_unique<Window>();
    window->kind = kind;
    window->window = ComPtr<IDispatch>(object);
    window->caption = text_of(object, L"Caption");
    // The Window lives on the heap, so this pointer stays valid when windows_ grows or the
    // unique_ptr moves.
    Window* self = window.get();
    window->events.advise(object, kind == EventSource::Explorer ? outlook_events::ExplorerEvents_10::iid
                                                                  : outlook_events::InspectorEvents_10::iid,
                          [this, self](DISPID id, DISPPARAMS*) { window_event(self, id); });
    add_toolbar(*window);
    if (kind == EventSource::Inspector && factory_) add_task_pane(*window);
    windows_.push_back(std::move(window));
}

void CSmokeAddin::add_toolbar(Window& window) {
    ComPtr<IDispatch> bars = object_member(window.window.get(), L"CommandBars");
    if (!bars) {
        record({L"no command bars", window.caption});
        return;
    }
    Variant bar;
    kit::com::LateCallError error;
    if (FAILED(kit::com::late_call(bars.get(), L"Add", bar,
                                   {Variant(kToolbarName), Variant(1L), Variant(false), Variant(true)}, &error))) {
        record({L"toolbar failed", window.caption, error.description});
        return;
    }
    window.bar = kit::com::object_of(bar);
    kit::com::late_put(window.bar.get(), L"Visible", Variant(true));
    ComPtr<IDispatch> controls = object_member(window.bar.get(), L"Controls");
    add_button(window, controls.get(), L"Smoke", 3);

    Variant popup;
    // The three missing arguments stand for Id, Parameter and Before, so that true lands on
    // Temporary.
    if (SUCCEEDED(kit::com::late_call(controls.get(), L"Add", popup,
                                      {Variant(10L), kit::com::missing(), kit::com::missing(), kit::com::missing(),
                                       Variant(true)}))) {
        ComPtr<IDispatch> menu = kit::com::object_of(popup);
        kit::com::late_put(menu.get(), L"Caption", Variant(L"Smoke menu"));
        // Menus and buttons draw from one counter: starting at 5, the Smoke button gets smoke.5,
        // this menu smoke.menu.6 and its entries smoke.7 and smoke.8.
        kit::com::late_put(menu.get(), L"Tag", Variant(L"smoke.menu." + std::to_wstring(next_tag_++)));
        kit::com::late_put(menu.get(), L"BeginGroup", Variant(true));
        ComPtr<IDispatch> entries = object_member(menu.get(), L"Controls");
        add_button(window, entries.get(), L"First entry", 2);
        add_button(window, entries.get(), L"Second entry", 2);
    }
    record({L"toolbar", window.kind == EventSource::Explorer ? L"explorer" : L"inspector", window.caption});
}

void CSmokeAddin::add_button(Window& window, IDispatch* controls, const std::wstring& caption, long style) {
    Variant added;
    if (FAILED(kit::com::late_call(controls, L"Add", added,
                                   {Variant(1L), kit::com::missing(), kit::com::missing(), kit::com::missing(),
                                    Variant(true)})))
        return;
    auto button = std::make_unique<Button>();
    button->control = kit::com::object_of(added);
    // Office delivers a Click to the sinks of controls that share a Tag, so each button needs its
    // own.
    button->tag = L"smoke." + std::to_wstring(next_tag_++);
    IDispatch* control = button->control.get();
    kit::com::late_put(control, L"Caption", Variant(caption));
    kit::com::late_put(control, L"Tag", Variant(button->tag));
    kit::com::late_put(control, L"Style", Variant(style));
    kit::com::late_put(control, L"TooltipText", Variant(caption + L" (smoke test)"));
    // Menu entries pass style 2 and get no face. On Outlook before major version 10 Picture and
    // Mask do not exist; the failed puts are ignored and the button keeps its caption.
    if (style != 2) {
        kit::com::late_put_ref(control, L"Picture", Variant(make_picture(false).get()));
        kit::com::late_put_ref(control, L"Mask", Variant(make_picture(true).get()));
    }
    const std::wstring tag = button->tag;
    const std::wstring window_caption = window.caption;
    button->click.advise(control, outlook_events::CommandBarButtonEvents::iid, [this, tag, window_caption](DISPID id,
                                                                                         DISPPARAMS* params) {
        if (id != outlook_events::CommandBarButtonEvents::Click || !params || params->cArgs < 2) return;
        // Arguments arrive last first: CancelDefault, then Ctrl.
        VARIANT& cancel = params->rgvarg[0];
        ComPtr<IDispatch> ctrl = kit::com::object_of(Variant(params->rgvarg[1]));
        const std::wstring caption = text_of(ctrl.get(), L"Caption");
        record({L"Click", tag, caption, window_caption});
        // CancelDefault is written only when it really is a pointer to a VARIANT_BOOL; other types
        // are left alone.
        if (V_VT(&cancel) == (VT_BOOL | VT_BYREF) && V_BOOLREF(&cancel)) *V_BOOLREF(&cancel) = VARIANT_TRUE;
        // The first menu entry asks the user, as add-ins do with message boxes.
        if (caption == L"First entry") {
            // The box runs its own message loop, so other events can arrive before it returns. The
            // Click entry is already written by then, and a test can wait for it while the box is
            // open.
            const int answer = MessageBoxW(GetActiveWindow(), L"First entry clicked", L"Tolvo Smoke", MB_OKCANCEL);
            record({L"MessageBox", std::to_wstring(answer)});
        }
        if (caption == L"Second entry") add_journal_entry();
    });
    window.buttons.push_back(std::move(button));
}

void CSmokeAddin::add_task_pane(Window& window) {
    VARIANT parent;
    VariantInit(&parent);
    V_VT(&parent) = VT_DISPATCH;
    // The variant borrows the window's pointer without AddRef, so it must not be cleared:
    // VariantClear would release a reference never taken.
    V_DISPATCH(&parent) = window.window.get();
    kit::com::Bstr prog_id(kPaneControl);
    kit::com::Bstr title(L"Smoke pane");
    HRESULT hr = factory_->CreateCTP(prog_id.get(), title.get(), parent, window.pane.put());
    if (FAILED(hr) || !window.pane) {
        record({L"pane failed", window.caption});
        return;
    }
    window.pane->put_Visible(VARIANT_TRUE);
    ComPtr<IDispatch> control;
    window.pane->get_ContentControl(control.put());
    kit::com::late_put(control.get(), L"Caption", Variant(L"Smoke pane for " + window.caption));
    record({L"pane", window.caption, control ? L"control" : L"no control"});
}

// Exercises the object model from a click: links the first contact to a new journal item, adds a
// user property and saves. If either object is missing, nothing is saved.
void CSmokeAddin::add_journal_entry() {
    ComPtr<IDispatch> space = object_member(application_.get(), L"GetNamespace", {Variant(L"MAPI")});
    ComPtr<IDispatch> contacts = object_member(object_member(space.get(), L"GetDefaultFolder", {Variant(10L)}).get(),
                                               L"Items");
    ComPtr<IDispatch> contact = object_member(contacts.get(), L"Item", {Variant(1L)});
    ComPtr<IDispatch> journal = object_member(application_.get(), L"CreateItem", {Variant(4L)});
    if (!contact || !journal) {
        record({L"journal failed"});
        return;
    }
    kit::com::late_put(journal.get(), L"Subject", Variant(L"Smoke call with " + text_of(contact.get(), L"FullName")));
    kit::com::late_put(journal.get(), L"Type", Variant(L"Phone call"));
    Variant link;
    kit::com::late_call(object_member(journal.get(), L"Links").get(), L"Add", link, {Variant(contact.get())});
    ComPtr<IDispatch> property =
        object_member(object_member(journal.get(), L"UserProperties").get(), L"Add", {Variant(L"SmokeCall"), Variant(1L)});
    kit::com::late_put(property.get(), L"Value", Variant(L"recorded"));
    Variant saved;
    // Outlook assigns the EntryID on saving, so the record below has to follow this call.
    kit::com::late_call(journal.get(), L"Save", saved);
    record({L"journal", text_of(journal.get(), L"EntryID")});
}

void CSmokeAddin::window_event(Window* window, DISPID id) {
    const std::wstring name = event_name(window->kind, id);
    if (window->kind == EventSource::Explorer && id == outlook_events::ExplorerEvents_10::SelectionChange) {
        ComPtr<IDispatch> selection = object_member(window->window.get(), L"Selection");
        Variant count;
        kit::com::late_get(selection.get(), L"Count", count);
        ComPtr<IDispatch> first;
        // Item 1 exists only in a selection that is not empty; an unreadable count is taken as 0
        // and leaves the subject blank.
        if (count.as_long().value_or(0) > 0) first = object_member(selection.get(), L"Item", {Variant(1L)});
        record({name, window->caption, std::to_wstring(count.as_long().value_or(0)),
                first ? text_of(first.get(), L"Subject") : L""});
        return;
    }
    // Recorded first, because a Close destroys the Window that the caption comes from.
    record({name, window->caption});
    // Close has the same DISPID on both window event interfaces.
    if (id == outlook_events::ExplorerEvents_10::Close) drop_window(window);
}

void CSmokeAddin::application_event(DISPID id, DISPPARAMS* params) {
    const std::wstring name = event_name(EventSource::Application, id);
    // Arguments come last first: Cancel is rgvarg[0] and the item rgvarg[1]. Cancel is left as it
    // is, so the add-in does not stop the send.
    if (id == outlook_events::ApplicationEvents_11::ItemSend && params && params->cArgs >= 2) {
        ComPtr<IDispatch> item = kit::com::object_of(Variant(params->rgvarg[1]));
        record({name, text_of(item.get(), L"Subject")});
        return;
    }
    if (id == outlook_events::ApplicationEvents_11::NewMailEx && params && params->cArgs >= 1) {
        const std::wstring ids = Variant(params->rgvarg[0]).as_string().value_or(L"");
        ComPtr<IDispatch> space = object_member(application_.get(), L"GetNamespace", {Variant(L"MAPI")});
        // The ids are separated by commas: "A1,B2" has its comma at 2, giving "A1". With one id,
        // find returns npos and substr keeps the whole text.
        ComPtr<IDispatch> first = object_member(space.get(), L"GetItemFromID", {Variant(ids.substr(0, ids.find(L',')))});
        record({name, ids, first ? text_of(first.get(), L"Subject") : L""});
        return;
    }
    record({name});
}

// Called from inside the window's own event sink. Invoke holds a reference to that sink, so
// unadvising here does not destroy the running handler.
void CSmokeAddin::drop_window(Window* window) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
    if (it == windows_.end()) return;
    // The window's own sink is delivering this event; let it finish before it goes.
    std::unique_ptr<Window> closing = std::move(*it);
    windows_.erase(it);
    closing->events.reset();
    closing->buttons.clear();
}

STDMETHODIMP CSmokeAddin::OnAddInsUpdate(SAFEARRAY**) {
    record({L"OnAddInsUpdate"});
    return S_OK;
}

STDMETHODIMP CSmokeAddin::OnBeginShutdown(SAFEARRAY**) {
    record({L"OnBeginShutdown"});
    return S_OK;
}

STDMETHODIMP CSmokeAddin::OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY**) {
    record({L"OnDisconnection", std::to_wstring(static_cast<long>(RemoveMode))});
    release_all();
    return S_OK;
}

// Every sink's handler captures this, so all of them are unadvised here; a sink left advised could
// call into a destroyed add-in. A second call finds the members already empty and changes nothing.
void CSmokeAddin::release_all() {
    windows_.clear();
    application_events_.reset();
    explorers_events_.reset();
    inspectors_events_.reset();
    factory_ = nullptr;
    application_ = nullptr;
}

}  // namespace sim::outlook::smoke
