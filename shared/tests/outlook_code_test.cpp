/*
 * Checks the Outlook helpers against each simulated version: reading the version number, turning a
 * folder into a path and back, and writing and reading user properties by type. The path functions
 * answer an empty text or an empty object when something is not found. Property reads convert the
 * stored value, or the given default, to the requested type.
 */
#include <gtest/gtest.h>

#include "shared/tests/outlook_fixture.h"

namespace {

using namespace shared_testing;
using namespace modOutlookCode;

class OutlookCodeTest : public OutlookVersionTest {};

TEST_P(OutlookCodeTest, VersionIsTheLeadingNumberReadOnce) {
    // _wtoi stops at the first character that is no digit, as the function under test does.
    const long expected = _wtoi(GetParam());
    EXPECT_EQ(expected, fncGetOutlookVersion());
    // The changed version must not show, since the number is kept from the first read.
    app->settings().version = L"99.0";
    EXPECT_EQ(expected, fncGetOutlookVersion());
    EXPECT_EQ(11, fncLeadingNumber(L"11.0.0.8312"));
    EXPECT_EQ(9, fncLeadingNumber(L"9"));
    EXPECT_EQ(0, fncLeadingNumber(L"x.1"));
}

TEST_P(OutlookCodeTest, FullPathRunsFromTheStoreRootDown) {
    LateObject contacts = default_folder(10);
    EXPECT_EQ(L"\\\\Personal Folders\\Contacts", fncGetFullFolderPath(contacts, oun));
    EXPECT_EQ(L"\\\\Personal Folders\\Contacts\\Friends", fncGetFullFolderPath(subfolder(contacts, L"Friends"), oun));
    EXPECT_EQ(L"", fncGetFullFolderPath(LateObject(), oun));
    // Without a namespace the path is empty even for a valid folder.
    EXPECT_EQ(L"", fncGetFullFolderPath(contacts, LateObject()));
}

TEST_P(OutlookCodeTest, AWalkWhoseParentReadsFailEnds) {
    LateObject friends = subfolder(default_folder(10), L"Friends");
    // The fault is set after the folder has been fetched, so it strikes only the walk upwards. The
    // walk then ends at its start and gives the bare name, without the leading backslashes.
    app->inject_fault(L"MAPIFolder", L"Parent", E_FAIL);
    EXPECT_EQ(L"Friends", fncGetFullFolderPath(friends, oun));
}

TEST_P(OutlookCodeTest, FolderFromPathWalksDownByName) {
    // A path with two leading backslashes starts at a store, and one closing backslash is ignored.
    // A text without them is taken as a recipient's name. Blanks alone, an unknown store and a
    // missing subfolder give no folder.
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;  // null: none
    } cases[] = {
        {L"\\\\Personal Folders\\Contacts", L"Contacts"},
        {L"\\\\Personal Folders\\Contacts\\Friends", L"Friends"},
        {L"\\\\Personal Folders\\Contacts\\", L"Contacts"},
        {L"\\\\Personal Folders", L"Personal Folders"},
        {L"\\\\Personal Folders\\Missing", nullptr},
        {L"\\\\No Store\\Contacts", nullptr},
        {L"   ", nullptr},
        {L"Personal Folders", L"Inbox"},  // a recipient's shared Inbox
        {L"Nobody", nullptr},
    };
    for (const Case& c : cases) {
        LateObject folder = fncGetFolderFromPath(c.path);
        if (!c.folder) {
            EXPECT_FALSE(folder) << c.path;
        } else {
            ASSERT_TRUE(folder) << c.path;
            EXPECT_EQ(c.folder, folder.text(L"Name")) << c.path;
        }
    }
}

TEST_P(OutlookCodeTest, UserPropertiesRoundTripByType) {
    LateObject item = oua.call_object(L"CreateItem", {Variant(2L)});
    // The values are given in other types on purpose: the text "17" is stored as a number and the
    // number 42 as a text.
    subSetOutlookValue(item, L"Count", Variant(L"17"), vtInteger);
    subSetOutlookValue(item, L"NotANumber", Variant(L"abc"), vtInteger);
    subSetOutlookValue(item, L"Text", Variant(42L), vtString);
    subSetOutlookValue(item, L"Flag", Variant(true), vtBoolean);
    subSetOutlookValue(item, L"When", Variant(L"2009-12-18 09:30:00"), vtDate);
    // 99 is no known type, so no property is created; the Find at the end shows it.
    subSetOutlookValue(item, L"Other", Variant(L"x"), 99);

    EXPECT_EQ(17, *fncGetItemProperty(item, L"Count", vtInteger, Variant(0L)).as_long());
    // The answer is 0 and not the default 5, so "abc" was stored as 0 and the property does exist.
    EXPECT_EQ(0, *fncGetItemProperty(item, L"NotANumber", vtInteger, Variant(5L)).as_long());
    EXPECT_EQ(L"42", *fncGetItemProperty(item, L"Text", vtString, Variant(L"")).as_string());
    // The returned Variant is a temporary that lives to the end of the statement, long enough for
    // the macro to read it.
    EXPECT_EQ(VARIANT_TRUE, V_BOOL(&fncGetItemProperty(item, L"Flag", vtBoolean, Variant()).get()));
    Variant when = fncGetItemProperty(item, L"When", vtDate, Variant());
    EXPECT_EQ(VT_DATE, when.vt());
    // Dates count days from 30 December 1899: 18 December 2009 is day 40165, and 09:30 is 9.5 / 24
    // = 0.395833. The tolerance is just under one second.
    EXPECT_NEAR(40165.395833, V_DATE(&when.get()), 1e-5);
    EXPECT_FALSE(item.object(L"UserProperties").call_object(L"Find", {Variant(L"Other")}));
}

TEST_P(OutlookCodeTest, MissingUserPropertiesGiveTheDefaultsByType) {
    LateObject item = oua.call_object(L"CreateItem", {Variant(0L)});
    // The default is converted as well: the text "7" gives 7, and "x" gives 0.
    EXPECT_EQ(7, *fncGetItemProperty(item, L"None", vtInteger, Variant(L"7")).as_long());
    EXPECT_EQ(0, *fncGetItemProperty(item, L"None", vtInteger, Variant(L"x")).as_long());
    EXPECT_EQ(0.0, V_DATE(&fncGetItemProperty(item, L"None", vtDate, Variant()).get()));
    EXPECT_EQ(L"d", *fncGetItemProperty(item, L"None", vtString, Variant(L"d")).as_string());
    EXPECT_EQ(L"", *fncGetItemProperty(item, L"None", vtString, Variant()).as_string());
    // A default that does not read as a Boolean gives Empty, while the number 1 becomes a Boolean.
    EXPECT_EQ(VT_EMPTY, fncGetItemProperty(item, L"None", vtBoolean, Variant(L"x")).vt());
    EXPECT_EQ(VT_BOOL, fncGetItemProperty(item, L"None", vtBoolean, Variant(1L)).vt());
    // An empty text property gives the default.
    subSetOutlookValue(item, L"Blank", Variant(L""), vtString);
    EXPECT_EQ(L"d", *fncGetItemProperty(item, L"Blank", vtString, Variant(L"d")).as_string());
    // No item: nothing happens, the defaults come back.
    subSetOutlookValue(LateObject(), L"x", Variant(1L), vtInteger);
    // Without an item the result is Empty, although 3 was passed in.
    EXPECT_EQ(VT_EMPTY, fncGetItemProperty(LateObject(), L"x", vtInteger, Variant(3L)).vt());
}

// Parameterised tests run only once they are instantiated, here for each version.
INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(OutlookCodeTest);

}  // namespace
