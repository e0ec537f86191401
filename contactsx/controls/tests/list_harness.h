// The contact controls as a host has them (the list, and the combo with its own event ids):
// placed by ProgID in the kit's container on a real top-level window, their events recorded
// by DISPID with their arguments as text (a user as its handle, a collection as its
// handles, a call as "id status"), with a message pump that waits for what an event or a
// window signals.
//
// Threads: the test's thread (its single-threaded apartment).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "TolvoContactsX.h"
#include "kit/com/com_ptr.h"
#include "kit/controls/container_window.h"
#include "kit/controls/control_site.h"

namespace TCX::testing {

struct ListEvent {
    DISPID id;
    std::wstring args;  // the arguments as text, separated by "|"
};

// Handles this thread's messages until done() holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000);
// Handles the messages already waiting.
void PumpWaiting();

// The arguments of an event as text.
std::wstring DescribeArgument(const VARIANT& value);

class ListHost {
public:
    explicit ListHost(const wchar_t* title, RECT rect = {40, 40, 560, 440});
    ~ListHost();

    // Places "TCX.TCListCtrl.1" as `name`; null when it could not be placed.
    kit::controls::CControlSite* Place(const std::wstring& name, const RECT& rect,
                                       const kit::controls::FormData* data = nullptr);
    // Places the control of that ProgID, its events recorded the same way.
    kit::controls::CControlSite* PlaceControl(const wchar_t* prog_id, const std::wstring& name, const RECT& rect,
                                              const kit::controls::FormData* data = nullptr);
    kit::controls::ContainerWindow& Form() noexcept { return form_; }
    kit::controls::ControlContainer& Container() { return form_.container(); }

    static kit::com::ComPtr<_DTCList> List(kit::controls::CControlSite* site);
    static kit::com::ComPtr<_DTCCombo> ComboControl(kit::controls::CControlSite* site);
    // The combo box window inside a combo control.
    static HWND ComboBox(kit::controls::CControlSite* site);
    // The combo box's item texts, first to last, and the selected item's (empty: none).
    static std::vector<std::wstring> Items(HWND combo);
    static std::wstring SelectedItem(HWND combo);
    static HWND ListView(kit::controls::CControlSite* site);

    // TolvoAttach, then waits for OnLoadingFinished.
    bool AttachAndLoad(kit::controls::CControlSite* site, DWORD timeout_ms = 15000);
    // The same for a combo (its OnLoadingFinished is DISPID 9).
    bool AttachAndLoadCombo(kit::controls::CControlSite* site, DWORD timeout_ms = 15000);

    // Recorded events of a site, in order.
    std::vector<ListEvent> events;
    std::vector<DISPID> Ids() const;
    size_t Count(DISPID id) const;
    const ListEvent* Last(DISPID id) const;
    // Runs after each event is recorded.
    std::function<void(const std::wstring& site, const ListEvent&)> on_event;

    // The rows as the list view shows them: the text of one column, top to bottom.
    static std::vector<std::wstring> Column(HWND list, int column);
    static std::vector<int> Selected(HWND list);
    static int RowOfText(HWND list, int column, const std::wstring& text);

private:
    kit::controls::ContainerWindow form_;
};

}  // namespace TCX::testing
