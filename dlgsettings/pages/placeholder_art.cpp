/*
 * Paints a button into a new bitmap that the caller then owns. The background, the rounded button
 * and the text are drawn in that order, each over the one before.
 */
#include "dlgsettings/pages/placeholder_art.h"

namespace dlgsettings {

kit::win::UniqueBitmap placeholder_art(const ButtonArt& art) {
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, since a fresh memory context holds a monochrome bitmap and
    // would give a bitmap without colour.
    kit::win::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, art.width, art.height));
    kit::win::UniqueDc dc(CreateCompatibleDC(screen));
    ReleaseDC(nullptr, screen);
    if (!bitmap || !dc) return bitmap;
    // Declared after the bitmap and the context, so it is undone before either of them is
    // released.
    kit::win::SelectedObject selected(dc.get(), bitmap.get());
    RECT all{0, 0, art.width, art.height};
    kit::win::UniqueBrush back(CreateSolidBrush(art.back));
    FillRect(dc.get(), &all, back.get());
    kit::win::UniqueBrush fill(CreateSolidBrush(art.button));
    // An inset of 3 on 100 x 40 pixels leaves the button from 3, 3 to 97, 37.
    RECT button = all;
    InflateRect(&button, -art.inset, -art.inset);
    kit::win::SelectedObject brush(dc.get(), fill.get());
    kit::win::SelectedObject pen(dc.get(), GetStockObject(NULL_PEN));
    RoundRect(dc.get(), button.left, button.top, button.right + 1, button.bottom + 1, art.corner, art.corner);
    kit::win::SelectedObject font(dc.get(), GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), RGB(255, 255, 255));
    DrawTextW(dc.get(), art.text.c_str(), static_cast<int>(art.text.size()), &button,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    return bitmap;
}

}  // namespace dlgsettings
