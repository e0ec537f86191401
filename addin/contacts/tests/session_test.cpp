// The extended-MAPI session: opening per Outlook version, the lock count, the failure
// told once, and the user's own addresses.
#include "addin/contacts/tests/contacts_fixture.h"
#include "addin/core/tests/box_answerer.h"

namespace {

using namespace contacts_testing;

// Repeats its test for each Outlook version of the list, as each version may open the session
// differently.
class SessionVersionTest : public ContactsVersionTest {};

TEST_P(SessionVersionTest, TheFirstLockOpensTheSessionOnOutlooksStore) {
    // The test takes no lock itself; the one counted here was taken when the add-in started.
    EXPECT_EQ(modRedemption::RDL_LockCount(), 1);
    const modRedemption::Session session = modRedemption::RDL_GetSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session.ProfileName(), L"Profile_" + test_name());
    const auto contacts = session.GetDefaultFolder(10);
    ASSERT_TRUE(contacts);
    // Equal entry IDs show that folder 10 of the session is the Contacts folder of Outlook's own
    // store, not one from a separate store.
    EXPECT_EQ(contacts.EntryID(), app->store().default_folder(sim::outlook::FolderRole::Contacts)->entry_id);
    // State 2 is what a failed open leaves behind. Only that pair is ruled out here; the other
    // error states are not this test's concern.
    EXPECT_FALSE(error_mode && error_state == 2);
}
INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(SessionVersionTest);

TEST_F(SessionTest, NestedLocksOpenOnceAndTheLastReleaseCloses) {
    ASSERT_TRUE(modRedemption::RDL_Open());
    const modRedemption::Session first = modRedemption::RDL_GetSession();
    ASSERT_TRUE(modRedemption::RDL_Open());
    // The same dispatch pointer proves that the second lock reused the open session and only
    // raised the count.
    EXPECT_EQ(modRedemption::RDL_GetSession().dispatch(), first.dispatch());
    EXPECT_EQ(modRedemption::RDL_LockCount(), 2);
    modRedemption::RDL_Close();
    // Two locks need two releases: after the first the count is 1 and the session must still be
    // there.
    EXPECT_TRUE(modRedemption::RDL_GetSession());
    modRedemption::RDL_Close();
    EXPECT_FALSE(modRedemption::current_session());
    EXPECT_EQ(modRedemption::RDL_LockCount(), 0);
}

TEST_F(SessionTest, AReleaseWithoutALockNeverDrivesTheCountBelowZero) {
    // A count of -1 would be brought to 0 by the next open, and a held lock would then look like
    // none.
    modRedemption::RDL_Close();
    EXPECT_EQ(modRedemption::RDL_LockCount(), 0);
    ASSERT_TRUE(modRedemption::RDL_Open());
    EXPECT_TRUE(modRedemption::RDL_GetSession()) << "the next lock must open a session, not answer True without one";
    modRedemption::RDL_Close();
}

TEST_F(SessionTest, UninitClosesWhateverTheCount) {
    // Three locks are left open on purpose; a single RDL_Uninit has to bring the count from 3 to
    // 0.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(modRedemption::RDL_Open());
    modRedemption::RDL_Uninit();
    EXPECT_EQ(modRedemption::RDL_LockCount(), 0);
    EXPECT_FALSE(modRedemption::current_session());

    ASSERT_TRUE(modRedemption::RDL_Open());
    modRedemption::RDL_Uninit();  // the start-up lock already released by the close-down
    EXPECT_TRUE(modRedemption::current_session());
    EXPECT_EQ(modRedemption::RDL_LockCount(), 0);
}

TEST_F(SessionTest, AFailedOpenIsToldOnceAndPutsTheAddinIntoErrorMode) {
    // Makes reading MAPIOBJECT from Outlook's namespace fail, so the session has nothing to be
    // opened on.
    driver->fail_member(L"NameSpace", L"MAPIOBJECT", static_cast<HRESULT>(0x80040111L));
    std::vector<std::wstring> boxes;
    // The message box is modal and would block RDL_Open, so the answerer must exist before the
    // call. The click on OK is posted, not sent, so this callback can finish before the box
    // handles it.
    addin_testing::BoxAnswerer answer([&](HWND box) {
        boxes.push_back(box_text(box));
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_FALSE(modRedemption::RDL_Open());
    ASSERT_EQ(boxes.size(), 1u);
    // Tests the beginning only, as the system's own message follows it.
    EXPECT_EQ(boxes[0].rfind(L"CRITICAL ERROR: Redemption was failed to connect.\r\nSystem erorr message is:", 0), 0u)
        << testing::PrintToString(boxes[0]);
    EXPECT_TRUE(error_mode);
    EXPECT_EQ(error_state, 2);
    // A failed open takes no lock, so the caller owes no RDL_Close.
    EXPECT_EQ(modRedemption::RDL_LockCount(), 0);

    EXPECT_FALSE(modRedemption::RDL_Open());
    EXPECT_EQ(boxes.size(), 1u) << "the failure is told once";
}

TEST_F(SessionTest, OwnAddressesComeFromTheCurrentUserAndTheFirstSentMail) {
    // The first mail of Sent Items is the user's own: its address comes a second time.
    ASSERT_TRUE(modRedemption::RDL_Open());
    // The address is passed by reference and comes back in lower case, which is also why a
    // spelling in capitals is recognised.
    std::wstring mine = L"TEST.USER@example.com";
    EXPECT_TRUE(modRedemption::fncIsMyEmailAddress(mine));
    EXPECT_EQ(mine, L"test.user@example.com");
    std::wstring stranger = L"anna.berg@example.com";
    EXPECT_FALSE(modRedemption::fncIsMyEmailAddress(stranger));
    ASSERT_TRUE(modRedemption::RDL_GetMyEmails());
    // Both sources add their address without a check for duplicates, so the same address stands
    // twice and in this order.
    EXPECT_EQ(*modRedemption::RDL_GetMyEmails(), (modRedemption::MyEmails{L"test.user@example.com", L"test.user@example.com"}));
    modRedemption::RDL_Close();
    EXPECT_FALSE(modRedemption::RDL_GetMyEmails()) << "the list goes with the session";
}

}  // namespace
