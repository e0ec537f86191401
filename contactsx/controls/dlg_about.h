// A control's about box: the product line, the version line and the notice, under the
// control's title, from the library's string table (a missing text shows its fallback
// name), shown modally over no parent window.
//
// Threads: the host's user-interface thread.
#pragma once

#include <windows.h>

namespace TCX {

// The list control's dialog and texts.
struct TListAboutTraits {
    static constexpr UINT kDialog = 1;
    static constexpr UINT kProduct = 9;    // "Tolvo Contact ListBox Control"
    static constexpr UINT kNotice = 8;
    static constexpr UINT kTitle = 12;     // "About TCList Control"
};

// The controls on every about box.
constexpr int kAboutProductLine = 206;
constexpr int kAboutNoticeLine = 207;
constexpr int kAboutVersionLine = 208;
constexpr UINT kVersionText = 10;  // "Version"
extern const wchar_t kAboutVersion[];  // "1.0.55.4611"

template <class Traits>
class TDlgAbout {
public:
    // Returns once the box is closed.
    static void Show(HINSTANCE module);
};

// What both instances share: the box made from `dialog`, its texts filled in.
void ShowAboutBox(HINSTANCE module, UINT dialog, UINT product, UINT notice, UINT title);

template <class Traits>
void TDlgAbout<Traits>::Show(HINSTANCE module) {
    ShowAboutBox(module, Traits::kDialog, Traits::kProduct, Traits::kNotice, Traits::kTitle);
}

}  // namespace TCX
