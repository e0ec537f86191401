// The link's hand cursor: the system's over the label, and the copy taken from a program's
// resources where the system has none (this test program carries a cursor under that id).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "contactsx/widgets/link_button.h"

namespace {

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

TEST(LinkCursor, ACursorIsCopiedFromAProgramThatHoldsIt) {
    const auto copy = Controls::CopyCursorOf(OwnPath(), Controls::CLinkButton::kHelpHandCursor);
    ASSERT_TRUE(copy);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(copy.get(), &info));
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(9u, info.xHotspot);
    EXPECT_EQ(5u, info.yHotspot);

    EXPECT_FALSE(Controls::CopyCursorOf(OwnPath(), Controls::CLinkButton::kHelpHandCursor + 1));
    EXPECT_FALSE(Controls::CopyCursorOf(L"C:\\no such folder\\winhlp32.exe", Controls::CLinkButton::kHelpHandCursor));
}

TEST(LinkCursor, TheLabelShowsTheSystemsHand) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"link cursor test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300,
                                  120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent);
    {
        Controls::CLinkButton link;
        ASSERT_TRUE(link.Create(parent, 1130, GetModuleHandleW(nullptr)));
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        SendMessageW(link.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link.Window()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), GetCursor());
    }
    DestroyWindow(parent);
}

}  // namespace
