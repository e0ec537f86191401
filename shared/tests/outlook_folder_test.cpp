// Folder references resolved against the simulated Outlook's store, and their registry
// and user-property forms.
#include <gtest/gtest.h>

#include "kit/win/registry.h"
#include "shared/outlook/outlook_folder.h"
#include "shared/tests/outlook_fixture.h"
#include "shared/tests/test_key.h"

namespace {

using namespace shared_testing;
using shared::cOutlookFolder;

class OutlookFolderTest : public OutlookVersionTest {
protected:
    void SetUp() override {
        OutlookVersionTest::SetUp();
        key_ = shared_testing::test_registry_key();
        // Removes what an earlier run may have left behind if it ended before TearDown.
        kit::win::delete_tree(HKEY_CURRENT_USER, key_);
        // Only the path is set; the root stays at the current user, which a new cSimpleReg starts
        // with.
        reg.RegPath = key_ + L"\\";
    }
    void TearDown() override {
        kit::win::delete_tree(HKEY_CURRENT_USER, key_);
        OutlookVersionTest::TearDown();
    }
    cOutlookFolder reference_of(const LateObject& folder) {
        cOutlookFolder f;
        f.GetFromOutlookFolder(folder);
        return f;
    }
    std::wstring key_;
    shared::cSimpleReg reg;
};

// Each variant below spoils or omits one part of a good reference, which shows the part that
// GetFolder falls back on and the part that it insists on.
TEST_P(OutlookFolderTest, AReferenceResolvesByIdsThenByPath) {
    LateObject friends = subfolder(default_folder(10), L"Friends");
    cOutlookFolder f = reference_of(friends);
    EXPECT_EQ(L"\\\\Personal Folders\\Contacts\\Friends", f.Path);
    EXPECT_EQ(L"Friends", f.Name);
    EXPECT_FALSE(f.EntryID.empty());
    EXPECT_TRUE(f.GetFolder().is(friends));

    cOutlookFolder stale = f;  // the IDs of a folder that is gone
    // Path and name stay valid, so the folder can still be found although the entry ID leads
    // nowhere.
    stale.EntryID = L"00000000DEADBEEF";
    EXPECT_TRUE(stale.GetFolder().is(friends));

    cOutlookFolder path_only;
    path_only.Path = f.Path;
    EXPECT_TRUE(path_only.GetFolder().is(friends));

    // Both the IDs and the path still lead to Friends here, so the differing name alone makes the
    // result empty.
    cOutlookFolder renamed = f;  // the IDs now name a folder of another name
    renamed.Name = L"Old friends";
    EXPECT_FALSE(renamed.GetFolder());

    EXPECT_FALSE(cOutlookFolder().GetFolder());
}

// After the rename no folder has the stored path, and the folder that the IDs belong to is called
// Pals while the reference still says Friends. Neither way may give a result.
TEST_P(OutlookFolderTest, AFolderRenamedInOutlookResolvesToNothing) {
    LateObject friends = subfolder(default_folder(10), L"Friends");
    cOutlookFolder f = reference_of(friends);
    friends.put(L"Name", Variant(L"Pals"));
    EXPECT_FALSE(f.GetFolder());
}

TEST_P(OutlookFolderTest, JournalAndContactFoldersRoundTripThroughTheRegistry) {
    cOutlookFolder journal = reference_of(default_folder(11));
    // Saved with the constant and read back below with the literal "Journal", so the test also
    // holds the prefix to the value names already in the registry.
    journal.SaveToRegProps(reg, shared::kJournalFolderPrefix);
    const std::vector<cOutlookFolder> contacts{reference_of(default_folder(10)),
                                               reference_of(subfolder(default_folder(10), L"Friends"))};
    // Numbering in the registry starts at 1: contacts[0] is stored under ContactFolder1 and
    // contacts[1], Friends, under ContactFolder2.
    shared::write_contact_folder_references(reg, contacts);

    EXPECT_EQ(L"Journal", *reg.ReadValue(L"JournalOutlookFolderName").as_string());
    EXPECT_EQ(L"\\\\Personal Folders\\Contacts\\Friends", *reg.ReadValue(L"ContactFolder2OutlookFolderPath").as_string());
    Variant count = reg.ReadValue(L"ContactFoldersCount");
    // The count has to come back as a number, not as the text "2".
    EXPECT_EQ(VT_I4, count.vt());
    EXPECT_EQ(2, *count.as_long());

    cOutlookFolder read;
    read.GetFromRegProps(reg, L"Journal");
    EXPECT_EQ(journal.EntryID, read.EntryID);
    EXPECT_EQ(journal.StoreID, read.StoreID);
    EXPECT_TRUE(read.GetFolder().is(default_folder(11)));
    const std::vector<cOutlookFolder> back = shared::read_contact_folder_references(reg);
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ(L"Friends", back[1].Name);
    EXPECT_EQ(L"Contacts", back[0].GetFolder().text(L"Name"));
}

// With no count the list is empty. A count stored as the text "1" then has to be converted, and
// since that entry has only a path, its folder is found without IDs or a name.
TEST_P(OutlookFolderTest, ACountWrittenAsTextOrMissingIsRead) {
    EXPECT_TRUE(shared::read_contact_folder_references(reg).empty());
    reg.WriteValue(L"ContactFoldersCount", Variant(L"1"));
    reg.WriteValue(L"ContactFolder1OutlookFolderPath", Variant(L"\\\\Personal Folders\\Contacts"));
    const auto back = shared::read_contact_folder_references(reg);
    ASSERT_EQ(1u, back.size());
    EXPECT_TRUE(back[0].GetFolder().is(default_folder(10)));
}

TEST_P(OutlookFolderTest, UserPropertyFormOnAnItem) {
    LateObject item = modOutlookCode::oua.call_object(L"CreateItem", {Variant(0L)});
    cOutlookFolder journal = reference_of(default_folder(11));
    journal.SaveToOutlookProps(item, L"Journal");
    LateObject property = item.object(L"UserProperties").call_object(L"Find", {Variant(L"JournalOutlookFolderPath")});
    // Stops the test here when the property was not created, because the next line reads from it.
    ASSERT_TRUE(property);
    // Type 1 is Outlook's olText.
    EXPECT_EQ(1, property.number(L"Type"));
    cOutlookFolder read;
    read.GetFromOutlookProps(item, L"Journal");
    EXPECT_EQ(journal.Path, read.Path);
    EXPECT_EQ(journal.Name, read.Name);
    EXPECT_EQ(journal.EntryID, read.EntryID);
}

// Produces one run per version, with names such as
// Versions/OutlookFolderTest.UserPropertyFormOnAnItem/Outlook9. The slashes in them are the reason
// why test_registry_key replaces that character: each version gets one key of its own, not nested
// ones.
INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(OutlookFolderTest);

}  // namespace
