// The central error handler: the once-per-run report with its real message boxes, the
// report mail saved and shown in the simulated Outlook, and error mode.
#include <gtest/gtest.h>

#include <stdexcept>

#include "addin/core/host_entry.h"
#include "addin/core/product.h"
#include "addin/core/tests/addin_fixture.h"
#include "shared/registry/simple_reg.h"
#include "shared/runtime/fault.h"
#include "shared/runtime/guard.h"

namespace {

using namespace addin_testing;

const std::wstring kDashes(70, L'-');

// Runs each TEST_P below once per Outlook version; GetParam() is the version text, which the
// report mail must repeat.
class ErrorHandlerTest : public AddinRuntimeVersionTest {
protected:
    // The texts are loaded after the base set-up because the tests compare whole English messages;
    // without a translator the wrappers give marked keys instead.
    void SetUp() override {
        AddinRuntimeVersionTest::SetUp();
        modGenericLanguages::LNG_Load();
    }
    // A guarded procedure whose second step fails with "Object required" (424).
    long fail_once() {
        long line = 0;
        shared::guarded(L"modTest::subWork", [&] {
            modErroHandling::subSetLastStep(L"Reading the selected item");
            // The handler reports the line of the failing check, so this statement must stay
            // directly above it: any line put between them makes the expected number wrong.
            line = __LINE__ + 1;
            // The low word of the code is the number the report shows: 0x01A8 is 424, printed as
            // "#424".
            shared::check(static_cast<HRESULT>(0x800A01A8L), L"Object required");
        });
        return line;
    }
    // Counts the items of folder 16, the drafts, where a saved but unsent report mail lands.
    long drafts_count() { return default_folder(16).object(L"Items").number(L"Count"); }
};

TEST_P(ErrorHandlerTest, TheFirstErrorOfARunIsShownOnceAndLeavesErrorMode) {
    auto watch = answer_boxes(IDNO);
    const long line = fail_once();
    ASSERT_EQ(1u, boxes.size());
    const SeenBox& box = boxes[0];
    EXPECT_EQ(L"Tolvo Toolbar for Outlook v.1.0.0", box.title);
    EXPECT_TRUE(box.has_yes && box.has_no);
    // The text is compared whole, so a changed line break or space fails the test; only the line
    // number is worked out at run time.
    const std::wstring expected =
        L"There has been an error in this application.\r\n" + kDashes + L"\r\n\r\n"
        L"The following error occurred: :\r\nReading the selected item\r\n\r\n"
        L"The system error message was: :\r\nObject required\r\n#424\r\n\r\n"
        L"Tolvo Toolbar for Outlook (TB-OUTLOOK-ADDIN) v. 1.0.0.0\r\n"
        L"Sub routine : modTest::subWork \r\nError on line: " + std::to_wstring(line) +
        L"\r\n\r\nWould you like to send an error report by e-mail?";
    EXPECT_EQ(expected, box.text);
    EXPECT_EQ(0, locks);  // the busy lock is held only while the box is shown
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
    EXPECT_EQ(0, releases) << "the failed procedure's callers still use what the release frees";
    // The release is put off until the failed procedure has returned, so the count is still 0
    // above and the test has to wait for it here.
    EXPECT_TRUE(wait_for_releases(1));
    EXPECT_EQ(0, drafts_count()) << "No: no report mail";

    // A second error in the same run shows no new box, yet it still asks for a release, which
    // brings the count to 2.
    fail_once();
    EXPECT_EQ(1u, boxes.size()) << seen_boxes();
    EXPECT_TRUE(wait_for_releases(2));
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
}

TEST_P(ErrorHandlerTest, AnsweringYesSavesAndShowsTheReportMailWithoutSendingIt) {
    // Every test that sets the address sets this one, so parallel runs agree.
    shared::cSimpleReg options;
    options.RegPath = addin::kOptionsKey;
    options.WriteValue(addin::kErrorReportAddressValue, Variant(L"support@example.com"));
    ASSERT_TRUE(running->registered());
    auto watch = answer_boxes(IDYES);
    // Counted before the error, so that the later comparison shows that nothing was sent, whatever
    // the folder already held.
    const long sent_before = default_folder(5).object(L"Items").number(L"Count");
    const long line = fail_once();

    ASSERT_EQ(1u, boxes.size());
    // Asserted rather than expected, because the next line reads item 1 of the folder.
    ASSERT_EQ(1, drafts_count());
    LateObject mail = default_folder(16).object(L"Items").object(L"Item", {Variant(1L)});
    EXPECT_EQ(L"support@example.com", mail.text(L"To"));
    EXPECT_EQ(L"Error in TB-OUTLOOK-ADDIN 0  modTest::subWork  " + std::to_wstring(line), mail.text(L"Subject"));
    EXPECT_EQ(modErroHandling::fncGetErrorReport(), mail.text(L"Body"));
    // The line breaks on both sides make the whole line match, so a version that merely begins
    // with the expected text does not pass.
    EXPECT_NE(std::wstring::npos,
              mail.text(L"Body").find(L"\r\nOutlook Version: " + std::wstring(GetParam()) + L"\r\n"));
    EXPECT_FALSE(mail.flag(L"Sent"));
    EXPECT_EQ(sent_before, default_folder(5).object(L"Items").number(L"Count"));
    EXPECT_EQ(1, outlook().object(L"Inspectors").number(L"Count")) << "the mail is shown";
    EXPECT_TRUE(wait_for_releases(1)) << "once, after the handler has returned";
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
}

TEST_P(ErrorHandlerTest, AMailThatCannotBeMadeIsReportedToTheUser) {
    // Answering yes makes the handler create a mail; the injected failure stops it there, so the
    // second box, with only an OK button, takes the place of the draft.
    app->inject_fault(L"Application", L"CreateItem", E_FAIL);
    auto watch = answer_boxes(IDYES);
    fail_once();
    ASSERT_EQ(2u, boxes.size()) << seen_boxes();
    EXPECT_EQ(L"Failed to send error email using MS Outlook!", boxes[1].text);
    EXPECT_TRUE(boxes[1].has_ok && !boxes[1].has_no);
    EXPECT_EQ(0, drafts_count());
}

TEST_P(ErrorHandlerTest, WhileNotConnectedNothingIsShownOrChanged) {
    // Without a connection the handler leaves out all its effects: no box, no release and no error
    // mode, although the procedure did fail.
    connected = false;
    auto watch = answer_boxes(IDNO);
    fail_once();
    EXPECT_TRUE(boxes.empty()) << seen_boxes();
    EXPECT_EQ(0, releases);
    EXPECT_FALSE(modErroHandling::fncIsErrorMode());
}

INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(ErrorHandlerTest);

// Error mode has more than one source. The settings owner's value counts, a missing owner reads as
// error mode, and the flag set by subSetErrorFlag is enough even while the owner says false.
TEST_F(AddinRuntimeTest, ErrorModeFollowsTheSettingsOwner) {
    EXPECT_FALSE(modErroHandling::fncIsErrorMode());
    settings_error_mode = true;
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
    settings_error_mode.reset();  // no settings owner
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
    settings_error_mode = false;
    modErroHandling::subSetErrorFlag();
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
}

TEST_F(AddinRuntimeTest, AnErrorInTheHandlersCleanUpDoesNotRecurse) {
    // Starts from a copy of the hooks in place, so only release_all changes and the fixture's
    // other hooks go on working.
    addin::RuntimeHooks hooks = addin::runtime_hooks();
    hooks.release_all = [this] {
        ++releases;
        // The clean-up fails inside a guarded procedure of its own, so its error reaches the same
        // handler that asked for the clean-up. If that were treated like a first error, each
        // release could cause the next.
        shared::guarded(L"modMain::subReleaseAll", [] { shared::check(E_FAIL); });
    };
    addin::set_runtime_hooks(hooks);
    auto watch = answer_boxes(IDNO);
    shared::guarded(L"modTest::subWork", [] { shared::check(E_FAIL); });
    EXPECT_TRUE(wait_for_releases(1));
    EXPECT_EQ(1u, boxes.size()) << seen_boxes();
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
}

}  // namespace

namespace {

using namespace addin_testing;

TEST_F(AddinRuntimeTest, AnEntryPointGivesOutlookSuccessAndTheErrorToTheHandler) {
    modGenericLanguages::LNG_Load();
    auto watch = answer_boxes(IDNO);
    // The exception must not cross into the host: it is turned into S_OK, and its what() text and
    // the entry point's name reach the user through the handler's box.
    EXPECT_EQ(S_OK, addin::host_entry(L"TolvoForOutlook::OnStartupComplete",
                                      [] { throw std::runtime_error("start-up failed"); }));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"Sub routine : TolvoForOutlook::OnStartupComplete \r\n"));
    EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"start-up failed"));
    EXPECT_EQ(S_OK, addin::host_entry(L"TolvoForOutlook::OnBeginShutdown", [] {}));
}

}  // namespace
