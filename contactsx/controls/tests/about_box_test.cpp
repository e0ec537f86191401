// The list's about box, called by its DISPID as a host calls it: its title and texts read
// from the real dialog, closed with its OK button.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <string>

#include "TolvoContactsX.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/dialog_watch.h"
#include "kit/testing/hresult.h"

namespace TCX {
namespace {

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

TEST(ListAboutBox, ShowsTitleProductVersionAndNoticeAndClosesWithOk) {
    kit::com::ComPtr<IDispatch> list;
    ASSERT_HR(S_OK, CoCreateInstance(CLSID_TCList, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, list.put_void()));
    std::wstring title, product, version, notice;
    HWND owner = reinterpret_cast<HWND>(1);
    kit::testing::DialogWatch watch([&](HWND box) {
        title = TextOf(box);
        product = TextOf(GetDlgItem(box, 206));
        version = TextOf(GetDlgItem(box, 208));
        notice = TextOf(GetDlgItem(box, 207));
        owner = GetWindow(box, GW_OWNER);
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    DISPPARAMS none{};
    ASSERT_HR(S_OK, list->Invoke(DISPID_ABOUTBOX, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                                 nullptr, nullptr));
    EXPECT_EQ(1, watch.dialogs_seen());
    EXPECT_EQ(L"About TCList Control", title);
    EXPECT_EQ(L"Tolvo Contact ListBox Control", product);
    EXPECT_EQ(L"Version 1.0.55.4611", version);
    EXPECT_FALSE(notice.empty());
    EXPECT_EQ(nullptr, owner);
}

}  // namespace
}  // namespace TCX
