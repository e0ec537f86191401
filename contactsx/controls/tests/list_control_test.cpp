// The list control in the kit's container on a real window, against the simulated client
// in its own process: what the host sees (events by DISPID, in order), what the list view
// shows, and what the client received.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "contactsx/controls/tests/list_harness.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "sim/client/testing/client_process.h"

namespace TCX {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;
using testing::ListHost;
using testing::PumpUntil;

const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

constexpr DISPID kApiAttached = 1, kSelectionChanged = 3, kAppConnected = 4, kOnlineStatusChanged = 5,
                 kDoubleClick = 6, kReturnClick = 7, kEscClick = 8, kUserStatusChanged = 9, kCallStatusChanged = 10,
                 kCallPlaced = 11, kLoadingFinished = 13;

bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }

class ListControl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client.Start(L" /noannounce", 10000)) << "the client did not come up"; }

    // The lines the client received, without their request ids.
    std::vector<std::wstring> Received() const {
        std::vector<std::wstring> lines;
        for (const auto& record : client.ReadRecords(L"traffic.log")) {
            if (!StartsWith(record, L"IN ")) continue;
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
    void Sim(const std::wstring& command) {
        const auto answer = client.Sim(command);
        ASSERT_TRUE(answer && StartsWith(*answer, L"SIM OK")) << ::testing::PrintToString(command);
    }

    tolvo::testing::ClientProcess client{kExe, kFixture};
    ListHost host{L"list control test"};
};

TEST_F(ListControl, AttachesLoadsTheFriendsWithStatusIconsAndReportsInOrder) {
    auto* site = host.Place(L"List", {0, 0, 500, 360});
    ASSERT_TRUE(site);
    HWND list = ListHost::ListView(site);
    ASSERT_TRUE(list);
    EXPECT_EQ(0x50010009u, static_cast<unsigned>(GetWindowLongW(list, GWL_STYLE)) & 0x50010009u);

    ASSERT_TRUE(host.AttachAndLoad(site)) << ::testing::PrintToString(host.Ids());
    EXPECT_EQ((std::vector<DISPID>{kAppConnected, kApiAttached, kAppConnected, kOnlineStatusChanged, kLoadingFinished}),
              host.Ids());
    EXPECT_EQ(L"2", host.events[0].args);  // appConnectBroken
    EXPECT_EQ(L"0", host.events[1].args);  // apiAttachSuccess
    EXPECT_EQ(L"1", host.events[2].args);  // appConnectEstablished
    EXPECT_EQ(L"3", host.events[3].args);  // aonlstOnline

    // Seven columns: the icon, then the template's fields.
    EXPECT_EQ(7, Header_GetItemCount(ListView_GetHeader(list)));
    auto handles = ListHost::Column(list, 1);
    ASSERT_EQ(8u, handles.size());
    // Rising display state: offline ones first, then online, away, NA, DND, TOLVOOUT, TOLVOME.
    EXPECT_EQ(L"hana.sato", handles.back());
    EXPECT_EQ(L"+4989123456", handles[handles.size() - 2]);
    const int alice = ListHost::RowOfText(list, 1, L"alice.smith");
    const int frank = ListHost::RowOfText(list, 1, L"frank.miller");
    ASSERT_GE(alice, 0);
    ASSERT_GE(frank, 0);
    EXPECT_LT(frank, alice);
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = alice;
    ListView_GetItem(list, &item);
    EXPECT_EQ(2, item.iImage);  // icon 212, the third added
    item.iItem = frank;
    ListView_GetItem(list, &item);
    EXPECT_EQ(1, item.iImage);  // icon 210
    EXPECT_EQ(L"Alice Smith", ListHost::Column(list, 2)[static_cast<size_t>(alice)]);

    VARIANT_BOOL flag = VARIANT_FALSE;
    ComPtr<IUserCollection> friends;
    ASSERT_HR(S_OK, ListHost::List(site)->get_Friends(friends.put()));
    long count = 0;
    friends->get_Count(&count);
    EXPECT_EQ(8, count);
    EXPECT_HR(E_NOTIMPL, friends->RemoveAll());
    ::TAppOnlineStatus online{};
    ListHost::List(site)->get_AppOnlineStatus(&online);
    EXPECT_EQ(::aonlstOnline, online);
    ::TUserOnlineStatus own{};
    ListHost::List(site)->get_UserOnlineStatus(&own);
    EXPECT_EQ(::uonlstOnline, own);
    ASSERT_HR(S_OK, ListHost::List(site)->AddContact(&flag));
    EXPECT_EQ(VARIANT_TRUE, flag);
    ASSERT_TRUE(PumpUntil([&] { return ReceivedLine(L"OPEN ADDAFRIEND"); }));
}

}  // namespace
}  // namespace TCX
