// A control's about box: the product line, the version line and the notice, under the
// control's title, from the library's string table (a missing text shows its fallback
// name), shown modally over no parent window.
//
// Threads: the host's user-interface thread.
#pragma once

#include <windows.h>

#include "contactsx/module/resource_ids.h"

namespace TCX {

// Where an about box takes its window and texts from.
struct AboutResources {
    UINT dialog;
    UINT product;
    UINT version;
    UINT notice;
    UINT title;
};

// The list control's box.
struct TListAboutTraits {
    static constexpr AboutResources kResources{IDD_LIST_ABOUT, IDS_LIST_PRODUCT, IDS_VERSION, IDS_NOTICE,
                                               IDS_LIST_ABOUT_TITLE};
};

// The combo control's box; its AboutBox calls TDlgAbout<TComboAboutTraits>::Show.
struct TComboAboutTraits {
    static constexpr AboutResources kResources{IDD_COMBO_ABOUT, IDS_COMBO_PRODUCT, IDS_VERSION, IDS_COMBO_NOTICE,
                                               IDS_COMBO_ABOUT_TITLE};
};

// The controls on every about box.
constexpr int kAboutProductLine = 206;
constexpr int kAboutNoticeLine = 207;
constexpr int kAboutVersionLine = 208;
extern const wchar_t kAboutVersion[];  // "1.0.55.4611"

// What every instance shares: the box made from `resources.dialog` in `module`, its texts
// filled in. Returns once the box is closed.
void ShowAboutBox(HINSTANCE module, const AboutResources& resources);

template <class Traits>
class TDlgAbout {
public:
    // Returns once the box is closed.
    static void Show(HINSTANCE module) { ShowAboutBox(module, Traits::kResources); }
};

}  // namespace TCX
