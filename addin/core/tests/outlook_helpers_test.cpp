/*
 * Exercises the helpers that attach to Outlook, show messages and remove toolbars, against the
 * simulated Outlook in each version. The attach tests first drop the references held in
 * modOutlookCode, so that the helper has to find the registered instance again, and then read both
 * those globals and Outlook's own objects.
 */
#include <gtest/gtest.h>

#include "addin/core/lang_keys.h"
#include "addin/core/product.h"
#include "addin/core/tests/addin_fixture.h"

namespace {

using namespace addin_testing;

class OutlookHelpersTest : public AddinRuntimeVersionTest {};

TEST_P(OutlookHelpersTest, StartingOutlookAttachesAndOpensAnExplorer) {
    ASSERT_TRUE(running->registered());
    modOutlookCode::subReleaseOutlook();
    // The argument is the folder a newly opened explorer shows; 10 is Contacts, as checked below.
    modOutlookCode::subStartOutlook(10);
    ASSERT_TRUE(modOutlookCode::oua);
    EXPECT_TRUE(modOutlookCode::oua.is(outlook()));
    ASSERT_TRUE(modOutlookCode::oun);
    EXPECT_EQ(_wtoi(GetParam()), modOutlookCode::fncGetOutlookVersion());
    LateObject explorer = outlook().object(L"ActiveExplorer");
    ASSERT_TRUE(explorer);
    EXPECT_EQ(L"Contacts", explorer.object(L"CurrentFolder").text(L"Name"));
    // Attached already: nothing more happens.
    modOutlookCode::subStartOutlook(6);
    EXPECT_EQ(1, outlook().object(L"Explorers").number(L"Count"));
    EXPECT_EQ(0, releases);
}

TEST_P(OutlookHelpersTest, AnOpenExplorerIsActivatedRatherThanAnotherOpened) {
    ASSERT_TRUE(running->registered());
    outlook().object(L"Explorers").call(L"Add", {Variant(default_folder(6).dispatch()), Variant(0L)});
    modOutlookCode::subReleaseOutlook();
    modOutlookCode::subStartOutlook(10);
    EXPECT_EQ(1, outlook().object(L"Explorers").number(L"Count"));
    // Folder 10 was asked for, but the explorer already open keeps its Inbox: the folder matters
    // only when a new one is opened.
    EXPECT_EQ(L"Inbox", outlook().object(L"ActiveExplorer").object(L"CurrentFolder").text(L"Name"));
}

TEST_P(OutlookHelpersTest, TheVersionQueryAttachesWhenNeeded) {
    ASSERT_TRUE(running->registered());
    modOutlookCode::subReleaseOutlook();
    EXPECT_EQ(_wtoi(GetParam()), modOutlookCode::fncGetOutlookVersion());
    EXPECT_TRUE(modOutlookCode::oua);
}

TEST_P(OutlookHelpersTest, AMessageGoesThroughTheAssistantWhereThereIsOne) {
    modGenericLanguages::LNG_Load();
    auto watch = answer_boxes(IDOK);
    modAssistant::subShowMessage(outlook(), L"Saved.");
    // Which way the message goes depends on the version under test, so each branch also makes sure
    // of its own channel.
    if (app->settings().has_assistant) {
        ASSERT_EQ(1u, app->answers().alerts.size());
        EXPECT_EQ(addin::kProductTitle, app->answers().alerts[0].title);
        EXPECT_EQ(L"Saved.", app->answers().alerts[0].text);
        EXPECT_TRUE(boxes.empty()) << seen_boxes();
    } else {
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(L"Saved.", boxes[0].text);
    }
    modAssistant::subShowMessage(LateObject(), L"No Outlook.");
    // With no Outlook object the message box is used in every version. The last box is read
    // because the first message may or may not have shown one.
    EXPECT_EQ(L"No Outlook.", boxes.back().text);
}

TEST_P(OutlookHelpersTest, OnlyTheAddinsToolbarsAreRemoved) {
    LateObject explorer = outlook().object(L"Explorers").call_object(L"Add", {Variant(default_folder(6).dispatch()), Variant(0L)});
    LateObject bars = explorer.object(L"CommandBars");
    const long before = bars.number(L"Count");
    bars.call(L"Add", {Variant(addin::kProductTitle)}, {{L"Temporary", Variant(true)}});
    bars.call(L"Add", {Variant(L"Another add-in")}, {{L"Temporary", Variant(true)}});
    modOutlookTools::subRemoveToolbar(bars);
    // Two bars were added and one removed, leaving one more than before; the collection counts
    // from 1, so the remaining bar is item before + 1.
    EXPECT_EQ(before + 1, bars.number(L"Count"));
    EXPECT_EQ(L"Another add-in", bars.object(L"Item", {Variant(before + 1)}).text(L"Name"));
    // An empty object must be accepted without an error.
    modOutlookTools::subRemoveToolbar(LateObject());
}

INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(OutlookHelpersTest);

TEST_F(AddinRuntimeTest, AnOutlookOlderThan2000IsRefused) {
    // The fixture has already started a simulated Outlook, which has to go before one of another
    // version can take its place.
    stop();
    start(L"8.5.0.1");
    modGenericLanguages::LNG_Load();
    modOutlookCode::subReleaseOutlook();
    auto watch = answer_boxes(IDOK);
    modOutlookCode::subStartOutlook(6);
    ASSERT_EQ(1u, boxes.size());
    // The major version found, 8, follows the message on a line of its own.
    EXPECT_EQ(modLangs::LNGO2KNEEDED() + L"\r\n8", boxes[0].text);
    EXPECT_EQ(1, releases);
    // The refusal must leave nothing attached, or later code would go on to use the Outlook just
    // turned down.
    EXPECT_FALSE(modOutlookCode::oua);
    EXPECT_FALSE(modOutlookCode::oun);
}

}  // namespace
