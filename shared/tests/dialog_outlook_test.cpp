// The dialogs' Outlook routines against the simulated Outlook and the extended-MAPI
// stand-in, in each version mode: the folder picker answered by the stand-in, a picked
// folder of the wrong item type left alone, the contact folders of every address list,
// and a folder found from an address-book container ID.
#include <gtest/gtest.h>

#include <memory>

#include "shared/dialogs/dialog_outlook.h"
#include "shared/tests/outlook_fixture.h"
#include "sim/outlook/model/running_application.h"

namespace {

using kit::com::Variant;
using shared::cOutlookFolder;
using shared::LateObject;

class DialogOutlook : public shared_testing::OutlookVersionTest {
protected:
    void SetUp() override {
        OutlookVersionTest::SetUp();
        running = std::make_unique<sim::outlook::RunningApplication>(*app);
        ASSERT_TRUE(running->registered());
        shared::dialogs::reset_mapi_utils();
    }
    void TearDown() override {
        running.reset();
        OutlookVersionTest::TearDown();
    }

    std::unique_ptr<sim::outlook::RunningApplication> running;
};

TEST_P(DialogOutlook, ThePickerFillsAReferenceOnlyWithAFolderOfTheItemType) {
    const LateObject contacts = default_folder(10);
    const LateObject journal = default_folder(11);
    cOutlookFolder reference;
    app->answers().pick_folder = journal.text(L"EntryID");
    shared::dialogs::GetOutlookPathInfo(reference, nullptr, 4);
    EXPECT_EQ(reference.EntryID, journal.text(L"EntryID"));
    EXPECT_EQ(reference.Name, journal.text(L"Name"));
    EXPECT_EQ(reference.Path, modOutlookCode::fncGetFullFolderPath(journal, modOutlookCode::oun));
    EXPECT_EQ(reference.Path.rfind(L"\\\\", 0), 0u);

    // A contacts folder picked for the journal, and a cancelled pick, change nothing.
    const cOutlookFolder before = reference;
    app->answers().pick_folder = contacts.text(L"EntryID");
    shared::dialogs::GetOutlookPathInfo(reference, nullptr, 4);
    app->answers().pick_folder = std::wstring();
    shared::dialogs::GetOutlookPathInfo(reference, nullptr, 4);
    EXPECT_EQ(reference.EntryID, before.EntryID);
    EXPECT_EQ(reference.Path, before.Path);
    EXPECT_EQ(app->answers().pick_folder_calls, 3);
}

TEST_P(DialogOutlook, EveryAddressListGivesItsContactFolderOnce) {
    shared::dialogs::ContactFolders folders;
    shared::dialogs::subGetAllContactFolders(folders);
    ASSERT_GE(folders.Count(), 1);
    const LateObject contacts = default_folder(10);
    const std::wstring path = modOutlookCode::fncGetFullFolderPath(contacts, modOutlookCode::oun);
    ASSERT_TRUE(folders.find_item(path)) << path;
    EXPECT_EQ(folders.find_item(path)->EntryID, contacts.text(L"EntryID"));
    for (const auto& entry : folders) EXPECT_EQ(entry.key, entry.item.Path);
}

TEST_P(DialogOutlook, AContainerIdEndsInTheFoldersEntryId) {
    const LateObject contacts = default_folder(10);
    const std::wstring id = contacts.text(L"EntryID");
    const LateObject found = shared::dialogs::fncFindOutlookFolderFromABID(L"00000000ABCDEF" + id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.text(L"EntryID"), id);
    EXPECT_FALSE(shared::dialogs::fncFindOutlookFolderFromABID(L"0123"));
}

INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(DialogOutlook);

}  // namespace
