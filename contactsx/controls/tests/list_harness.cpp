/*
 * Hosts contact controls in a real window and turns what they fire into text that tests can
 * compare. PlaceControl adds a control and subscribes to its events; each one is described,
 * appended to the shared events vector and then passed to the hook. Nothing arrives unless
 * messages are handled, so the waiting functions pump this thread's queue while they check their
 * condition. The remaining helpers read the list view and combo box windows directly, so their
 * answers reflect what the windows hold and not what the events reported.
 */
#include "contactsx/controls/tests/list_harness.h"

#include <algorithm>

#include "kit/com/bstr.h"
#include "kit/controls/control_container.h"

namespace TCX::testing {

void PumpWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The container sees each message first, and one it takes must not be dispatched a second
        // time.
        if (kit::controls::ControlContainer::translate_message(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        // The condition is checked after pumping and before the clock, so even a timeout of 0
        // handles the waiting messages and tests it once.
        PumpWaiting();
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        // Sleeps until input arrives, but at most 50 ms, because a condition may depend on
        // something that sends no message, such as a client's log file. With 120 ms left it waits
        // up to 50, with 20 left up to 20.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 50)),
                                  QS_ALLINPUT);
    }
}

namespace {

// A null user or a failed call still yields a text, so a collection's description keeps one entry
// per position.
std::wstring Handle(IUser* user) {
    kit::com::Bstr handle;
    if (!user || FAILED(user->get_Handle(handle.put()))) return L"(invalid)";
    return handle.str();
}

}  // namespace

// The first interface the object answers to decides the form: collection, user, call, then chat. A
// null object pointer skips all of these and goes to the plain text conversion.
std::wstring DescribeArgument(const VARIANT& value) {
    if (V_VT(&value) == VT_DISPATCH && V_DISPATCH(&value)) {
        kit::com::ComPtr<IDispatch> object(V_DISPATCH(&value));
        if (auto collection = object.try_query<IUserCollection>()) {
            long count = 0;
            collection->get_Count(&count);
            std::wstring text = L"[";
            // The collection counts from 1, so the last index is count itself. If the count could
            // not be read it stays 0 and the text is "[]".
            for (long i = 1; i <= count; ++i) {
                kit::com::ComPtr<IUser> user;
                collection->get_Item(i, user.put());
                text += (i > 1 ? L"," : L"") + Handle(user.get());
            }
            return text + L"]";
        }
        if (auto user = object.try_query<IUser>()) return Handle(user.get());
        if (auto call = object.try_query<ICall>()) {
            kit::com::Bstr id, status;
            call->get_Handle(id.put());
            call->get_Status(status.put());
            return id.str() + L" " + status.str();
        }
        if (auto chat = object.try_query<IChat>()) {
            kit::com::Bstr name;
            chat->get_Handle(name.put());
            return name.str();
        }
        return L"(object)";
    }
    VARIANT text;
    VariantInit(&text);
    std::wstring result = L"?";
    // Converts into a separate variant, which leaves the event's own argument unchanged. The
    // number 5 becomes "5"; a value with no text form stays "?".
    if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)))
        result = kit::com::to_wstring(V_BSTR(&text));
    VariantClear(&text);
    return result;
}

ListHost::ListHost(const wchar_t* title, RECT rect) {
    form_.create(nullptr, rect, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, title);
    SetForegroundWindow(form_.handle());
    PumpWaiting();
}

ListHost::~ListHost() {
    // Destroying the form here, before the members go, means that an event fired during teardown
    // still finds the events vector and the hook alive.
    form_.destroy();
    PumpWaiting();
}

kit::controls::CControlSite* ListHost::Place(const std::wstring& name, const RECT& rect,
                                             const kit::controls::FormData* data) {
    return PlaceControl(L"TCX.TCListCtrl.1", name, rect, data);
}

kit::controls::CControlSite* ListHost::PlaceControl(const wchar_t* prog_id, const std::wstring& name,
                                                    const RECT& rect, const kit::controls::FormData* data) {
    kit::controls::CControlSite* site = nullptr;
    if (FAILED(Container().add(prog_id, name, rect, &site, true, data)) || !site) return nullptr;
    // The handler keeps its own copy of the name because it outlives this call, and it holds this
    // host's address, so the host must stay where it is. Events fired while the control is being
    // added come before the subscription and are not recorded.
    site->events().on_any([this, name](const kit::controls::EventCall& call) {
        ListEvent event{call.id(), L""};
        // A custom action "second" chosen for one user gives "second|[bob.jones]".
        for (UINT i = 0; i < call.count(); ++i) event.args += (i ? L"|" : L"") + DescribeArgument(*call.arg(i));
        events.push_back(event);
        // Calls a copy, so the hook may replace or clear on_event while it runs. It gets the local
        // event, so it may clear the vector too.
        if (const auto hook = on_event) hook(name, event);
    });
    return site;
}

kit::com::ComPtr<_DTCList> ListHost::List(kit::controls::CControlSite* site) {
    kit::com::ComPtr<_DTCList> list;
    if (site) kit::com::ComPtr<IUnknown>(site->object()).query(list);
    return list;
}

HWND ListHost::ListView(kit::controls::CControlSite* site) {
    return site && site->control_window() ? GetDlgItem(site->control_window(), 1124) : nullptr;
}

bool ListHost::AttachAndLoad(kit::controls::CControlSite* site, DWORD timeout_ms) {
    // Counted before attaching, because the event may already fire inside that call. With one
    // earlier load recorded, the wait ends at two. All placed controls share the vector, so load
    // them one at a time. The site must not be null.
    const size_t before = Count(13);
    VARIANT_BOOL attached = VARIANT_FALSE;
    if (FAILED(List(site)->TolvoAttach(&attached)) || attached != VARIANT_TRUE) return false;
    return PumpUntil([&] { return Count(13) > before; }, timeout_ms);
}

bool ListHost::AttachAndLoadCombo(kit::controls::CControlSite* site, DWORD timeout_ms) {
    // Here 9 is the combo's loading event; a list on the same host uses that id for a status
    // change, which would end the wait as well.
    const size_t before = Count(9);
    VARIANT_BOOL attached = VARIANT_FALSE;
    if (FAILED(ComboControl(site)->TolvoAttach(&attached)) || attached != VARIANT_TRUE) return false;
    return PumpUntil([&] { return Count(9) > before; }, timeout_ms);
}

kit::com::ComPtr<_DTCCombo> ListHost::ComboControl(kit::controls::CControlSite* site) {
    kit::com::ComPtr<_DTCCombo> combo;
    if (site) kit::com::ComPtr<IUnknown>(site->object()).query(combo);
    return combo;
}

HWND ListHost::ComboBox(kit::controls::CControlSite* site) {
    return site && site->control_window() ? GetDlgItem(site->control_window(), 1224) : nullptr;
}

std::vector<std::wstring> ListHost::Items(HWND combo) {
    std::vector<std::wstring> texts;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        // Leaves room for the terminator the message writes, then cuts it off: a length of 5 takes
        // 6 characters and is resized to 5. An error length of -1 counts as 0.
        std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
        texts.push_back(text);
    }
    return texts;
}

std::wstring ListHost::SelectedItem(HWND combo) {
    const int index = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    const auto texts = Items(combo);
    // With nothing selected the index is -1, which gives the empty text.
    return index >= 0 && static_cast<size_t>(index) < texts.size() ? texts[static_cast<size_t>(index)] : L"";
}

std::vector<DISPID> ListHost::Ids() const {
    std::vector<DISPID> ids;
    for (const auto& event : events) ids.push_back(event.id);
    return ids;
}

size_t ListHost::Count(DISPID id) const {
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [id](const ListEvent& e) { return e.id == id; }));
}

// Searches from the newest event back. The pointer refers into the vector, so use it before more
// messages are pumped or the events are cleared.
const ListEvent* ListHost::Last(DISPID id) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

std::vector<std::wstring> ListHost::Column(HWND list, int column) {
    std::vector<std::wstring> texts;
    const int count = ListView_GetItemCount(list);
    for (int row = 0; row < count; ++row) {
        // Holds up to 1023 characters, longer text is cut, and it starts out zeroed for each row.
        wchar_t text[1024] = {};
        ListView_GetItemText(list, row, column, text, 1024);
        texts.push_back(text);
    }
    return texts;
}

std::vector<int> ListHost::Selected(HWND list) {
    std::vector<int> rows;
    // The search begins after the given row, so -1 includes row 0. With rows 0 and 2 selected the
    // calls return 0, 2 and then -1, which ends the loop.
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

// The match is exact, case included, and the topmost row wins when several hold the same text.
int ListHost::RowOfText(HWND list, int column, const std::wstring& text) {
    const auto texts = Column(list, column);
    const auto found = std::find(texts.begin(), texts.end(), text);
    return found == texts.end() ? -1 : static_cast<int>(found - texts.begin());
}

}  // namespace TCX::testing
