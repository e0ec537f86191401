// The update check end to end: the main object's worker asks a server the test runs on
// 127.0.0.1, the message boxes are answered through their windows, the download page's
// opening is recorded by the web-page handler the test puts in place.
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <optional>

#include "emailcomponent/core/tests/tec_fixture.h"
#include "emailcomponent/update/tests/test_http_server.h"
#include "kit/com/bstr.h"
#include "kit/testing/dialog_watch.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using tec::update::testing::TestHttpServer;
using namespace tec::testing;

namespace {

// Given to Initialize as the product name, and expected both as the title of the boxes and in
// place of {{product}}.
constexpr wchar_t kTitle[] = L"Tolvo Toolbar for Outlook";

struct Box {
    std::wstring title;
    std::wstring text;
};

std::wstring window_text(HWND window) {
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

// Each test gets its own server, main object and registry key, with the service address pointed at
// that server. A test sets a reply, runs a check and then compares the boxes, the recorded
// requests, the fired events and the page opened.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        tec = CreateTec();
        ASSERT_TRUE(tec);
        host = UniqueHostName(L"UpdateTest");
        ASSERT_HR(S_OK, tec->Initialize(Bstr(kTitle).get(), Bstr(host).get(), Bstr(L"2.0.0.0").get()));
        set_service(server.base());
        ASSERT_HR(S_OK, events.Advise(tec.get()));
        browser_setup();
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, so the steps here have to cope
        // with a handler that was not replaced and an object that was not made.
        browser_restore();
        if (tec) tec->Disconnect();
        DeleteHostKey(host);
    }

    void set_service(const std::wstring& base) {
        kit::win::set_string(kit::win::open_key(HKEY_CURRENT_USER, HostKey(host), KEY_WRITE).get(), L"UpdateService",
                             base);
    }

    // The prefix's web-page handler pointed at the recorder for the test's life.
    void browser_setup() {
        const std::string binary_dir = TOLVO_BINARY_DIR;
        recorder = std::wstring(binary_dir.begin(), binary_dir.end()) + L"\\tests\\url_recorder.exe";
        for (wchar_t& c : recorder)
            if (c == L'/') c = L'\\';
        record = recorder.substr(0, recorder.rfind(L'\\') + 1) + L"url_recorder.txt";
        // A record left by an earlier run must not pass for this test's page.
        DeleteFileW(record.c_str());
        // The event has a name so that another process can signal it. It is manual-reset, so
        // page_opened() can look at it without using up the signal; opened_page() resets it.
        opened.reset(CreateEventW(nullptr, TRUE, FALSE, L"TolvoUrlRecorderDone"));
        browser_key = kit::win::create_key(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", KEY_READ | KEY_WRITE);
        ASSERT_TRUE(browser_key);
        // Read before it is overwritten. An empty optional means the key had no default value, and
        // browser_restore() then deletes the value instead of writing one.
        previous_browser = kit::win::get_string(browser_key.get(), L"");
        ASSERT_EQ(ERROR_SUCCESS, kit::win::set_string(browser_key.get(), L"", L"\"" + recorder + L"\" \"%1\""));
    }
    void browser_restore() {
        if (!browser_key) return;
        if (previous_browser)
            kit::win::set_string(browser_key.get(), L"", *previous_browser);
        else
            RegDeleteValueW(browser_key.get(), nullptr);
        DeleteFileW(record.c_str());
    }
    // The page the handler was asked to open, once it has run (at most 20 s).
    std::wstring opened_page() {
        // Failures come back as text, so the comparison in the test prints what went wrong.
        if (WaitForSingleObject(opened.get(), 20000) != WAIT_OBJECT_0) return L"(nothing opened)";
        ResetEvent(opened.get());
        kit::win::UniqueFile file(
            CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file) return L"(no record)";
        wchar_t buffer[1024] = {};
        DWORD read = 0;
        // One character of the buffer stays free as a terminator. The count is in bytes, hence the
        // division for the string's length.
        ReadFile(file.get(), buffer, sizeof(buffer) - sizeof(wchar_t), &read, nullptr);
        return std::wstring(buffer, read / sizeof(wchar_t));
    }
    bool page_opened() const { return WaitForSingleObject(opened.get(), 0) == WAIT_OBJECT_0; }

    bool busy() {
        VARIANT_BOOL flag = VARIANT_FALSE;
        tec->IsUpdateBusy(&flag);
        return flag == VARIANT_TRUE;
    }

    // A manual check whose message boxes are answered in turn with answers (IDOK for every
    // box beyond them); ends when the worker is done with its last box.
    std::vector<Box> check(const wchar_t* version, std::vector<int> answers = {}, size_t boxes_expected = 1) {
        std::vector<Box> boxes;
        kit::testing::DialogWatch watch([&](HWND box) {
            boxes.push_back({window_text(box), window_text(GetDlgItem(box, 0xFFFF))});
            // The box is already in the list, so its answer is at size - 1: with {IDNO} and two
            // boxes, the first gets IDNO and the second IDOK.
            const int answer = boxes.size() <= answers.size() ? answers[boxes.size() - 1] : IDOK;
            // Posted, not sent, so this callback returns before the box acts on its button and
            // closes.
            PostMessageW(box, WM_COMMAND, answer, 0);
        });
        VARIANT_BOOL started = VARIANT_FALSE;
        EXPECT_HR(S_OK, tec->CheckUpdate(Bstr(version).get(), &started));
        EXPECT_EQ(VARIANT_TRUE, started);
        // A box is counted as soon as it appears, while MakeUpdate is still inside it. Waiting for
        // the busy counter as well makes sure that events and the page have followed before the
        // test looks.
        EXPECT_TRUE(PumpUntil([&] { return boxes.size() >= boxes_expected && !busy(); }));
        return boxes;
    }

    // The expected text comes from the object's own translations, so the tests compare which
    // message was shown and do not depend on its wording.
    std::wstring text(const wchar_t* key) {
        Bstr t;
        tec->get_Translation(Bstr(key).get(), nullptr, t.put());
        std::wstring s = t.str();
        const std::wstring mark = L"{{product}}";
        // The search restarts from the beginning each time; it ends because the title does not
        // contain the mark.
        for (size_t at; (at = s.find(mark)) != std::wstring::npos;) s.replace(at, mark.size(), kTitle);
        return s;
    }

    // Pairs of (forced, started) from event 4, where -1 is true. They pile up over a test, so a
    // second check's events follow the first one's.
    std::vector<std::pair<short, short>> upgrade_events() const {
        std::vector<std::pair<short, short>> all;
        for (const auto& e : events.events())
            if (e.id == 4) all.emplace_back(*e.args[0].as_short(), *e.args[1].as_short());
        return all;
    }

    TestHttpServer server;
    ComPtr<ITEC> tec;
    std::wstring host;
    EventRecorder events;
    std::wstring recorder, record;
    kit::win::UniqueKernelHandle opened;
    kit::win::UniqueHKey browser_key;
    std::optional<std::wstring> previous_browser;
};

TEST_F(UpdateCheckTest, TheRequestAsTheServiceSeesIt) {
    server.SetReply({200, "2.0.0.0"});
    // The space, & and = have to arrive as %20, %26 and %3D; otherwise x=1 would reach the service
    // as a parameter of its own.
    check(L"2.0 beta&x=1");
    check(L"");  // the version given to Initialize
    const auto requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("GET /toolbar/outlook-office/update?platform=windows&version=2.0%20beta%26x%3D1 HTTP/1.1",
              requests[0].line);
    EXPECT_EQ("TEC Web Updater", requests[0].user_agent);
    EXPECT_EQ("GET /toolbar/outlook-office/update?platform=windows&version=2.0.0.0 HTTP/1.1", requests[1].line);
}

TEST_F(UpdateCheckTest, ANewerVersionIsOffered) {
    server.SetReply({200, "9.9.9.9"});
    auto boxes = check(L"", {IDNO});
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(kTitle, boxes[0].title);
    EXPECT_EQ(text(L"LNGNEWVERSIONAVAILABLE"), boxes[0].text);
    // Declining an optional upgrade leaves no trace: no event, no page.
    EXPECT_TRUE(upgrade_events().empty());
    EXPECT_FALSE(page_opened());

    boxes = check(L"", {IDYES});
    ASSERT_EQ(1u, boxes.size());
    // The recorder's line break is part of the record, so the expected address ends with one.
    EXPECT_EQ(server.base() + L"/toolbar/outlook-office/download\n", opened_page());
    EXPECT_EQ((std::vector<std::pair<short, short>>{{0, -1}}), upgrade_events());
    // Preset to the opposite of the expected value, so a call that leaves the flag alone fails the
    // test.
    VARIANT_BOOL upgrade = VARIANT_TRUE;
    tec->get_IsUpgradeMode(&upgrade);
    EXPECT_EQ(VARIANT_FALSE, upgrade);
}

TEST_F(UpdateCheckTest, AForcedUpgradeAcceptedOrDeclined) {
    server.SetReply({200, "F"});
    // A declined forced upgrade shows two boxes: the question, answered with IDNO, and the notice
    // that the toolbar will be disabled, closed with IDOK.
    auto boxes = check(L"", {IDNO}, 2);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(text(L"LNGFORCEDUPGRADE"), boxes[0].text);
    EXPECT_EQ(text(L"LNGFORCEDUPGRADEDIS"), boxes[1].text);
    EXPECT_EQ((std::vector<std::pair<short, short>>{{-1, 0}}), upgrade_events());
    VARIANT_BOOL upgrade = VARIANT_FALSE;
    tec->get_IsUpgradeMode(&upgrade);
    EXPECT_EQ(VARIANT_TRUE, upgrade);
    EXPECT_FALSE(page_opened());

    boxes = check(L"", {IDYES});
    // Accepting shows no second box, and the page opens instead.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(server.base() + L"/toolbar/outlook-office/download\n", opened_page());
    // The first pair is from the declined check above, the second from this one: forced and
    // started.
    EXPECT_EQ((std::vector<std::pair<short, short>>{{-1, 0}, {-1, -1}}), upgrade_events());
}

// Every reply that is no newer version and no forced upgrade, on a check the user asked for.
TEST_F(UpdateCheckTest, RepliesThatOfferNothing) {
    struct Case {
        const char* what;
        TestHttpServer::Reply reply;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"the same version", {200, "2.0.0.0"}, L"LNGNOUPGRADE"},
        {"an older version", {200, "1.5"}, L"LNGNOUPGRADE"},
        {"a small f is compared as a version", {200, "f"}, L"LNGNOUPGRADE"},
        {"a trailing line break", {200, "2.0.0.5\r\n"}, L"LNGNOUPGRADE"},
        {"403 Forbidden", {403, "Forbidden"}, L"LNGNOCONNECTION"},
        {"404", {404, "Fnot found"}, L"LNGNOCONNECTION"},
        {"500", {500, "F"}, L"LNGNOCONNECTION"},
        {"an empty body", {200, ""}, L"LNGNOCONNECTION"},
        {"a connection closed without an answer", {200, "", true}, L"LNGNOCONNECTION"},
    };
    // All cases run on one object, so each check also goes through the wait for the worker before
    // it.
    for (const auto& c : cases) {
        server.SetReply(c.reply);
        const auto boxes = check(L"");
        ASSERT_EQ(1u, boxes.size()) << c.what;
        EXPECT_EQ(text(c.message), boxes[0].text) << c.what;
    }
    EXPECT_TRUE(upgrade_events().empty());
    VARIANT_BOOL upgrade = VARIANT_TRUE;
    tec->get_IsUpgradeMode(&upgrade);
    EXPECT_EQ(VARIANT_FALSE, upgrade);
    EXPECT_FALSE(page_opened());
}

// An address that cannot be used still ends in a box on a manual check, so the user is not left
// without a reply.
TEST_F(UpdateCheckTest, NoServiceNoRequest) {
    for (const wchar_t* base : {L"", L"127.0.0.1", L"http://127.0.0.1:1/elsewhere?x"}) {
        set_service(base);
        const auto boxes = check(L"");
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(text(L"LNGNOCONNECTION"), boxes[0].text);
    }
    // The fixture's server is listening all the while, so an empty list shows that no check fell
    // back to it.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateCheckTest, AClosedPortIsNoAnswer) {
    {
        // The inner server lives just long enough to be given a port. Its destructor closes the
        // listener before the check, so the address is well formed but nobody answers there.
        TestHttpServer gone;
        set_service(gone.base());
    }
    const auto boxes = check(L"");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(text(L"LNGNOCONNECTION"), boxes[0].text);
}

// A check that hangs keeps the next one from starting (it waits for the old worker a
// while, then gives up) and still ends with its own answer.
TEST_F(UpdateCheckTest, ASlowServiceHoldsOneCheckAndRefusesTheNext) {
    TestHttpServer::Reply slow{200, "2.0.0.0"};
    // The server records the request and then keeps the answer back, which pins the worker inside
    // its read until Release().
    slow.hold = true;
    server.SetReply(slow);
    std::vector<Box> boxes;
    kit::testing::DialogWatch watch([&](HWND box) {
        boxes.push_back({window_text(box), window_text(GetDlgItem(box, 0xFFFF))});
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    VARIANT_BOOL started = VARIANT_FALSE;
    ASSERT_HR(S_OK, tec->CheckUpdate(Bstr(L"").get(), &started));
    // The event wakes the wait, while the condition reads the records, so the test goes on only
    // once the worker is really waiting for its answer.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }, kTimeoutMs, server.request_seen()));
    EXPECT_TRUE(busy());
    // This call blocks for the whole wait on the old worker and then gives up, yet reports S_OK
    // and started like any other.
    ASSERT_HR(S_OK, tec->CheckUpdate(Bstr(L"").get(), &started));
    EXPECT_EQ(VARIANT_TRUE, started);
    EXPECT_TRUE(boxes.empty());
    server.Release();
    EXPECT_TRUE(PumpUntil([&] { return !boxes.empty() && !busy(); }));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(text(L"LNGNOUPGRADE"), boxes[0].text);
    // One box and one request: the refused check never reached the service, not even after the
    // first one ended.
    EXPECT_EQ(1u, server.Requests().size());
}

TEST_F(UpdateCheckTest, AnAutomaticCheckSpeaksOnlyOfUpdates) {
    std::vector<Box> boxes;
    kit::testing::DialogWatch watch([&](HWND box) {
        boxes.push_back({window_text(box), window_text(GetDlgItem(box, 0xFFFF))});
        PostMessageW(box, WM_COMMAND, IDNO, 0);
    });
    // With VARIANT_TRUE the missing answer shows up only in the result, S_FALSE. Equal versions
    // give S_OK, also without a box.
    EXPECT_HR(S_FALSE, tec->MakeUpdate(Bstr(L"2.0.0.0").get(), Bstr(L"").get(), VARIANT_TRUE));
    EXPECT_HR(S_OK, tec->MakeUpdate(Bstr(L"2.0.0.0").get(), Bstr(L"2.0.0.0").get(), VARIANT_TRUE));
    EXPECT_TRUE(boxes.empty());
    // The box is modal and the watch answers it with IDNO, so it is already in the list when the
    // call returns.
    EXPECT_HR(S_OK, tec->MakeUpdate(Bstr(L"2.0.0.0").get(), Bstr(L"2.0.0.1").get(), VARIANT_TRUE));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(text(L"LNGNEWVERSIONAVAILABLE"), boxes[0].text);

    // Connect checks by itself, with the version given to Initialize.
    kit::win::UniqueHKey key = kit::win::open_key(HKEY_CURRENT_USER, HostKey(host), KEY_WRITE);
    kit::win::set_string(key.get(), L"ButtonsQuickLaunch", L"1_");
    kit::win::set_string(key.get(), L"ButtonsDropDown", L"1_");
    server.SetReply({200, "2.0.0.0"});
    ASSERT_HR(S_OK, tec->Connect());
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }, kTimeoutMs, server.request_seen()));
    EXPECT_TRUE(PumpUntil([&] { return !busy(); }));
    // Still the one box from the offer above: the check made by Connect found the same version and
    // stayed silent.
    EXPECT_EQ(1u, boxes.size());
    EXPECT_EQ("GET /toolbar/outlook-office/update?platform=windows&version=2.0.0.0 HTTP/1.1",
              server.Requests()[0].line);
}

// Does not use the fixture, because the object must not have been initialized: MakeUpdate then has
// no options to work with and returns E_UNEXPECTED.
TEST(UpdateCheckBeforeInitialize, NothingToCheckWith) {
    auto tec = CreateTec();
    VARIANT_BOOL flag = VARIANT_FALSE;
    EXPECT_HR(E_UNEXPECTED, tec->MakeUpdate(Bstr(L"1").get(), Bstr(L"2").get(), VARIANT_FALSE));
    EXPECT_HR(E_INVALIDARG, tec->CheckUpdate(Bstr(L"").get(), nullptr));
    EXPECT_HR(E_INVALIDARG, tec->IsUpdateBusy(nullptr));
    // The counter goes to -1 here, and the two sets below bring it to 0 and then 1. One set would
    // not be enough to read as busy.
    EXPECT_HR(S_OK, tec->UpdateBusy_Reset());
    EXPECT_HR(S_OK, tec->IsUpdateBusy(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    EXPECT_HR(S_OK, tec->UpdateBusy_Set());
    EXPECT_HR(S_OK, tec->UpdateBusy_Set());
    EXPECT_HR(S_OK, tec->IsUpdateBusy(&flag));
    EXPECT_EQ(VARIANT_TRUE, flag);
}

}  // namespace
