// The controller on a window's bar in each Outlook version: the Tools menu with its
// entries and what each does, the default-action button, error mode and its end, the
// selection delay and the analysis steps on real timers, the language check, and what
// the settings dialog brings up to date.
#include "addin/toolbars/toolbar.h"

#include "addin/toolbars/tests/toolbar_fixture.h"

namespace {

using addin::toolbars::cToolbar;
using sim::outlook::CCommandBarControl;
using namespace toolbar_testing;

// Each test runs once per Outlook version, with the host already started but no window open; the
// tests open the windows they need.
class ControllerTest : public ToolbarTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override { start(GetParam()); }

    // A controller on a window's bar, as the window sinks make it.
    std::shared_ptr<cToolbar> toolbar_on(sim::outlook::CWindow& window) {
        // The order matters: the controller needs its bar before it can put buttons on it. Filling
        // an empty bar uses up two numbers of the global control counter, which is why tests read
        // the counter before calling this.
        auto toolbar = cToolbar::create();
        addin::toolbars::cOfficeCommandbar placement = holder();
        toolbar->ofbCommandBar = placement.fncGetToolbar(late(window));
        bool is_contact = false;
        toolbar->subAddButtons(is_contact);
        return toolbar;
    }
    // Throws when the tag is missing, because ASSERT macros can't be used in a function that
    // returns a value. GoogleTest reports the exception as a failure of the running test.
    CCommandBarControl& control(sim::outlook::CWindow& window, const std::wstring& tag) {
        CCommandBarControl* found = driver->find_control(window, tag);
        if (!found) throw std::runtime_error("no control of that tag");
        return *found;
    }
    static std::vector<std::wstring> captions(sim::outlook::CCommandBar& bar) {
        std::vector<std::wstring> all;
        for (const auto& c : bar.controls().items()) all.push_back(c->state().caption);
        return all;
    }
};

TEST_P(ControllerTest, EachWindowGetsTheToolsMenuAndAHiddenDefaultButton) {
    auto explorer = driver->open_explorer();
    auto inspector = driver->new_mail();
    // The counter is global and isn't reset between tests, so its value is read before the first
    // bar is built and all expected tags are worked out from it.
    const long first = addin::toolbars::nControlCounter();
    auto on_explorer = toolbar_on(*explorer);
    auto on_inspector = toolbar_on(*inspector);
    // From version 10 on the logo is expected as a picture set through a property; version 9 must
    // have it pasted as a button face. The checks below want exactly one of the two on each
    // version.
    const bool by_property = _wtol(GetParam()) >= 10;
    long n = first;
    // The casts give both entries the common base type, without which the list would have no
    // single element type.
    for (sim::outlook::CWindow* window : {static_cast<sim::outlook::CWindow*>(explorer.get()),
                                          static_cast<sim::outlook::CWindow*>(inspector.get())}) {
        SCOPED_TRACE(n);
        const std::wstring number = std::to_wstring(n);
        sim::outlook::CCommandBar* bar = host_bar(*window);
        ASSERT_NE(nullptr, bar);
        const auto& items = bar->controls().items();
        // In order: the logo button, the menu, the default-action button and the contact
        // drop-down. Later tests rely on these positions, index 1 for the menu and 2 for the
        // default action.
        ASSERT_EQ(4u, items.size());
        const auto& logo = items[0]->state();
        EXPECT_EQ(L"tolvo_tbb_opentolvo" + number, logo.tag);
        EXPECT_EQ(1, logo.style);
        EXPECT_EQ(16, logo.width);
        EXPECT_TRUE(logo.temporary);
        EXPECT_EQ(by_property, static_cast<bool>(logo.picture));
        EXPECT_EQ(!by_property, logo.pasted_face.has_value());
        EXPECT_EQ(10L, items[1]->state().type);
        EXPECT_EQ(L" ", items[1]->state().caption);
        EXPECT_EQ(10, items[1]->state().width);
        sim::outlook::CCommandBar* menu = items[1]->popup_bar();
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ((std::vector<std::wstring>{L"Open Tolvo", L"Options...", L"Tools", L"About"}), captions(*menu));
        const auto& entries = menu->controls().items();
        EXPECT_EQ(L"tolvo_tbb_opentolvo2" + number, entries[0]->state().tag);
        EXPECT_EQ(L"tolvo_tbb_options" + number, entries[1]->state().tag);
        EXPECT_EQ(L"tolvo_tbb_about" + number, entries[3]->state().tag);
        EXPECT_EQ(2, entries[3]->state().style);
        EXPECT_TRUE(entries[3]->state().begin_group);
        sim::outlook::CCommandBar* tools = entries[2]->popup_bar();
        ASSERT_NE(nullptr, tools);
        EXPECT_EQ((std::vector<std::wstring>{L"Check for Updates...", L"Uninstall"}), captions(*tools));
        EXPECT_EQ(L"tolvo_tbb_updates" + number, tools->controls().items()[0]->state().tag);
        EXPECT_EQ(L"tolvo_tbb_uninstall" + number, tools->controls().items()[1]->state().tag);
        const auto& default_action = items[2]->state();
        // The default-action button carries the bare second number of its bar. If the counter
        // starts at 1, the first bar uses 1 for its menu tags and 2 here, and the second bar uses
        // 3 and 4.
        EXPECT_EQ(std::to_wstring(n + 1), default_action.tag);
        EXPECT_FALSE(default_action.visible);
        EXPECT_FALSE(default_action.enabled);
        EXPECT_TRUE(default_action.begin_group);
        EXPECT_EQ(20, default_action.width);
        // The contact drop-down, empty while the e-mail component offers no actions.
        const auto& drop_down = items[3]->state();
        EXPECT_EQ(10L, drop_down.type);
        EXPECT_EQ(150, drop_down.width);
        EXPECT_EQ(L"Tolvo Toolbar for Outlook", drop_down.caption);
        EXPECT_FALSE(drop_down.enabled);
        EXPECT_TRUE(drop_down.visible);
        // Moves on to the next bar's pair of numbers.
        n += 2;
    }
    // Two bars with two numbers each: starting from 1, the counter ends at 5. A control that took
    // one more number would shift every tag the other tests compute.
    EXPECT_EQ(first + 4, addin::toolbars::nControlCounter());
    EXPECT_TRUE(on_explorer->IsValid());
}

TEST_P(ControllerTest, EveryToolsMenuEntryDoesItsJob) {
    auto explorer = driver->open_explorer();
    // Read before the bar is built, since the menu tags carry the value the counter had at that
    // moment.
    const std::wstring n = std::to_wstring(addin::toolbars::nControlCounter());
    auto toolbar = toolbar_on(*explorer);
    struct Case {
        std::wstring tag;
        std::wstring call;  // what the e-mail component is asked, if anything
        // What the click must return, that is, whether the handler cancelled the host's default
        // action.
        bool cancel_default;
    };
    // The options entry isn't in this table, because it opens the settings dialog and has a test
    // of its own. Uninstalling has no component call and is checked through the uninstalls
    // counter; the update check must pass on the version given by the toolbar_version hook.
    const Case cases[] = {
        {L"tolvo_tbb_opentolvo" + n, L"TFocus", false},
        {L"tolvo_tbb_opentolvo2" + n, L"TFocus", true},
        {L"tolvo_tbb_updates" + n, L"CheckUpdate 4.2.0.17", false},
        {L"tolvo_tbb_uninstall" + n, L"", true},
        {L"tolvo_tbb_about" + n, L"TAbout", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        // Comparing the count before and after shows that a click made exactly one call, not just
        // that the right one came last.
        const size_t calls = tec_record.calls.size();
        EXPECT_EQ(c.cancel_default, driver->click(control(*explorer, c.tag)));
        if (c.call.empty()) {
            EXPECT_EQ(calls, tec_record.calls.size());
        } else {
            ASSERT_EQ(calls + 1, tec_record.calls.size());
            EXPECT_EQ(c.call, tec_record.calls.back());
        }
    }
    EXPECT_EQ(1, uninstalls);
    // Whatever the handlers locked while they ran has been released again, so the toolbar doesn't
    // remain busy.
    EXPECT_EQ(0, locks);
}

TEST_P(ControllerTest, TheUpdateEntryIsDisabledWhileACheckRuns) {
    auto explorer = driver->open_explorer();
    const std::wstring tag = L"tolvo_tbb_updates" + std::to_wstring(addin::toolbars::nControlCounter());
    auto toolbar = toolbar_on(*explorer);
    EXPECT_TRUE(control(*explorer, tag).state().enabled);
    tec_record.update_busy = true;
    // CheckButtonStates is what carries the component's answer over to the button, so the test
    // calls it after each change of update_busy.
    toolbar->objLeftDD->CheckButtonStates();
    EXPECT_FALSE(control(*explorer, tag).state().enabled);
    tec_record.update_busy = false;
    toolbar->objLeftDD->CheckButtonStates();
    EXPECT_TRUE(control(*explorer, tag).state().enabled);
}

TEST_P(ControllerTest, ErrorModeShowsOnlyTheErrorButtonUntilItEnds) {
    auto explorer = driver->open_explorer();
    auto toolbar = toolbar_on(*explorer);
    error_mode = true;
    // State 5 is outside the two states for which the settings hook reports an error, so here the
    // error shows through the toolbar's own error_mode hook alone.
    error_state = 5;
    bool is_contact = false;
    // The same controller fills the same bar again; the four normal controls must give way to the
    // single error button.
    toolbar->subAddButtons(is_contact);
    auto controls = host_controls(*host_bar(*explorer));
    ASSERT_EQ(1u, controls.size());
    EXPECT_EQ(L"tolvo_tbb_error_button", controls[0].tag);
    EXPECT_EQ(L"Loading...", controls[0].caption);
    // No analysis starts in error mode.
    toolbar->subNewSelection();
    EXPECT_FALSE(toolbar->timDoSelectionChange->Enabled());

    error_mode = false;
    error_state = 0;
    toolbar->subAddButtons(is_contact);
    // The earlier list was a copy taken in error mode, so the states are read again.
    controls = host_controls(*host_bar(*explorer));
    ASSERT_EQ(4u, controls.size());
    // rfind with position 0 returns 0 only if the tag begins with this text. The number behind it
    // is left open, as the new buttons take new numbers.
    EXPECT_EQ(0u, controls[0].tag.rfind(L"tolvo_tbb_opentolvo", 0));
}

// The tag with the first controller's number is the evidence: buttons made anew would carry a
// higher number, so finding the old tag means that the old buttons are still there.
TEST_P(ControllerTest, ABarThatHoldsItsButtonsIsReconnectedNotRebuilt) {
    auto explorer = driver->open_explorer();
    const std::wstring n = std::to_wstring(addin::toolbars::nControlCounter());
    auto first = toolbar_on(*explorer);
    // A second controller for the same bar, as after a language change.
    auto second = toolbar_on(*explorer);
    ASSERT_EQ(4u, host_bar(*explorer)->controls().items().size());
    EXPECT_TRUE(driver->click(control(*explorer, L"tolvo_tbb_opentolvo2" + n)));
    // The buttons are the first controller's, yet a click still reaches the component after the
    // second controller has taken the bar over.
    EXPECT_EQ(L"TFocus", tec_record.calls.back());
    // The rebuild flag makes it start over.
    addin::toolbars::blnRebuildButtons() = true;
    bool is_contact = false;
    second->subAddButtons(is_contact);
    EXPECT_FALSE(addin::toolbars::blnRebuildButtons());
    EXPECT_EQ(nullptr, driver->find_control(*explorer, L"tolvo_tbb_opentolvo" + n));
    EXPECT_EQ(4u, host_bar(*explorer)->controls().items().size());
}

TEST_P(ControllerTest, ABurstOfSelectionChangesStartsOneAnalysisThatRunsItsSteps) {
    auto explorer = driver->open_explorer();
    auto toolbar = toolbar_on(*explorer);
    // Each round stops the timers and starts the selection delay anew, so only the last of the
    // three changes is left to run out.
    for (int i = 0; i < 3; ++i) {
        toolbar->subStopTimers();
        toolbar->subNewSelection();
    }
    // The ticks are window messages, so nothing happens unless the test pumps them. The list is
    // checked for being empty first, since the analysis is created only when the delay is over.
    ASSERT_TRUE(sim::outlook::pump_messages_until([&] { return !analyses.empty() && analyses[0]->steps == 3; }, 10000));
    EXPECT_EQ(1u, analyses.size());
    // The third step didn't switch the timer on again, so the chain has ended by itself.
    EXPECT_FALSE(toolbar->timDoNextStep->Enabled());
    EXPECT_FALSE(toolbar->timDoSelectionChange->Enabled());
    // Cleaning up must detach the analysis, which the fixture still holds, give up the timer
    // number, leaving -1, and take the controller out of the form's list.
    toolbar->CleanReferences();
    EXPECT_TRUE(analyses[0]->detached());
    EXPECT_EQ(-1, toolbar->nUniqueTimerID);
    EXPECT_TRUE(form->colAllToolbars.empty());
}

TEST_P(ControllerTest, NothingValidSelectedHidesTheDefaultButtonAndStopsTheAnalysis) {
    auto explorer = driver->open_explorer();
    auto toolbar = toolbar_on(*explorer);
    // The button starts hidden, so it is shown first; otherwise the check for hiding would pass
    // without anything having been done.
    toolbar->cmdDefaultAction.put(L"Visible", Variant(true));
    toolbar->subNewSelection();
    toolbar->NothingValidSelected();
    EXPECT_FALSE(toolbar->timDoSelectionChange->Enabled());
    EXPECT_FALSE(toolbar->objItemAnalyzer);
    const auto controls = host_controls(*host_bar(*explorer));
    EXPECT_FALSE(controls[2].visible);
    EXPECT_EQ(1, controls[2].face_id);
}

// Nothing is called on the toolbar after the language changes: the timers alone must notice it
// through the client_language hook and rebuild the bar.
TEST_P(ControllerTest, ALanguageChangeRebuildsTheBarAfterTheFirstTicks) {
    auto explorer = driver->open_explorer();
    auto toolbar = toolbar_on(*explorer);
    sim::outlook::CCommandBar* menu = host_bar(*explorer)->controls().items()[1]->popup_bar();
    ASSERT_EQ(L"Open Tolvo", menu->controls().items()[0]->state().caption);
    client_language = L"de";
    ASSERT_TRUE(sim::outlook::pump_messages_until(
        [&] {
            // The bar's contents are fetched anew on every try, because the rebuild replaces the
            // menu that was looked up above. The count and the menu are checked first, as the bar
            // may be half built at that moment.
            const auto& items = host_bar(*explorer)->controls().items();
            return items.size() == 4 && items[1]->popup_bar() &&
                   items[1]->popup_bar()->controls().items()[0]->state().caption != L"Open Tolvo";
        },
        20000));
}

TEST_P(ControllerTest, TheSettingsDialogBringsTheToolbarsUpToDate) {
    auto explorer = driver->open_explorer();
    auto single = toolbar_on(*explorer);
    auto second_explorer = driver->open_explorer();
    auto several = toolbar_on(*second_explorer);
    // The two texts stand for one selected item and for several; selection_refresh tells them
    // apart, as the last test in the file shows.
    single->strEntryID = L"[1]abc";
    several->strEntryID = L"[10]abc;def";
    // Two bars have used four numbers, so the first bar's number lies four below the counter:
    // starting from 1 the counter is now 5, and 5 - 4 = 1.
    const std::wstring tag = L"tolvo_tbb_options" + std::to_wstring(addin::toolbars::nControlCounter() - 4);
    // Only the drop-down list changes: the bars are rebuilt, one item is analysed again, a
    // multiple selection shows its state again, the address book stays.
    dialog = [](Options& o) {
        o.drop_down = L"3";
        return S_OK;
    };
    driver->click(control(*explorer, tag));
    EXPECT_EQ(1, settings_updates);
    EXPECT_EQ(1, explorer_refreshes);
    EXPECT_EQ(tec_record.calls.end(), std::find(tec_record.calls.begin(), tec_record.calls.end(), L"RemoveAll"));
    // Only the single selection gets its analysis timer started; the multiple one is shown through
    // the dummy contacts instead, which is why that counter is 1.
    EXPECT_TRUE(single->timDoSelectionChange->Enabled());
    EXPECT_FALSE(several->timDoSelectionChange->Enabled());
    EXPECT_EQ(1, dummy_contacts);
    EXPECT_EQ(4u, host_bar(*explorer)->controls().items().size());
    EXPECT_EQ(4u, host_bar(*second_explorer)->controls().items().size());

    // Assuming the country now: the address book is read again and every selection with it.
    single->subStopTimers();
    // The options persist between the dialogs, so the drop-down list is still "3" and assuming the
    // country is the only difference this time.
    dialog = [](Options& o) {
        o.assume_country = true;
        return S_OK;
    };
    // The rebuild gave the buttons new numbers, and this bar holds the latest pair, so its menu
    // number lies two below the counter.
    const std::wstring rebuilt_tag = L"tolvo_tbb_options" + std::to_wstring(addin::toolbars::nControlCounter() - 2);
    driver->click(control(*explorer, rebuilt_tag));
    EXPECT_EQ(2, settings_updates);
    // The whole log can be searched, since the check after the first dialog found no RemoveAll in
    // it.
    EXPECT_NE(tec_record.calls.end(), std::find(tec_record.calls.begin(), tec_record.calls.end(), L"RemoveAll"));
    EXPECT_TRUE(single->timDoSelectionChange->Enabled());
    // Reloading the contacts has the multiple selection analysed too, unlike after the first
    // dialog.
    EXPECT_TRUE(several->timDoSelectionChange->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Versions, ControllerTest, ::testing::ValuesIn(kOutlookVersions), version_name);

// Tests the two deciding functions directly, without a host or hooks, so it is a plain test that
// runs once and not per version.
TEST(SettingsChange, WhatTheDialogChangedDecidesWhatIsRedone) {
    using addin::toolbars::OptionsSeen;
    // The fields are the country, whether it is assumed, the quick-launch list and the drop-down
    // list. Each case below is compared with this one.
    const OptionsSeen base{L"Germany", false, L"3;5", L"3;5;7"};
    struct Case {
        const char* name;
        OptionsSeen after;
        bool quick, drop, reload;
    };
    // The country matters only while it is assumed: going from Germany to France reloads nothing
    // with the flag off, but does with it on. Switching the flag on is enough by itself, even with
    // the country unchanged.
    const Case cases[] = {
        {"nothing", base, false, false, false},
        {"only the country, not assumed", {L"France", false, L"3;5", L"3;5;7"}, false, false, false},
        {"the country, assumed", {L"France", true, L"3;5", L"3;5;7"}, false, false, true},
        {"only assuming it", {L"Germany", true, L"3;5", L"3;5;7"}, false, false, true},
        {"the drop-down list", {L"Germany", false, L"3;5", L"3"}, false, true, false},
        {"the quick-launch list", {L"Germany", false, L"5", L"3;5;7"}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto change = addin::toolbars::settings_change(base, c.after);
        EXPECT_EQ(c.quick, change.quick_launch_changed);
        EXPECT_EQ(c.drop, change.drop_down_changed);
        EXPECT_EQ(c.reload, change.reload_contacts);
    }
    using addin::toolbars::SelectionRefresh;
    EXPECT_EQ(SelectionRefresh::Analyse, addin::toolbars::selection_refresh(L"[1]x", false));
    EXPECT_EQ(SelectionRefresh::Analyse, addin::toolbars::selection_refresh(L"[0]", false));
    // The same multiple selection is only shown again when the contacts stay, but analysed when
    // they are reloaded. An empty text, meaning nothing selected, asks for nothing.
    EXPECT_EQ(SelectionRefresh::MultiSelect, addin::toolbars::selection_refresh(L"[10]x;y", false));
    EXPECT_EQ(SelectionRefresh::Analyse, addin::toolbars::selection_refresh(L"[10]x;y", true));
    EXPECT_EQ(SelectionRefresh::None, addin::toolbars::selection_refresh(L"", false));
}

}  // namespace
