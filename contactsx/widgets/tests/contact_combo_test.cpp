// The combo control's drop-down window on its own: its prefix type-ahead over a table of
// typed characters, and its items drawn into a bitmap the test reads back (the selected
// item on the highlight colour with its icon at the left, a 5,000-character text, an index
// the box does not hold).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contactsx/widgets/contact_combo.h"
#include "contactsx/widgets/type_ahead.h"
#include "kit/controls/control_base.h"
#include "kit/win/gdi.h"

namespace {

using Controls::CContactCombo;
using Controls::TTypeAhead;

TEST(TypeAhead, ExtendsThePrefixAndRestartsAfterTheLastRestartsMatch) {
    const std::vector<std::wstring> items = {L"Bob", L"bobby", L"", L"Xena", L"alice", L"xavier", L"\u00C9mile"};
    struct Case {
        const wchar_t* typed;
        std::vector<int> selected;  // after each character; -1: the selection stays
    };
    const Case cases[] = {
        {L"bob", {0, 0, 0}},
        {L"bobb", {0, 0, 0, 1}},
        // "bobx" matches nothing: the restart "x" searches after the last restart's match
        // (none yet: from the top) and finds Xena.
        {L"bobx", {0, 0, 0, 3}},
        // The first "x" was a plain match, so the restart of "xx" finds Xena again; that
        // restart's match moves the one of "xxx" on to xavier.
        {L"xx", {3, 3}},
        {L"xxx", {3, 3, 5}},
        {L"xxxx", {3, 3, 5, 3}},
        // Only A to Z are lowered: "\u00E9" does not find "\u00C9mile".
        {L"\u00E9", {-1}},
        {L"q", {-1}},
    };
    for (const auto& c : cases) {
        TTypeAhead type_ahead(&Controls::LowerAsciiLetters);
        std::vector<int> selected;
        for (const wchar_t* p = c.typed; *p; ++p)
            selected.push_back(type_ahead.Type(*p, static_cast<int>(items.size()), [&](int index, const std::wstring& prefix) {
                return Controls::StartsWithLowered(items[static_cast<size_t>(index)], prefix);
            }));
        EXPECT_EQ(c.selected, selected) << ::testing::PrintToString(std::wstring(c.typed));
    }
    TTypeAhead empty(&Controls::LowerAsciiLetters);
    EXPECT_EQ(-1, empty.Type(L'a', 0, [](int, const std::wstring&) { return true; }));
}

// A parent that reflects its child's drawing requests as the control kit does.
LRESULT CALLBACK ReflectingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
        const UINT id = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lparam)->CtlID
                                               : reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->CtlID;
        if (HWND child = GetDlgItem(window, static_cast<int>(id)))
            return SendMessageW(child, kit::controls::reflected(message), wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class ContactCombo : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW type{};
        type.lpfnWndProc = &ReflectingProc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"TolvoComboTestParent";
        RegisterClassW(&type);
        parent = CreateWindowExW(0, type.lpszClassName, L"contact combo test", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300,
                                 nullptr, nullptr, type.hInstance, nullptr);
        ASSERT_TRUE(parent);
        ASSERT_TRUE(combo.Create(parent, {0, 0, 300, 200}, 1224, 0x50210263, GetModuleHandleW(nullptr)));
        images.reset(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
        // One image: a red square.
        kit::win::UniqueBitmap bitmap(CreateBitmap(16, 16, 1, 32, nullptr));
        HDC screen = GetDC(nullptr);
        kit::win::UniqueDc dc(CreateCompatibleDC(screen));
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
        RECT square{0, 0, 16, 16};
        kit::win::UniqueBrush red(CreateSolidBrush(RGB(255, 0, 0)));
        FillRect(dc.get(), &square, red.get());
        SelectObject(dc.get(), old);
        ImageList_Add(images.get(), bitmap.get(), nullptr);
        combo.images = images.get();
    }
    void TearDown() override {
        combo.Destroy();
        if (parent) DestroyWindow(parent);
    }

    // Item `index` drawn into a 300 x 20 bitmap first filled with magenta; the bitmap's
    // pixel at (x, y) afterwards.
    struct Drawn {
        std::vector<COLORREF> row;  // the pixels of the middle line
        COLORREF at(int x) const { return row[static_cast<size_t>(x)]; }
    };
    Drawn Draw(int index, bool selected) {
        HDC screen = GetDC(nullptr);
        kit::win::UniqueDc dc(CreateCompatibleDC(screen));
        kit::win::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, 300, 20));
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
        RECT all{0, 0, 300, 20};
        kit::win::UniqueBrush magenta(CreateSolidBrush(RGB(255, 0, 255)));
        FillRect(dc.get(), &all, magenta.get());
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = 1224;
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = selected ? ODS_SELECTED : 0;
        item.hwndItem = combo.Window();
        item.hDC = dc.get();
        item.rcItem = all;
        item.itemData = static_cast<ULONG_PTR>(SendMessageW(combo.Window(), CB_GETITEMDATA, index, 0));
        combo.DrawItem(item);
        Drawn drawn;
        for (int x = 0; x < 300; ++x) drawn.row.push_back(GetPixel(dc.get(), x, 8));
        SelectObject(dc.get(), old);
        return drawn;
    }

    HWND parent = nullptr;
    CContactCombo combo;
    kit::win::UniqueImageList images;
};

TEST_F(ContactCombo, DrawsTheSelectedItemOnTheHighlightWithItsIconAndNothingForAMissingIndex) {
    ASSERT_EQ(0, combo.AddItem(L"Alice", 0));
    ASSERT_EQ(1, combo.AddItem(std::wstring(5000, L'W'), -1));
    EXPECT_GE(SendMessageW(combo.Window(), CB_GETITEMHEIGHT, 0, 0), CContactCombo::kMinimumItemHeight);

    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const Drawn selected = Draw(0, true);
    EXPECT_EQ(RGB(255, 0, 0), selected.at(8));       // the icon at the left
    EXPECT_EQ(highlight, selected.at(290));          // the highlight behind and after the text
    const Drawn plain = Draw(0, false);
    EXPECT_EQ(RGB(255, 0, 0), plain.at(8));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), plain.at(290));

    // The long text is drawn over the whole width, without an icon but after its place.
    const Drawn long_text = Draw(1, false);
    EXPECT_NE(RGB(255, 0, 0), long_text.at(8));
    int text_pixels = 0;
    for (int x = 20; x < 300; ++x) text_pixels += long_text.at(x) != GetSysColor(COLOR_WINDOW);
    EXPECT_GT(text_pixels, 0);

    // An index of the count or more, or -1, draws nothing.
    for (const int index : {2, 3, -1}) {
        const Drawn none = Draw(index, true);
        for (int x = 0; x < 300; x += 37) EXPECT_EQ(RGB(255, 0, 255), none.at(x)) << index;
    }
}

TEST_F(ContactCombo, SelectsWithoutNotificationAndAnswersTheEditColour) {
    combo.AddItem(L"one", 0);
    combo.AddItem(L"two", 0);
    EXPECT_TRUE(combo.Select(1));
    EXPECT_EQ(1, combo.Selection());
    EXPECT_FALSE(combo.Select(5));
    EXPECT_TRUE(combo.Select(-1));
    EXPECT_EQ(-1, combo.Selection());

    combo.text_colour = RGB(1, 2, 3);
    combo.back_colour = RGB(4, 5, 6);
    combo.back_brush.reset(CreateSolidBrush(combo.back_colour));
    HDC dc = GetDC(combo.Window());
    const LRESULT brush =
        SendMessageW(combo.Window(), kit::controls::reflected(WM_CTLCOLOREDIT), reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(reinterpret_cast<LRESULT>(combo.back_brush.get()), brush);
    EXPECT_EQ(RGB(1, 2, 3), GetTextColor(dc));
    EXPECT_EQ(RGB(4, 5, 6), GetBkColor(dc));
    ReleaseDC(combo.Window(), dc);
}

}  // namespace
