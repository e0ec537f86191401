// Start-up settings and the choice of add-ins, as the host reads them.
#include <gtest/gtest.h>

#include "sim/outlook/host/addin_list.h"
#include "sim/outlook/host/host_options.h"

namespace sim::outlook::host {
namespace {

TEST(HostOptions, DefaultsActAsOutlook2003WithAnExplorer) {
    // The parser returns either the options or an error text, so each test checks which
    // alternative it holds before reading it.
    auto parsed = parse_host_options({});
    ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed));
    const HostOptions& options = std::get<HostOptions>(parsed);
    EXPECT_EQ(options.version_text(), L"11.0.0.8312");
    EXPECT_FALSE(options.offers_task_panes());
    EXPECT_TRUE(options.has_assistant());
    EXPECT_TRUE(options.open_explorer);
    EXPECT_TRUE(options.addin_filter.empty());
    EXPECT_FALSE(options.fixture);
    // Zero means that no driver window was given, which is why "--driver=0" is refused as an
    // argument.
    EXPECT_EQ(options.driver_window, 0u);
}

TEST(HostOptions, VersionDecidesTaskPanesAndAssistant) {
    struct Case {
        const wchar_t* arg;
        const wchar_t* version;
        bool task_panes;
        bool assistant;
    };
    // Between 11 and 12 both features switch: task panes appear and the assistant goes. The short
    // number on the command line expands to a full four-part version.
    const Case cases[] = {
        {L"--version=9", L"9.0.0.2711", false, true},
        {L"--version=10", L"10.0.0.4024", false, true},
        {L"--version=11", L"11.0.0.8312", false, true},
        {L"--version=12", L"12.0.0.6423", true, false},
    };
    for (const Case& c : cases) {
        auto parsed = parse_host_options({c.arg});
        ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed)) << c.arg;
        const HostOptions& options = std::get<HostOptions>(parsed);
        EXPECT_EQ(options.version_text(), c.version);
        EXPECT_EQ(options.offers_task_panes(), c.task_panes) << c.arg;
        EXPECT_EQ(options.has_assistant(), c.assistant) << c.arg;
    }
}

TEST(HostOptions, ReadsEverySetting) {
    // The doubled semicolon checks that empty entries are skipped: the filter ends up with two
    // names, not three. The driver window is given in hexadecimal, 0x1F04 being 7940.
    auto parsed = parse_host_options({L"--no-explorer", L"--fixture=Z:\\f\\store.txt",
                                      L"--addins=TolvoSim.SmokeAddin;;Tolvo_for_Outlook.TolvoForOutlook",
                                      L"--driver=0x1F04"});
    ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed));
    const HostOptions& options = std::get<HostOptions>(parsed);
    EXPECT_FALSE(options.open_explorer);
    EXPECT_EQ(options.fixture, std::optional<std::wstring>(L"Z:\\f\\store.txt"));
    EXPECT_EQ(options.addin_filter,
              (std::vector<std::wstring>{L"TolvoSim.SmokeAddin", L"Tolvo_for_Outlook.TolvoForOutlook"}));
    EXPECT_EQ(options.driver_window, 0x1F04u);
    // No argument above sets these four, so they check that defaults survive when other settings
    // are given.
    EXPECT_EQ(2, options.editor_type) << "an HTML editor unless asked otherwise";
    EXPECT_EQ(2, options.body_format);
    EXPECT_EQ(2, options.window_state);
    EXPECT_EQ(L"Outlook", options.profile);
}

TEST(HostOptions, StartOptionsOfTheSessionAndItsWindows) {
    // The user setting is split at the angle brackets: the name loses the space before them, and
    // the address is kept without them.
    auto parsed = parse_host_options({L"--editor=word", L"--body-format=plain", L"--window-state=maximized",
                                      L"--profile=Work", L"--user=Erik Sand <erik.sand@example.net>"});
    ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed));
    const HostOptions& options = std::get<HostOptions>(parsed);
    EXPECT_EQ(4, options.editor_type);
    EXPECT_EQ(1, options.body_format);
    EXPECT_EQ(0, options.window_state);
    EXPECT_EQ(L"Work", options.profile);
    EXPECT_EQ(L"Erik Sand", options.user_name);
    EXPECT_EQ(L"erik.sand@example.net", options.user_address);
}

TEST(HostOptions, RefusesWhatItCannotUse) {
    // Each argument is parsed alone, so one refusal cannot hide another. They cover versions just
    // outside 9 to 12, missing or empty values, a value on a plain switch, unknown words, and a
    // user without a name or an address. A list of only separators is refused too, not read as "no
    // filter".
    for (const wchar_t* arg : {L"--version=8", L"--version=13", L"--version=", L"--version", L"--driver=0",
                               L"--driver=window", L"--addins=;", L"--fixture=", L"--no-explorer=1", L"-v",
                               L"extra", L"--editor=notepad", L"--body-format=word", L"--window-state=hidden",
                               L"--profile=", L"--user=nobody", L"--user=<a@b>"}) {
        auto parsed = parse_host_options({arg});
        ASSERT_TRUE(std::holds_alternative<std::wstring>(parsed)) << arg;
        EXPECT_FALSE(std::get<std::wstring>(parsed).empty());
    }
}

// Of these entries only those with the value 3 may load; 2, 9 and a missing value keep an add-in
// out. Zeta stands before Alpha so that a sorted result would fail.
TEST(AddinList, LoadsOnlyStartUpAddinsInRegistryOrder) {
    const std::vector<RegisteredAddin> registered = {
        {L"Zeta.Addin", 3u, L"", L""},
        {L"Disabled.Addin", 2u, L"", L""},
        {L"NoValue.Addin", std::nullopt, L"", L""},
        {L"OnDemand.Addin", 9u, L"", L""},
        {L"Alpha.Addin", 3u, L"Alpha", L"Alpha add-in"},
    };
    struct Case {
        std::vector<std::wstring> filter;
        std::vector<std::wstring> expected;
    };
    // An empty filter lets both start-up add-ins through. Names match without regard to case. A
    // filter can only narrow the choice: naming Disabled.Addin does not load it, and an unknown
    // name gives an empty list, not an error.
    const Case cases[] = {
        {{}, {L"Zeta.Addin", L"Alpha.Addin"}},
        {{L"alpha.addin"}, {L"Alpha.Addin"}},
        {{L"Disabled.Addin", L"Zeta.Addin"}, {L"Zeta.Addin"}},
        {{L"Missing.Addin"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> got;
        for (const RegisteredAddin& addin : addins_to_load(registered, c.filter)) got.push_back(addin.prog_id);
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace
}  // namespace sim::outlook::host
