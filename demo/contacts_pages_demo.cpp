// The demo of the contacts control's property pages: the list and the combo placed on a
// window of their own, each opened with its "Properties" verb, each frame saved as a picture
// (the two paths given on the command line) and closed with Cancel.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <cstdio>
#include <string>

#include "contactsx/controls/tests/list_harness.h"
#include "sim/outlook/host/window_capture.h"
#include "window_search.h"

namespace {

const std::wstring* g_path = nullptr;
const std::wstring* g_title = nullptr;
HRESULT g_saved = E_FAIL;

// While a frame runs its modal loop: the frame saved once it shows, then cancelled.
void CALLBACK SaveShownFrame(HWND, UINT, UINT_PTR, DWORD) {
    HWND frame = demo::find_by_text(nullptr, *g_title);
    if (!frame || SUCCEEDED(g_saved)) return;
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    g_saved = sim::outlook::host::save_window_image(frame, *g_path);
    PostMessageW(frame, WM_COMMAND, IDCANCEL, 0);
}

// Opens the "Properties" verb of `site` (a frame titled `title`) and saves the frame to `path`.
bool SaveFrame(TCX::testing::ListHost& host, kit::controls::CControlSite* site, const std::wstring& title,
               const std::wstring& path) {
    kit::com::ComPtr<IOleObject> object;
    if (!site || FAILED(kit::com::ComPtr<IUnknown>(site->object()).query(object))) return false;
    g_title = &title;
    g_path = &path;
    g_saved = E_FAIL;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &SaveShownFrame);
    RECT rect = site->rect();
    const HRESULT shown = object->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, host.Form().handle(), &rect);
    KillTimer(nullptr, timer);
    return SUCCEEDED(shown) && SUCCEEDED(g_saved);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tolvo-contacts-pages-demo <list-page.png> <combo-page.png>\n");
        return 2;
    }
    OleInitialize(nullptr);
    int status = 0;
    {
        TCX::testing::ListHost host(L"TolvoContactsX property pages", {40, 40, 520, 440});
        auto* list = host.Place(L"List", {8, 8, 460, 340});
        auto* combo = host.PlaceControl(L"TCX.TCComboCtrl.1", L"Combo", {8, 350, 460, 372});
        if (!SaveFrame(host, list, L"List Properties", argv[1])) {
            std::fprintf(stderr, "the list's property page was not saved\n");
            status = 1;
        } else {
            std::printf("== The list's property page in the property frame\n");
        }
        if (!SaveFrame(host, combo, L"Combo Properties", argv[2])) {
            std::fprintf(stderr, "the combo's property page was not saved\n");
            status = 1;
        } else {
            std::printf("== The combo's property page in the property frame\n");
        }
    }
    OleUninitialize();
    return status;
}
