// The conference window as the e-mail component opens it, answered through its rows'
// real controls; the call goes to the simulated client through the machine-wide client
// path, whose start is read back from the client's records as the platform splits it.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlgactions/icon_control.h"
#include "dlgactions/tests/actions_fixture.h"
#include "dlgactions/tests/contacts_fixture.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"

namespace dlgactions_testing {
namespace {

using kit::com::ComPtr;

// Serves both to find the window while it is open and to check that it is gone afterwards.
const wchar_t kTitle[] = L"Tolvo Conference Call";
const wchar_t kPhoneKey[] = L"Software\\Tolvo\\Phone";

// The recorded line is split by the platform's own argument rules, so a test sees what a started
// program would get as its arguments: a quoted path with blanks comes back as one element.
std::vector<std::wstring> argv_of(const std::wstring& line) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> out(args, args + count);
    // The pointers and the strings they point to sit in one block, so this single call frees both;
    // the vector holds its own copies by then.
    LocalFree(args);
    return out;
}

// The machine-wide client path pointed at a copy of the simulated client in a folder with
// blanks. The machine hive is redirected to a scratch key of this process while a window
// is open (the library reads the path then), so the prefix's own registration, which other
// tests read at the same time, stays untouched.
class ClientPath {
public:
    // The scratch key is deleted before it is made, because an earlier process with the same id
    // may have left one behind. The value is written below the scratch key under the same path the
    // library reads below HKEY_LOCAL_MACHINE, so a redirected hive gives the copy's path.
    ClientPath() {
        kit::win::delete_tree(HKEY_CURRENT_USER, scratch_.c_str());
        machine_ = kit::win::create_key(HKEY_CURRENT_USER, scratch_.c_str());
        // The leading L"" joins with the narrow macro text and makes the whole literal wide.
        folder_ = tolvo::testing::WindowsPath(L"" TOLVO_BINARY_DIR "/actions test client");
        CreateDirectoryW(folder_.c_str(), nullptr);
        exe_ = folder_ + L"\\tolvo.exe";
        // FALSE lets the copy replace a file from an earlier run, just as an existing folder is
        // accepted above.
        CopyFileW(tolvo::testing::WindowsPath(L"" TOLVO_BINARY_DIR "/bin/tolvo.exe").c_str(), exe_.c_str(), FALSE);
        kit::win::set_string(kit::win::create_key(machine_.get(), kPhoneKey).get(), L"TolvoPath", exe_);
    }
    // The handles are closed first, since a key with an open handle is only marked for deletion.
    // The user hive lies below the scratch key and goes with it.
    ~ClientPath() {
        machine_.reset();
        user_.reset();
        kit::win::delete_tree(HKEY_CURRENT_USER, scratch_.c_str());
    }
    const std::wstring& exe() const { return exe_; }
    // Has to run before the window is opened, as the path is read during the opening. The key
    // itself stays, only its value goes.
    void remove_machine_value() {
        auto key = kit::win::open_key(machine_.get(), kPhoneKey, KEY_SET_VALUE);
        if (key) RegDeleteValueW(key.get(), L"TolvoPath");
    }
    // The path for the user only (a scratch user hive, redirected with the machine's).
    void set_user_value() {
        user_ = kit::win::create_key(HKEY_CURRENT_USER, scratch_ + L"\\user");
        kit::win::set_string(kit::win::create_key(user_.get(), kPhoneKey).get(), L"TolvoPath", exe_);
    }
    // HKEY_LOCAL_MACHINE (and, with a user value, HKEY_CURRENT_USER) of this process are
    // the scratch keys while the scope lives.
    class Redirected {
    public:
        // Whether a user hive exists is noted here, so that the destructor undoes just the
        // overrides this object made. The override holds for the whole process, not only for this
        // thread, so the scope is kept as short as the opening.
        explicit Redirected(const ClientPath& path) : user_(path.user_.get() != nullptr) {
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, path.machine_.get());
            if (user_) RegOverridePredefKey(HKEY_CURRENT_USER, path.user_.get());
        }
        ~Redirected() {
            // A null key gives the predefined handle its real hive back.
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
            if (user_) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        }
        // A copy would restore the real hives when it goes, while the first object still counts on
        // the scratch ones.
        Redirected(const Redirected&) = delete;
        Redirected& operator=(const Redirected&) = delete;

    private:
        bool user_;
    };

private:
    // The process id keeps test processes that run side by side out of each other's keys. The
    // constructor's body already uses this value, which the default initialiser has set by then.
    std::wstring scratch_ = L"Software\\TolvoTests\\ActionsConference" + std::to_wstring(GetCurrentProcessId());
    kit::win::UniqueHKey machine_, user_;
    std::wstring folder_, exe_;
};

class ActionsConferenceCall : public ::testing::Test {
protected:
    // The client has to run before the component can attach to it. This start is also the first
    // line in the client's records, the one starts() leaves out. A failed assertion here keeps the
    // test body from running.
    void SetUp() override {
        ASSERT_TRUE(maker.ready());
        ASSERT_TRUE(client.Start(L" /nosplash /minimized", kTimeoutMs));
        ASSERT_TRUE(maker.attach_client());
    }

    // Opens the conference for the contacts, runs the steps inside the window, presses OK.
    void open(const std::vector<ComPtr<IABContact>>& contacts, std::vector<DialogDriver::Step> steps = {},
              const std::wstring& host = L"Outlook") {
        // Dialog and collection are made before the hives are redirected, so only the opening
        // itself runs against the scratch keys.
        ComPtr<IDlgActions> dialog = create_dialog(host);
        ASSERT_TRUE(dialog);
        ComPtr<IABContactsCollection> all = maker.collection(contacts);
        ASSERT_TRUE(all);
        // The caller's steps look for controls in the window, so a wait for the window goes in
        // front of them and the OK press behind them; with no steps given, the list is just these
        // two.
        steps.insert(steps.begin(), [] { return find_window(kTitle) != nullptr; });
        steps.push_back(press(kTitle, L"OK"));
        DialogDriver driver(std::move(steps));
        {
            // The inner block puts the real hives back as soon as the opening returns, before the
            // checks below.
            ClientPath::Redirected hives(path);
            ASSERT_HR(S_OK, dialog->OpenConference(all.get(), nullptr));
        }
        EXPECT_TRUE(driver.finished());
        EXPECT_TRUE(driver.boxes().empty());
        EXPECT_TRUE(gone(kTitle));
    }
    // The boxes an opening shows (no window expected).
    std::vector<std::pair<std::wstring, std::wstring>> boxes_of(const std::vector<ComPtr<IABContact>>& contacts) {
        // No steps are given and no hive is redirected: these openings are expected to end at a
        // message box. The returned pairs hold the box's text as their second part.
        ComPtr<IDlgActions> dialog = create_dialog();
        ComPtr<IABContactsCollection> all = maker.collection(contacts);
        DialogDriver driver({});
        EXPECT_HR(S_OK, dialog->OpenConference(all.get(), nullptr));
        EXPECT_TRUE(gone(kTitle));
        return driver.boxes();
    }
    // The argument lists of the product's client starts (the test's own start of the
    // running client left out), once `count` of them are recorded.
    std::vector<std::vector<std::wstring>> starts(DWORD timeout_ms = kTimeoutMs, size_t count = 1) {
        // The body runs before the time is checked, so a timeout of 0 still takes one look; tests
        // that expect no start use that. When the time runs out, whatever was found is returned,
        // and the caller checks the size.
        const ULONGLONG until = GetTickCount64() + timeout_ms;
        std::vector<std::vector<std::wstring>> out;
        // Between two looks the loop waits up to 50 ms, or less if a message arrives. The comma
        // expression drops the wait's own result, so only the count and the time end the loop.
        do {
            // The whole file is read again on each pass, so the list starts empty to keep earlier
            // lines from being counted twice.
            out.clear();
            const auto lines = client.ReadRecords(L"starts.log");
            // Index 0 is the start made in SetUp. Two recorded lines therefore give one entry, and
            // an empty file gives none.
            for (size_t i = 1; i < lines.size(); ++i) out.push_back(argv_of(lines[i]));
        } while (out.size() < count && GetTickCount64() < until &&
                 (MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), true));
        return out;
    }
    // Names and targets are numbered from 0 and differ from each other, so no two of them count as
    // the same contact: callable(2) gives Contact 0 with tolvo:user0 and Contact 1 with
    // tolvo:user1.
    std::vector<ComPtr<IABContact>> callable(int count) {
        std::vector<ComPtr<IABContact>> out;
        for (int i = 0; i < count; ++i)
            out.push_back(maker.contact(L"Contact " + std::to_wstring(i), L"tolvo:user" + std::to_wstring(i)));
        return out;
    }

    // Members go in reverse order: the client object first, then the scratch keys, and the
    // component last.
    ContactMaker maker;
    ClientPath path;
    tolvo::testing::ClientProcess client{L"" TOLVO_BINARY_DIR "/bin/tolvo.exe",
                                         L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini"};
};

TEST_F(ActionsConferenceCall, StartsTheClientWithOneExactUriArgument) {
    // One contact has a client name and the other only a number, so both kinds of target have to
    // end up in the same address.
    open({maker.contact(L"Alice", L"tolvo:alice"), maker.contact(L"Bob", L"", {{L"+123", L"+123", L"LNGMOBILE"}})});
    const auto started = starts();
    ASSERT_EQ(1u, started.size());
    // Comparing the whole list checks two things at once: the path with blanks arrives unsplit as
    // the first element, and nothing follows the address. The scheme stands once in front, with
    // the targets joined by a semicolon.
    EXPECT_EQ((std::vector<std::wstring>{path.exe(), L"/uri:tolvo:alice;+123?call&origin=OLTB"}), started[0]);
}

TEST_F(ActionsConferenceCall, TheHostGivesTheCallOriginTag) {
    // The last host differs from the usual "Outlook" only in its first letter and gets an empty
    // tag, so the host's name is compared with regard to case.
    const std::pair<const wchar_t*, const wchar_t*> hosts[] = {
        {L"Outlook Express", L"OETB"}, {L"Thunderbird", L"TBTB"}, {L"outlook", L""}};
    for (const auto& [host, tag] : hosts)
        open({maker.contact(L"Alice", L"tolvo:alice"), maker.contact(L"Bob", L"tolvo:bob.jones")}, {}, host);
    const auto started = starts(kTimeoutMs, 3);
    ASSERT_EQ(3u, started.size());
    // The openings ran one after the other, so the records stand in the order of the hosts, and
    // the address is the last argument of each.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::wstring(L"/uri:tolvo:alice;bob.jones?call&origin=") + hosts[i].second, started[i].back());
}

TEST_F(ActionsConferenceCall, AtMostNineRowsAreTickedAndCalled) {
    bool ninth_ticked = true, tenth_refused = false;
    // Finds a row's check box from its name label: three parents up is the body that holds both,
    // and the first button directly on it is the check box. A change in how the rows are nested
    // has to be followed here.
    const auto check_of = [](HWND window, const std::wstring& caption) -> HWND {
        HWND label = find_control(window, caption);
        HWND body = label ? GetParent(GetParent(GetParent(label))) : nullptr;
        return body ? FindWindowExW(body, nullptr, L"Button", nullptr) : nullptr;
    };
    // Eleven contacts numbered from 0 make Contact 8 the ninth row and Contact 9 the tenth, the
    // first one beyond the limit.
    open(callable(11), {[&] {
             HWND window = find_window(kTitle);
             HWND ninth = check_of(window, L"Contact 8");
             HWND tenth = check_of(window, L"Contact 9");
             // Returning false makes the driver try the step again, which covers rows that are not
             // there yet.
             if (!ninth || !tenth) return false;
             ninth_ticked = SendMessageW(ninth, BM_GETCHECK, 0, 0) == BST_CHECKED;
             // The click is sent and not posted, so it has been handled in full when the next line
             // reads the check state.
             SendMessageW(tenth, BM_CLICK, 0, 0);
             tenth_refused = SendMessageW(tenth, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
             return true;
         }});
    EXPECT_TRUE(ninth_ticked);
    EXPECT_TRUE(tenth_refused);
    const auto started = starts();
    ASSERT_EQ(1u, started.size());
    // user0 to user8 are nine targets; user9, though clicked, and user10 are missing.
    EXPECT_EQ(L"/uri:tolvo:user0;user1;user2;user3;user4;user5;user6;user7;user8?call&origin=OLTB", started[0].back());
}

TEST_F(ActionsConferenceCall, HostileTargetsNeverAddTargetsParametersOrSwitches) {
    // A plus sign and 10,000 digits, to see that length alone brings no additional argument.
    const std::wstring long_number = L"+" + std::wstring(10000, L'1');
    // The texts carry characters that mean something in the address or on a command line: the
    // separator between targets, the start of the query, a further parameter, a quote, a line
    // break and a fragment mark.
    const std::wstring hostile[] = {L"12;34", L"1?call", L"1&x=y", L"1\"2", L"1\r\n2", L"1#2"};
    std::vector<ComPtr<IABContact>> contacts = {maker.contact(L"Alice", L"tolvo:alice")};
    int n = 0;
    for (const auto& text : hostile)
        contacts.push_back(maker.contact(L"Hostile " + std::to_wstring(n++), L"", {{L"", text, L""}}));
    contacts.push_back(maker.contact(L"Long", L"", {{long_number, long_number, L""}}));
    // U+202E is the right-to-left override: it changes the order in which the following digits are
    // shown, not the order in which they are stored.
    contacts.push_back(maker.contact(L"Mirror", L"", {{L"", L"12\u202e34", L""}}));
    // A contact that could not be made is a null pointer; checking here tells that failure apart
    // from one of the window.
    for (const auto& c : contacts) ASSERT_TRUE(c);
    open(contacts);
    const auto started = starts();
    ASSERT_EQ(1u, started.size());
    // Exactly the program and one argument: a quote or a line break in a number has not split the
    // line.
    ASSERT_EQ(2u, started[0].size());
    const std::wstring& argument = started[0][1];
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    ASSERT_EQ(0u, argument.rfind(L"/uri:tolvo:", 0));
    const size_t query = argument.find(L'?');
    // The search found the first question mark. Had a target brought its own, the rest from there
    // on would be longer than this fixed query.
    EXPECT_EQ(L"?call&origin=OLTB", argument.substr(query));
    // Only whole, harmless targets: no parameter, no extra switch or target from a number.
    const std::wstring targets = argument.substr(11, query - 11);
    // The targets are what lies between the 11 characters of "/uri:tolvo:" and the query. A
    // hostile text may not appear there unchanged.
    for (const auto& text : hostile) EXPECT_EQ(std::wstring::npos, targets.find(text));
    // The semicolon is part of the match, so Alice comes first and the list goes on after her.
    EXPECT_EQ(0u, targets.rfind(L"alice;", 0));
    EXPECT_EQ(std::wstring::npos, targets.find_first_of(L"?&#\"\r\n"));
}

TEST_F(ActionsConferenceCall, AClientPathOnlyForTheUserStartsNothing) {
    // Both changes come before the opening, because that is when the path is read. The window
    // still opens and closes with OK and without a box; only the start is missing.
    path.remove_machine_value();
    path.set_user_value();
    open({maker.contact(L"Alice", L"tolvo:alice"), maker.contact(L"Bob", L"tolvo:bob.jones")});
    EXPECT_TRUE(starts(0).empty());
}

TEST_F(ActionsConferenceCall, APlusTargetShowsThePickersSecondPicture) {
    bool second_picture = false;
    open({maker.contact(L"Alice", L"tolvo:alice"), maker.contact(L"Bob", L"", {{L"+123", L"+123", L""}})},
         {[&] {
             HWND picker = find_control(find_window(kTitle), L"+123");
             // The picker is found by the number it shows. Until it is visible there are no pixels
             // of it to read, so the step is tried again.
             if (!picker || !IsWindowVisible(picker)) return false;
             // Forces a pending paint now; otherwise the pixels read below could be older than the
             // picker's present state.
             UpdateWindow(picker);
             RECT r{};
             GetClientRect(picker, &r);
             HDC dc = GetDC(picker);
             // Any one pixel in the second picture's colour is enough, so the test does not depend
             // on where the picture is drawn. The scan stops at the first match.
             for (int y = 0; y < r.bottom && !second_picture; ++y)
                 for (int x = 0; x < r.right && !second_picture; ++x)
                     second_picture = GetPixel(dc, x, y) == dlgactions::picker_colour(2);
             ReleaseDC(picker, dc);
             return true;
         }});
    EXPECT_TRUE(second_picture);
}

TEST_F(ActionsConferenceCall, TheGateCountsThePreparedContacts) {
    const std::wstring not_enough =
        L"The selected contacts do not contain enough phone numbers or Tolvo names to perform the selected action.";
    // 200 contacts are refused just as 201 are, so the limit itself is already too many; one
    // contact and none are too few. Reading with at(0) throws if no box was shown, which fails the
    // test without touching a missing element.
    EXPECT_EQ(L"Too many contacts selected", boxes_of(callable(201)).at(0).second);
    EXPECT_EQ(L"Too many contacts selected", boxes_of(callable(200)).at(0).second);
    EXPECT_EQ(not_enough, boxes_of(callable(1)).at(0).second);
    EXPECT_EQ(not_enough, boxes_of({}).at(0).second);
    // The same name in another case is one contact.
    EXPECT_EQ(not_enough, boxes_of({maker.contact(L"Alice", L"tolvo:alice"), maker.contact(L"ALICE", L"tolvo:bob.jones")})
                              .at(0)
                              .second);
    // One look without waiting, after the last opening: none of them led to a start.
    EXPECT_TRUE(starts(0).empty());
}

}  // namespace
}  // namespace dlgactions_testing
