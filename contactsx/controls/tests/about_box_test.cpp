// The controls' about boxes, called by their DISPID as a host calls them: title and texts
// read from the real dialog, closed with its OK button; the fallback names when the texts
// are missing; the library's string table.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TolvoContactsX.h"
#include "contactsx/controls/dlg_about.h"
#include "contactsx/module/load_text.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/dialog_watch.h"
#include "kit/testing/hresult.h"

namespace TCX {
namespace {

using kit::com::ComPtr;

// Reads at most 255 characters. The buffer starts zeroed, so a control that is not found gives an
// empty string and the comparison in the test fails.
std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// What was read from a box. The owner starts as a non-null dummy, so a box that never opened
// cannot pass the check for a null owner.
struct SeenBox {
    int dialogs = 0;
    bool timed_out = false;
    std::wstring title, product, version, notice;
    HWND owner = reinterpret_cast<HWND>(1);
    bool icon = false;
};

// Runs `show` and reads the box it opens, then presses its OK button.
SeenBox Read(const std::function<void()>& show) {
    SeenBox seen;
    // The watch has to exist before show() runs, because the box is read and closed while show()
    // is still waiting in it.
    kit::testing::DialogWatch watch([&](HWND box) {
        ++seen.dialogs;
        seen.title = TextOf(box);
        seen.product = TextOf(GetDlgItem(box, kAboutProductLine));
        seen.version = TextOf(GetDlgItem(box, kAboutVersionLine));
        seen.notice = TextOf(GetDlgItem(box, kAboutNoticeLine));
        seen.owner = GetWindow(box, GW_OWNER);
        // An icon control alone is not enough: it must also hold an icon, which STM_GETICON
        // returns as non-null.
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                SendMessageW(child, STM_GETICON, 0, 0))
                seen.icon = true;
        // Posted, not sent, so the callback can return before the click closes the box.
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    show();
    seen.timed_out = watch.timed_out();
    return seen;
}

class AboutBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // Creating the list loads the library, which is why the module lookup comes second.
        // GetModuleHandleW adds no reference of its own; list_ holds the object for the length of
        // the test.
        ASSERT_HR(S_OK, CoCreateInstance(CLSID_TCList, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, list_.put_void()));
        library_ = GetModuleHandleW(L"TolvoContactsX.dll");
        ASSERT_NE(nullptr, library_);
    }

    ComPtr<IDispatch> list_;
    HINSTANCE library_ = nullptr;
};

TEST_F(AboutBoxes, EachControlShowsItsTitleProductVersionAndNoticeAndClosesWithOk) {
    ComPtr<IDispatch> combo;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_TCCombo, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, combo.put_void()));
    // Wraps the call for later use. It captures a bare pointer, so list_ and combo must outlive
    // the cases table, as they do here.
    auto about = [](IDispatch* control) {
        return [control] {
            DISPPARAMS none{};
            EXPECT_HR(S_OK, control->Invoke(DISPID_ABOUTBOX, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                                            nullptr, nullptr, nullptr));
        };
    };
    const struct {
        const wchar_t* control;
        std::function<void()> show;
        const wchar_t* title;
        const wchar_t* product;
    } cases[] = {
        {L"list", about(list_.get()), L"About TCList Control", L"Tolvo Contact ListBox Control"},
        {L"combo", about(combo.get()), L"About TCCombo Control", L"Tolvo Contact ComboBox Control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const SeenBox seen = Read(c.show);
        // Exactly one box: a second one would overwrite the first one's texts and show up only in
        // this count.
        EXPECT_EQ(1, seen.dialogs);
        EXPECT_FALSE(seen.timed_out);
        EXPECT_EQ(c.title, seen.title);
        EXPECT_EQ(c.product, seen.product);
        EXPECT_EQ(L"Version 1.0.55.4611", seen.version);
        EXPECT_EQ(L"Copyright (C) 2026 Tolvo", seen.notice);
        EXPECT_TRUE(seen.icon);
        EXPECT_EQ(nullptr, seen.owner);
    }
}

TEST_F(AboutBoxes, MissingTextsShowTheirFallbackNames) {
    // The dialog template is the real one, so the box still opens; only the four string ids are
    // absent from the table.
    const AboutResources missing{TListAboutTraits::kResources.dialog, 901, 902, 903, 904};
    const SeenBox seen = Read([&] { ShowAboutBox(library_, missing); });
    EXPECT_EQ(1, seen.dialogs);
    EXPECT_EQ(L"T::_IDS_TITLE", seen.title);
    EXPECT_EQ(L"T::_IDS_ABOUT", seen.product);
    // Only the word in front falls back. The number does not come from the string table, so it
    // appears as usual.
    EXPECT_EQ(L"IDS_VERSION 1.0.55.4611", seen.version);
    EXPECT_EQ(L"T::_IDS_COPYRIGHT", seen.notice);
}

TEST_F(AboutBoxes, TheStringTableHoldsTheLibrarysTextsAndMissingIdsFallBack) {
    // Ids 13 and 199 lie right beside used ones. String resources are stored in blocks of 16, so
    // both fall in a block that exists but have no text there, while 65535 falls in a block that
    // does not exist at all. The fallback must cover both cases.
    const struct {
        UINT id;
        const wchar_t* text;
    } strings[] = {{1, L"TCList Control"},
                   {2, L"TCList Property Page"},
                   {3, L"TCCombo Control"},
                   {4, L"TCCombo Property Page"},
                   {5, L"General"},
                   {6, L"Tolvo Contact ComboBox Control"},
                   {7, L"Copyright (C) 2026 Tolvo"},
                   {8, L"Copyright (C) 2026 Tolvo"},
                   {9, L"Tolvo Contact ListBox Control"},
                   {10, L"Version"},
                   {11, L"About TCCombo Control"},
                   {12, L"About TCList Control"},
                   {200, L"General"},
                   {13, L"fallback"},
                   {199, L"fallback"},
                   {65535, L"fallback"}};
    // The id is added to the message because the loop would not otherwise tell which entry failed.
    for (const auto& s : strings) EXPECT_EQ(s.text, LoadTextOrDefault(library_, s.id, L"fallback")) << s.id;
    // A module without a string table at all.
    EXPECT_EQ(L"IDS_VERSION", LoadTextOrDefault(GetModuleHandleW(nullptr), 10, L"IDS_VERSION"));
}

}  // namespace
}  // namespace TCX
