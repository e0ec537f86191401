// Each window's bar and its saved placement, per Outlook version: where a first bar goes,
// a placement the user gave a window going to the next window of its kind, spoiled saved
// values, and windows without command bars.
#include "addin/toolbars/tests/toolbar_fixture.h"

#include "kit/win/registry.h"

namespace {

using addin::toolbars::cOfficeCommandbar;
using sim::outlook::Driver;
using namespace toolbar_testing;

// Each test runs once per Outlook version, passed to start() by SetUp. The saved placement makes a
// round trip: FromRegProps loads the values of one window kind into a holder, fncGetToolbar
// applies them to a bar, GetBarProps reads a bar's place back and ToRegProps stores it. The kind
// is the suffix of the value name, as in ToolbarPosExplorer.
class PlacementTest : public ToolbarTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override { start(GetParam()); }

    // Plants a saved value before a holder loads it. A failed ASSERT here returns from this helper
    // only, so the calling test still runs on, already marked as failed.
    void save_dword(const std::wstring& name, DWORD value) {
        kit::win::UniqueHKey key =
            kit::win::create_key(HKEY_CURRENT_USER, shared_testing::test_registry_key().c_str(), KEY_SET_VALUE);
        ASSERT_TRUE(key);
        ASSERT_EQ(ERROR_SUCCESS, kit::win::set_dword(key.get(), name.c_str(), value));
    }
    // Stores a string under a name that normally holds a DWORD, which gives the loader a value of
    // the wrong type.
    void save_text(const std::wstring& name, const std::wstring& value) {
        kit::win::UniqueHKey key =
            kit::win::create_key(HKEY_CURRENT_USER, shared_testing::test_registry_key().c_str(), KEY_SET_VALUE);
        ASSERT_TRUE(key);
        ASSERT_EQ(ERROR_SUCCESS, kit::win::set_string(key.get(), name.c_str(), value));
    }
};

TEST_P(PlacementTest, AFirstBarOfEachKindGoesToTheTopAndIsShown) {
    auto explorer = driver->open_explorer();
    auto inspector = driver->new_mail();
    // The casts give the list one element type, since the explorer and the inspector are different
    // classes sharing the CWindow base.
    for (sim::outlook::CWindow* window : {static_cast<sim::outlook::CWindow*>(explorer.get()),
                                          static_cast<sim::outlook::CWindow*>(inspector.get())}) {
        // A new holder for each window keeps the explorer's placement from carrying over to the
        // inspector.
        cOfficeCommandbar made = holder();
        made.FromRegProps(window == explorer.get() ? L"Explorer" : L"Inspector");
        EXPECT_EQ(0, made.BarRowIndex);
        const LateObject bar = made.fncGetToolbar(late(*window));
        ASSERT_TRUE(bar);
        sim::outlook::CCommandBar* host = host_bar(*window);
        ASSERT_NE(nullptr, host);
        EXPECT_EQ(1, host->state().position);
        EXPECT_TRUE(host->state().visible);
        // Office drops a temporary bar when the application closes, so the user's placement can
        // outlast the session only through the saved values.
        EXPECT_TRUE(host->state().temporary);
        EXPECT_EQ(0, host->state().row_index) << "a saved row of 0 is left to the host";
        // The same window's bar is found again, not added twice.
        EXPECT_TRUE(made.fncGetToolbar(late(*window)).is(bar));
    }
}

TEST_P(PlacementTest, WhereTheUserLeftTheBarGoesToTheNextWindowOfItsKindOnly) {
    auto first = driver->open_explorer();
    cOfficeCommandbar first_holder = holder();
    first_holder.FromRegProps(L"Explorer");
    const LateObject bar = first_holder.fncGetToolbar(late(*first));
    ASSERT_TRUE(bar);
    // The user floats the bar up and left of the screen's corner, then hides it.
    Driver::BarPlacement moved;
    moved.position = 4;
    moved.left = -40;
    moved.top = -12;
    moved.visible = false;
    ASSERT_TRUE(driver->place_bar(*host_bar(*first), moved));
    // ToRegProps is given only the window kind, so the holder must first take the moved place from
    // the bar. Both calls come before the close, while the bar still has its window.
    first_holder.GetBarProps(bar);
    first_holder.ToRegProps(L"Explorer");
    driver->close(*first);

    auto second = driver->open_explorer();
    cOfficeCommandbar second_holder = holder();
    second_holder.FromRegProps(L"Explorer");
    // Checking the holder before any bar is built tells a loading error from an error in applying
    // the placement.
    EXPECT_EQ(-40, second_holder.BarLeft);
    EXPECT_EQ(-12, second_holder.BarTop);
    ASSERT_TRUE(second_holder.fncGetToolbar(late(*second)));
    const auto& state = host_bar(*second)->state();
    EXPECT_EQ(4, state.position);
    EXPECT_EQ(-40, state.left);
    EXPECT_EQ(-12, state.top);
    EXPECT_FALSE(state.visible);

    // The explorer's values were saved as floating and hidden. An inspector at position 1 and
    // visible shows that they did not leak into the other kind.
    auto inspector = driver->new_mail();
    cOfficeCommandbar inspector_holder = holder();
    inspector_holder.FromRegProps(L"Inspector");
    ASSERT_TRUE(inspector_holder.fncGetToolbar(late(*inspector)));
    EXPECT_EQ(1, host_bar(*inspector)->state().position);
    EXPECT_TRUE(host_bar(*inspector)->state().visible);
}

TEST_P(PlacementTest, ASavedRowIsAppliedAndABarMovedInThisRunKeepsItsPlace) {
    // Both values must be in the registry before FromRegProps runs. A row of 2 is passed on to the
    // bar, unlike a row of 0.
    save_dword(L"ToolbarPosExplorer", 3);
    save_dword(L"ToolbarRowIndexExplorer", 2);
    auto explorer = driver->open_explorer();
    cOfficeCommandbar made = holder();
    made.FromRegProps(L"Explorer");
    const LateObject bar = made.fncGetToolbar(late(*explorer));
    ASSERT_TRUE(bar);
    EXPECT_EQ(3, host_bar(*explorer)->state().position);
    EXPECT_EQ(2, host_bar(*explorer)->state().row_index);
    // The user docks it left; the next build of the same window leaves it there.
    Driver::BarPlacement docked;
    docked.position = 0;
    ASSERT_TRUE(driver->place_bar(*host_bar(*explorer), docked));
    // The values saved above still say position 3, so a second build that applied them again would
    // pull the bar back from 0.
    EXPECT_TRUE(made.CheckMoved(bar));
    EXPECT_TRUE(made.fncGetToolbar(late(*explorer)).is(bar));
    EXPECT_EQ(0, host_bar(*explorer)->state().position);
}

TEST_P(PlacementTest, NegativePlacesStoredAsDwordsReadBackSigned) {
    // A registry DWORD is unsigned: 0xFFFFFF9C is 4294967196, and taking off 2^32 gives -100.
    // Without the signed reading, the bar would be sent far off the screen.
    save_dword(L"ToolbarLeftInspector", 0xFFFFFF9CUL);  // -100
    save_dword(L"ToolbarTopInspector", 0xFFFFFFFEUL);   // -2
    save_dword(L"ToolbarPosInspector", 4);
    cOfficeCommandbar made = holder();
    made.FromRegProps(L"Inspector");
    EXPECT_EQ(-100, made.BarLeft);
    EXPECT_EQ(-2, made.BarTop);
    auto inspector = driver->new_mail();
    ASSERT_TRUE(made.fncGetToolbar(late(*inspector)));
    EXPECT_EQ(-100, host_bar(*inspector)->state().left);
    EXPECT_EQ(-2, host_bar(*inspector)->state().top);
}

TEST_P(PlacementTest, ASpoiledSavedPositionStillGivesTheWindowItsBar) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // The cases overwrite the same value in turn, and the last also changes its type from DWORD to
    // string. Each must end as a visible bar at position 1, the same result as with nothing saved.
    const Case cases[] = {
        {"position the host refuses", [&] { save_dword(L"ToolbarPosExplorer", 7); }},
        {"position of a popup", [&] { save_dword(L"ToolbarPosExplorer", 5); }},
        {"text in place of a number", [&] { save_text(L"ToolbarPosExplorer", L"top please"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        auto explorer = driver->open_explorer();
        cOfficeCommandbar made = holder();
        made.FromRegProps(L"Explorer");
        EXPECT_TRUE(made.fncGetToolbar(late(*explorer)));
        ASSERT_NE(nullptr, host_bar(*explorer));
        EXPECT_EQ(1, host_bar(*explorer)->state().position);
        EXPECT_TRUE(host_bar(*explorer)->state().visible);
        // Closing the window lets the next case build its bar on a new explorer instead of finding
        // this one.
        driver->close(*explorer);
    }
}

TEST_P(PlacementTest, AWindowWithoutCommandBarsGetsNoBarAndNoError) {
    auto explorer = driver->open_explorer();
    // The failure stays in force until it is set back to S_OK below. The last check reuses the
    // same holder, so a failed attempt must not stop a later one from succeeding.
    driver->fail_command_bars(*explorer, E_FAIL);
    cOfficeCommandbar made = holder();
    EXPECT_FALSE(made.fncGetToolbar(late(*explorer)));
    EXPECT_FALSE(made.fncGetToolbar(LateObject()));
    driver->fail_command_bars(*explorer, S_OK);
    EXPECT_TRUE(made.fncGetToolbar(late(*explorer)));
}

TEST_P(PlacementTest, RemovingTheBarsLeavesTheOthers) {
    auto explorer = driver->open_explorer();
    cOfficeCommandbar made = holder();
    ASSERT_TRUE(made.fncGetToolbar(late(*explorer)));
    // Counted after the add-in's bar has been added, hence the minus one: with five bars in the
    // collection, four must remain after the removal.
    const size_t others = explorer->command_bars().bars().size() - 1;
    // Takes the window's CommandBars collection, not the window itself as fncGetToolbar does.
    made.subRemoveCommandBar(late(*explorer).object(L"CommandBars"));
    EXPECT_EQ(nullptr, host_bar(*explorer));
    EXPECT_EQ(others, explorer->command_bars().bars().size());
}

INSTANTIATE_TEST_SUITE_P(Versions, PlacementTest, ::testing::ValuesIn(kOutlookVersions), version_name);

}  // namespace
