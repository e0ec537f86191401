// The demo of the contacts control's property pages: the list placed on a window of its own
// and opened with its "Properties" verb, and the combo's page over an object with the
// combo's properties; each frame saved as a picture (the two paths given on the command
// line) and closed with Cancel.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "contactsx/controls/tccombo_prop_page.h"
#include "contactsx/controls/tests/combo_properties.h"
#include "contactsx/controls/tests/list_harness.h"
#include "kit/controls/property_frame.h"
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

// Runs `show` (which opens the frame titled `title`) and saves the frame to `path`.
template <class Show>
bool SaveFrame(const std::wstring& title, const std::wstring& path, Show&& show) {
    g_title = &title;
    g_path = &path;
    g_saved = E_FAIL;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &SaveShownFrame);
    const HRESULT shown = show();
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
        TCX::testing::ListHost host(L"TolvoContactsX property pages", {40, 40, 520, 400});
        auto* site = host.Place(L"List", {8, 8, 460, 340});
        kit::com::ComPtr<IOleObject> list;
        if (!site || FAILED(kit::com::ComPtr<IUnknown>(site->object()).query(list))) {
            std::fprintf(stderr, "the list could not be placed\n");
            status = 1;
        } else if (!SaveFrame(L"List Properties", argv[1], [&] {
                       RECT rect{8, 8, 460, 340};
                       return list->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, host.Form().handle(), &rect);
                   })) {
            std::fprintf(stderr, "the list's property page was not saved\n");
            status = 1;
        } else {
            std::printf("== The list's property page in the property frame\n");
        }
        kit::com::ComPtr<IDispatch> combo(new kit::com::ComObject<TCX::testing::ComboProperties>());
        if (!SaveFrame(L"Combo Properties", argv[2], [&] {
                return kit::controls::show_property_frame(host.Form().handle(), L"Combo", {combo.get()},
                                                          {TCX::CLSID_TCComboPropPage}, LOCALE_USER_DEFAULT);
            })) {
            std::fprintf(stderr, "the combo's property page was not saved\n");
            status = 1;
        } else {
            std::printf("== The combo's property page in the property frame\n");
        }
    }
    OleUninitialize();
    return status;
}
