// The list control's test fixtures: the simulated client in its own process and a list
// placed in the kit's container (ListControl), attached and loaded (LoadedList), with what
// the client received and the input a user gives, as real messages on the real windows.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TolvoContactsX.h"
#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "sim/client/testing/client_process.h"

namespace TCX::testing {

using kit::com::Bstr;
using kit::com::ComPtr;

// The empty wide literal in front makes the compiler join the macro's narrow string literal to it
// as wide text, so both macros must expand to quoted literals.
inline const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
inline const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

// The list's events.
namespace events {
// These numbers hold for the list only. The combo has its own, where 9 means loading finished,
// while here that is 13, the id AttachAndLoad waits for.
constexpr DISPID kApiAttached = 1, kCustomEvent = 2, kSelectionChanged = 3, kAppConnected = 4,
                 kOnlineStatusChanged = 5, kDoubleClick = 6, kReturnClick = 7, kEscClick = 8, kUserStatusChanged = 9,
                 kCallStatusChanged = 10, kCallPlaced = 11, kLoadingFinished = 13;
}  // namespace events
using namespace events;

// Searching backwards from position 0 can only match at the very start, so the rest of a long line
// is not scanned.
inline bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }

class ListControl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client.Start(L" /noannounce", 10000)) << "the client did not come up"; }

    // The lines the client received, without their request ids.
    std::vector<std::wstring> Received() const {
        std::vector<std::wstring> lines;
        for (const auto& record : client.ReadRecords(L"traffic.log")) {
            if (!StartsWith(record, L"IN ")) continue;
            // Cuts off "IN" and the field after it, then an id if there is one: "IN 12 #4 GET X"
            // becomes "#4 GET X" (the space found from index 3 is at 5) and then "GET X".
            std::wstring line = record.substr(record.find(L' ', 3) + 1);
            if (StartsWith(line, L"#")) line = line.substr(line.find_first_not_of(L' ', line.find(L' ')));
            lines.push_back(line);
        }
        return lines;
    }
    bool ReceivedLine(const std::wstring& line) const {
        const auto lines = Received();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // A failed assertion here ends only this helper; the test that called it runs on, with the
    // failure recorded.
    void Sim(const std::wstring& command) {
        const auto answer = client.Sim(command);
        ASSERT_TRUE(answer && StartsWith(*answer, L"SIM OK")) << ::testing::PrintToString(command);
    }

    // Members are destroyed in reverse order, so the host and its controls go while the client
    // object still exists. Keep the client first.
    tolvo::testing::ClientProcess client{kExe, kFixture};
    ListHost host{L"list control test"};
};

// A placed list, attached and loaded.
class LoadedList : public ListControl {
protected:
    void SetUp() override {
        ListControl::SetUp();
        site = host.Place(L"List", {0, 0, 500, 360});
        ASSERT_TRUE(site);
        list = ListHost::ListView(site);
        control = ListHost::List(site);
        ASSERT_TRUE(host.AttachAndLoad(site)) << ::testing::PrintToString(host.Ids());
        // Drops what attaching and loading fired, so a test's counts start from zero.
        host.events.clear();
    }
    int Row(const std::wstring& handle) const { return ListHost::RowOfText(list, 1, handle); }
    // The handles come in row order, not in the order they were selected, joined by commas as
    // SelectUsers is given them.
    std::wstring SelectedHandles() const {
        std::wstring text;
        for (const int row : ListHost::Selected(list)) text += (text.empty() ? L"" : L",") + ListHost::Column(list, 1)[row];
        return text;
    }
    int Image(const std::wstring& handle) const {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = Row(handle);
        ListView_GetItem(list, &item);
        return item.iImage;
    }
    bool SelectUsers(const std::wstring& text) {
        VARIANT_BOOL done = VARIANT_FALSE;
        EXPECT_HR(S_OK, control->SelectUsers(Bstr(text).get(), &done));
        return done == VARIANT_TRUE;
    }
    // A key pressed in the list, as the window's message loop gets it.
    void Key(WPARAM key, wchar_t character = 0) {
        SetFocus(list);
        PostMessageW(list, WM_KEYDOWN, key, 1);
        if (character) PostMessageW(list, WM_CHAR, character, 1);
        // The last value says repeat count 1 with bits 30 and 31 set: the key was down and is now
        // released.
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
        testing::PumpWaiting();
    }
    POINT RowPoint(int row) const {
        RECT rect{};
        ListView_GetItemRect(list, row, &rect, LVIR_BOUNDS);
        return POINT{rect.left + 40, (rect.top + rect.bottom) / 2};
    }
    // Both messages are posted before any is handled, so the release is already queued if the
    // press starts a message loop of its own.
    void Click(HWND window, POINT at, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
        PostMessageW(window, down, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(window, up, 0, MAKELPARAM(at.x, at.y));
        testing::PumpWaiting();
    }

    kit::controls::CControlSite* site = nullptr;
    HWND list = nullptr;
    ComPtr<_DTCList> control;
};

}  // namespace TCX::testing
