// The session over a link the test plays: what it sends, and what it makes of each line.
#include <windows.h>

#include <gtest/gtest.h>

#include "contactsx/link/tests/recording_host.h"
#include "kit/testing/dialog_watch.h"

namespace TCX {
namespace {

using testing::RecordingHost;

// A way to the client that records the lines sent to it.
class FakeApi : public ITolvoAPI {
public:
    // Keeps the bare pointer, null included. StartsNotAttached reads it to see that the session
    // hooked itself in, and the lifetime test expects null once the session is gone.
    void SetProcessor(ITolvoMessageProcessor* processor) override { this->processor = processor; }
    // Records the line before answering, so a line refused through `accept` still shows up in
    // `sent`.
    bool Send(const std::wstring& line) override {
        sent.push_back(line);
        return accept;
    }
    // The link claims to be attached throughout, so when a test sees a command refused while
    // `accept` is true, the refusal comes from the session's own state.
    bool IsAttached() override { return true; }
    void Discover() override { ++discovers; }

    ITolvoMessageProcessor* processor = nullptr;
    std::vector<std::wstring> sent;
    bool accept = true;
    int discovers = 0;
};

// The buffer holds 511 characters and the terminator; longer text is cut. It starts zeroed, so a
// failed read gives an empty string.
std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Enumeration callback; `param` must point to a live std::wstring, which receives the text.
// Statics without text, such as one that only carries an icon, are passed over, and FALSE ends the
// walk at the first match so that a later static can't overwrite it.
BOOL CALLBACK FindStaticText(HWND child, LPARAM param) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (_wcsicmp(cls, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
        *reinterpret_cast<std::wstring*>(param) = WindowText(child);
        return FALSE;
    }
    return TRUE;
}

// The static text of a message box.
std::wstring MessageBoxText(HWND box) {
    std::wstring found;
    EnumChildWindows(box, &FindStaticText, reinterpret_cast<LPARAM>(&found));
    return found;
}

class SessionTest : public ::testing::Test {
protected:
    // Hooks the session to the fake link before each test body. Nothing is attached yet, so a test
    // picks its own starting point with Attach, Establish or a bare OnAttachStatus.
    void SetUp() override { host.session.UseApi(&api); }

    // Attach status 0 and the version reply: the session then asks for the language.
    void Attach(const std::wstring& version = L"5.1.0.100") {
        // The order matters: status 0 makes the session ask for the version, and the version line
        // is the answer to that question.
        host.session.OnAttachStatus(0);
        host.session.OnMessage(L"TOLVOVERSION " + version);
    }
    // The language reply completes the handshake and runs HandleConnected in the host, whose
    // follow-ups are sent at once. A test therefore starts with one contact request still pending
    // under "#LOADING", while the host's loading_count is 0.
    void Establish() {
        Attach();
        host.session.OnMessage(L"UI_LANGUAGE en");
    }
    // The calls made since the mark.
    std::vector<std::wstring> CallsSince(size_t mark) const {
        // A mark is an index, not an iterator, because the vector may reallocate as further calls
        // are recorded. It must be a size taken earlier from the same vector, and `calls` must not
        // have been shortened since.
        return std::vector<std::wstring>(host.calls.begin() + static_cast<std::ptrdiff_t>(mark), host.calls.end());
    }
    std::vector<std::wstring> SentSince(size_t mark) const {
        return std::vector<std::wstring>(api.sent.begin() + static_cast<std::ptrdiff_t>(mark), api.sent.end());
    }

    // Declared before `host` so that it is destroyed after it: the session clears its processor in
    // the link when it goes, and the link must still exist then.
    FakeApi api;
    RecordingHost host;
};

TEST_F(SessionTest, StartsNotAttached) {
    EXPECT_EQ(3, host.session.AttachStatus());
    EXPECT_EQ(apiAttachAvailable, host.session.ApiAttachment());
    EXPECT_EQ(aonlstShutDown, host.session.AppOnlineStatus());
    EXPECT_EQ(appConnectBroken, host.session.AppConnection());
    EXPECT_FALSE(host.session.IsApiAttached());
    EXPECT_FALSE(host.session.SendCommand(L"GET", L"CONNSTATUS"));
    EXPECT_TRUE(api.sent.empty());
    // Compares plain addresses without any pointer adjustment, so it holds only while the message
    // processor interface sits at the very start of the session object.
    EXPECT_EQ(&host.session, static_cast<void*>(api.processor));
}

TEST_F(SessionTest, HandshakeRunsInOrder) {
    host.session.OnAttachStatus(0);
    // Users are emptied first, then the disconnect is reported, and the new status is fired last,
    // so a listener to that event finds the old contacts already gone.
    EXPECT_EQ((std::vector<std::wstring>{L"HandleUsers 0", L"HandleDisconnected", L"FireApiAttached 0"}), host.calls);
    EXPECT_EQ((std::vector<std::wstring>{L"GET TOLVOVERSION"}), api.sent);

    host.session.OnMessage(L"TOLVOVERSION 4.1.0.0");
    EXPECT_EQ(L"4.1.0.0", host.session.ClientVersion());
    EXPECT_EQ(L"GET UI_LANGUAGE", api.sent.back());

    const size_t mark = host.calls.size();
    host.session.OnMessage(L"UI_LANGUAGE de");
    EXPECT_EQ((std::vector<std::wstring>{L"HandleClientLanguage de", L"HandleConnected"}), CallsSince(mark));
    EXPECT_TRUE(host.session.Established());
    EXPECT_EQ(appConnectEstablished, host.session.AppConnection());
    // The first two lines are the session's own. The other six come from the host's
    // HandleConnected, and only the contact request carries the prefix, because RequestContacts
    // pushes it just around that one command.
    EXPECT_EQ((std::vector<std::wstring>{L"GET TOLVOVERSION", L"GET UI_LANGUAGE", L"GET CONNSTATUS",
                                         L"GET CURRENTUSERHANDLE", L"GET USERSTATUS", L"GET PROFILE PSTN_BALANCE",
                                         L"GET PROFILE PSTN_BALANCE_CURRENCY", L"#LOADING GET AUTH_CONTACTS_PROFILES"}),
              api.sent);
    EXPECT_EQ(1, host.session.PendingCount(L"#LOADING"));

    host.session.OnMessage(L"CONNSTATUS ONLINE");
    EXPECT_TRUE(host.session.IsClientOnline());

    // A later language runs the follow-ups and the loading request again.
    const size_t sent_mark = api.sent.size();
    host.session.OnMessage(L"UI_LANGUAGE fr");
    // Six lines: the connection status, the user handle and user status, the two balance requests
    // and the contact list. The version and language are not asked for again.
    EXPECT_EQ(6u, SentSince(sent_mark).size());
    EXPECT_EQ(L"#LOADING GET AUTH_CONTACTS_PROFILES", api.sent.back());
}

TEST_F(SessionTest, RefusedVersionsShowTheBoxOnce) {
    for (const wchar_t* version : {L"4.0.9.9", L"4.1.0", L"a.b.c.d"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(version)));
        RecordingHost refused;
        FakeApi link;
        refused.session.UseApi(&link);
        std::vector<std::pair<std::wstring, std::wstring>> boxes;
        // The box is modal, so the OnMessage call that opens it does not return until it is
        // answered. The watch has to exist before that call, and its callback posts IDOK so that
        // the box closes from its own message loop.
        kit::testing::DialogWatch watch([&](HWND box) {
            boxes.emplace_back(WindowText(box), MessageBoxText(box));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        refused.session.OnAttachStatus(0);
        // Moves the online status away from its initial value first. An unchanged status fires
        // nothing (see the repeated CONNSTATUS ONLINE in Notifications), so this gives the refusal
        // a change to report.
        refused.session.OnMessage(L"CONNSTATUS ONLINE");
        const size_t mark = refused.calls.size();
        refused.session.OnMessage(std::wstring(L"TOLVOVERSION ") + version);
        // An ASSERT, since the next checks index boxes[0], which must not happen on an empty
        // vector.
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(L"Error", boxes[0].first);
        EXPECT_EQ(std::wstring(L"<This control does not support Tolvo Client v. ") + version +
                      L". Please update your Tolvo Client>",
                  boxes[0].second);
        EXPECT_EQ((std::vector<std::wstring>{L"FireAppOnlineStatusChanged 5", L"HandleDisconnected"}),
                  std::vector<std::wstring>(refused.calls.begin() + static_cast<std::ptrdiff_t>(mark), refused.calls.end()));
        EXPECT_EQ(0, refused.session.AttachStatus()) << "still attached, not established";
        EXPECT_FALSE(refused.session.Established());
        EXPECT_EQ(L"", refused.session.ClientVersion());
        EXPECT_EQ(L"GET TOLVOVERSION", link.sent.back()) << "no language asked for";
    }
}

TEST_F(SessionTest, LoadingFinishesWhenEveryReplyUnderItHasCome) {
    Establish();
    // Establish leaves this at 0, and HandleLoadingFinished counts a finished load only when it is
    // above 0. The reply below takes it from 1 to 0 and loading_finished from 0 to 1.
    host.loading_count = 1;
    host.session.OnMessage(L"#LOADING AUTH_CONTACTS_PROFILES alice;Alice,bob");
    EXPECT_EQ(L"HandleUsers 2", host.calls[host.calls.size() - 2]);
    EXPECT_EQ(L"HandleLoadingFinished", host.calls.back());
    EXPECT_EQ(1, host.loading_finished);
    EXPECT_EQ(2u, host.users.size());

    // A reply whose handling asks again under "#LOADING" finishes with the second reply.
    host.session.OnMessage(L"USER alice FULLNAME");
    EXPECT_EQ(L"#LOADING GET AUTH_CONTACTS_PROFILES", api.sent.back());
    // Runs inside the handling of the next reply. HandleUsers assigns the list before it records,
    // so alice is already known and the nested line does send another request: pending goes from 1
    // to 2, and back to 1 when the outer reply is done.
    host.on_call = [&](const std::wstring& call) {
        if (call == L"HandleUsers 1") {
            // Cleared before the nested line, or the second reply's "HandleUsers 1" would ask yet
            // again. Record runs a copy of the hook, so emptying the member does not destroy the
            // lambda while it runs.
            host.on_call = nullptr;
            host.session.OnMessage(L"USER alice DISPLAYNAME");  // asks once more, under #LOADING
        }
    };
    const size_t mark = host.calls.size();
    host.session.OnMessage(L"#LOADING AUTH_CONTACTS_PROFILES alice;Alice Smith");
    EXPECT_TRUE(host.CallsStartingWith(L"HandleLoadingFinished").size() == 1) << "nothing new finished yet";
    EXPECT_EQ(1, host.session.PendingCount(L"#LOADING"));
    host.session.OnMessage(L"#LOADING AUTH_CONTACTS_PROFILES alice;Alice Smith");
    EXPECT_EQ(L"HandleLoadingFinished", host.calls.back());
    EXPECT_EQ(2u, host.CallsStartingWith(L"HandleLoadingFinished").size());
    EXPECT_LT(mark, host.calls.size());

    // An empty contact list is no contacts, not one user without handle.
    host.session.OnMessage(L"#LOADING AUTH_CONTACTS_PROFILES ");
    EXPECT_EQ(0u, host.users.size());
    EXPECT_EQ(L"HandleUsers 0", host.calls[host.calls.size() - 2]);
}

// A line and the host calls it makes on an established link.
struct NotificationCase {
    const wchar_t* line;
    // Compared exactly, as is `sent`: an empty list says that the line must cause nothing, not
    // that the result is ignored.
    std::vector<std::wstring> calls;
    std::vector<std::wstring> sent;
};

// The rows share one session and run in order, so some depend on earlier ones: the second
// CONNSTATUS ONLINE is silent because the row before it already set that status. Where a row has a
// near twin, the pair marks a limit: a chat topic of one word is reported, one of two words is
// not.
TEST_F(SessionTest, Notifications) {
    const NotificationCase cases[] = {
        {L"USER alice ONLINESTATUS AWAY", {L"HandleUserProperty alice ONLINESTATUS AWAY"}, {}},
        {L"USER alice ONLINESTATUS TOLVOME", {}, {}},
        {L"USER alice BUDDYSTATUS 12", {}, {}},
        {L"USER alice CITY New York", {L"HandleUserProperty alice CITY New York"}, {}},
        {L"USER alice FULLNAME Alice Smith",
         {L"HandleUserChanged alice FULLNAME Alice Smith"},
         {L"#LOADING GET AUTH_CONTACTS_PROFILES"}},
        {L"USER stranger FULLNAME", {L"HandleUserChanged stranger FULLNAME"}, {}},
        {L"USER alice", {}, {}},
        {L"CALL 7 STATUS RINGING", {L"HandleCallStatus 7 STATUS RINGING"}, {}},
        {L"CALL 7 PARTNER bob", {}, {}},
        {L"CALL 7 STATUS", {}, {}},
        {L"CHAT c1 TOPIC hello", {L"HandleChatProperty c1 TOPIC hello"}, {}},
        {L"CHAT c1 NAME c1", {}, {}},
        {L"CHAT c1 TOPIC hello there", {}, {}},
        {L"OPEN CHAT c1", {}, {}},
        {L"PROFILE PSTN_BALANCE 12.50", {L"HandleProfileProperty PSTN_BALANCE 12.50"}, {}},
        {L"PROFILE PSTN_BALANCE 12 50", {}, {}},
        {L"PROFILE OTHER 1", {}, {}},
        {L"CONNSTATUS PAUSING", {L"FireAppOnlineStatusChanged 4"}, {}},
        {L"CONNSTATUS ONLINE", {L"FireAppOnlineStatusChanged 3"}, {}},
        {L"CONNSTATUS ONLINE", {}, {}},
        {L"CONNSTATUS whatever", {L"FireAppOnlineStatusChanged 0"}, {}},
        {L"PONG", {}, {}},
        {L"#12345", {}, {}},
        {L" #1 PONG", {}, {}},
        {L"SOMETHING ELSE", {}, {}},
    };
    Establish();
    // Answers the request left by Establish and puts alice in the host's list. Without it her
    // FULLNAME row would send nothing, just like the row for the unknown stranger.
    host.session.OnMessage(L"#LOADING AUTH_CONTACTS_PROFILES alice;Alice");
    for (const auto& c : cases) {
        const size_t mark = host.calls.size(), sent_mark = api.sent.size();
        host.session.OnMessage(c.line);
        EXPECT_EQ(c.calls, CallsSince(mark)) << ::testing::PrintToString(std::wstring(c.line));
        EXPECT_EQ(c.sent, SentSince(sent_mark)) << ::testing::PrintToString(std::wstring(c.line));
    }
    host.session.OnMessage(L"CURRENTUSERHANDLE tolvo.user");
    host.session.OnMessage(L"USERSTATUS DND");
    EXPECT_EQ(L"tolvo.user", host.session.CurrentUserHandle());
    EXPECT_EQ(L"DND", host.session.UserStatus());
}

TEST_F(SessionTest, LoggedOutResetsAndStopsSending) {
    Establish();
    host.session.OnMessage(L"CONNSTATUS ONLINE");
    const size_t mark = host.calls.size();
    host.session.OnMessage(L"CONNSTATUS LOGGEDOUT");
    EXPECT_EQ((std::vector<std::wstring>{L"HandleUsers 0", L"FireAppOnlineStatusChanged 5", L"HandleDisconnected",
                                         L"FireApiAttached 3"}),
              CallsSince(mark));
    // The fake link would still accept the line; it is the session that refuses after the logout.
    EXPECT_FALSE(host.session.SendCommand(L"GET", L"CONNSTATUS"));
    // Taken after the logout's own events, so that any call made by the five lines below shows as
    // growth. CONNSTATUS ONLINE is among them: it does not bring a logged-out session back.
    const size_t gated = host.calls.size();
    for (const wchar_t* line : {L"USER alice ONLINESTATUS AWAY", L"AUTH_CONTACTS_PROFILES a", L"CHAT c1 TOPIC x",
                                L"CONNSTATUS ONLINE", L"CURRENTUSERHANDLE someone"})
        host.session.OnMessage(line);
    EXPECT_EQ(gated, host.calls.size()) << "notifications that need the link are ignored";
    EXPECT_EQ(L"", host.session.ClientVersion());
}

// Status 1 reports the wait for authorization but sends no version request; only the later status
// 0 starts the handshake. The test then covers a detach made from this side and a status number
// the session does not know, which maps to apiAttachUnknown.
TEST_F(SessionTest, PendingAuthorizationAndDetach) {
    host.session.OnAttachStatus(1);
    EXPECT_EQ(apiAttachPendingAuthorization, host.session.ApiAttachment());
    EXPECT_EQ(L"FireApiAttached 1", host.calls.back());
    EXPECT_TRUE(api.sent.empty());

    Establish();
    host.session.Detach();
    EXPECT_EQ(apiAttachAvailable, host.session.ApiAttachment());
    EXPECT_EQ(0x8001, host.session.AttachStatus());
    const size_t sent = api.sent.size();
    EXPECT_FALSE(host.session.SendCommand(L"OPEN", L"SEARCH"));
    EXPECT_EQ(sent, api.sent.size());

    host.session.OnAttachStatus(77);
    EXPECT_EQ(apiAttachUnknown, host.session.ApiAttachment());
}

TEST_F(SessionTest, CommandLines) {
    Establish();
    api.sent.clear();
    // Empty words are dropped before joining. Here nothing remains, so nothing is sent; in the
    // next call the gap closes, giving "OPEN USERINFO bob" with single spaces.
    EXPECT_FALSE(host.session.SendCommandLine({L"", L""})) << "no word left";
    EXPECT_TRUE(host.session.SendCommandLine({L"OPEN", L"", L"USERINFO", L"bob"}));
    EXPECT_TRUE(host.session.SendSetCallStatus(L"3", L"INPROGRESS"));
    EXPECT_TRUE(host.session.SendFile({L"a", L"b"}));
    EXPECT_TRUE(host.session.CallUsers({L"a", L"b"}));
    EXPECT_FALSE(host.session.CallUsers({}));
    // Four lines for six calls: the empty command and the call to no users were refused without
    // reaching the link.
    EXPECT_EQ((std::vector<std::wstring>{L"OPEN USERINFO bob", L"SET CALL 3 STATUS INPROGRESS",
                                         L"OPEN FILETRANSFER a, b", L"CALL a, b"}),
              api.sent);

    // A failed send counts nothing.
    api.accept = false;
    // This is 1, the request still open from Establish. Had the refused send below been counted,
    // the total would be 2, and loading would wait for a reply that can't come.
    const int pending = host.session.PendingCount(L"#LOADING");
    host.session.Push(L"#LOADING");
    EXPECT_FALSE(host.session.SendCommand(L"GET", L"AUTH_CONTACTS_PROFILES"));
    host.session.Pop(L"#LOADING");
    EXPECT_EQ(pending, host.session.PendingCount(L"#LOADING"));
}

TEST_F(SessionTest, ChatTriggers) {
    Establish();
    host.session.OnMessage(L"CONNSTATUS ONLINE");
    api.sent.clear();
    ASSERT_TRUE(host.session.CreateChat(L"hello there", {L"alice", L"bob"}, true));
    EXPECT_EQ(L"CHAT CREATE alice, bob", api.sent.back());
    const size_t mark = host.calls.size();
    // The chat's id is first learned from this line, so it releases what CreateChat left waiting:
    // the window is opened, then the message is sent. Each of the two triggers reports the line to
    // the host, hence the same record twice.
    host.session.OnMessage(L"CHAT c1001 NAME c1001");
    EXPECT_EQ((std::vector<std::wstring>{L"CHAT CREATE alice, bob", L"OPEN CHAT c1001", L"CHATMESSAGE c1001 hello there"}),
              api.sent);
    EXPECT_EQ((std::vector<std::wstring>{L"HandleChatReported c1001 NAME c1001", L"HandleChatReported c1001 NAME c1001"}),
              CallsSince(mark));
    host.session.OnMessage(L"OPEN CHAT c1001");
    EXPECT_EQ(L"HandleChatOpened c1001", host.calls.back());
    const size_t after = host.calls.size();
    host.session.OnMessage(L"OPEN CHAT c1001");
    // Neither line finds a trigger left, and a STATUS line makes no host call of its own, so the
    // count must stay where it was.
    host.session.OnMessage(L"CHAT c1001 STATUS OPEN");
    EXPECT_EQ(after, host.calls.size()) << "triggers are one-shot";

    // No message: no CHATMESSAGE; chat-opened flag clear: no HandleChatOpened.
    api.sent.clear();
    ASSERT_TRUE(host.session.CreateChat(L"", {L"alice"}, false));
    host.session.OnMessage(L"CHAT c1002 STATUS OPEN");
    EXPECT_EQ((std::vector<std::wstring>{L"CHAT CREATE alice", L"OPEN CHAT c1002"}), api.sent);
    const size_t opened = host.calls.size();
    host.session.OnMessage(L"OPEN CHAT c1002");
    EXPECT_EQ(opened, host.calls.size());
    EXPECT_FALSE(host.session.CreateChat(L"x", {}, true));
}

// Each listed call records as its last step in RecordingHost, so no host code touches a member
// after the delete. HandleConnected and HandleUserChanged go on using the host after recording and
// can't be added to the list as they stand.
TEST(SessionLifetime, AHostDestroyedInsideItsOwnEventStopsTheSession) {
    for (const wchar_t* destroying_call : {L"HandleUsers 1", L"HandleClientLanguage en", L"HandleDisconnected",
                                           L"FireApiAttached 0", L"HandleLoadingFinished"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(destroying_call)));
        FakeApi api;
        auto* host = new RecordingHost;
        host->session.UseApi(&api);
        bool destroyed = false;
        // The lambda deletes the object that owns it and then still writes `destroyed`. That works
        // because Record calls a copy of the hook, which outlives the host.
        host->on_call = [&, host](const std::wstring& call) {
            if (call == destroying_call) {
                delete host;
                destroyed = true;
            }
        };
        host->session.OnAttachStatus(0);
        // Once the hook has fired, `host` dangles, so every later step is guarded.
        // HandleDisconnected and "FireApiAttached 0" already fire in the attach call above.
        if (!destroyed) host->session.OnMessage(L"TOLVOVERSION 5.1.0.100");
        if (!destroyed) host->session.OnMessage(L"UI_LANGUAGE en");
        if (!destroyed) {
            host->loading_count = 1;
            host->session.OnMessage(L"#LOADING AUTH_CONTACTS_PROFILES alice");
        }
        if (!destroyed) host->session.OnMessage(L"#LOADING AUTH_CONTACTS_PROFILES alice");
        ASSERT_TRUE(destroyed);
        EXPECT_EQ(nullptr, api.processor) << "the gone session let go of its link";
    }
}

}  // namespace
}  // namespace TCX
