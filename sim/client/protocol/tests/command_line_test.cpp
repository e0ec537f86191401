/*
 * Checks how a raw Windows command line becomes settings. SplitCommandLine cuts it into arguments,
 * ParseStart reads the switches into a request, and ResolveSettings fills the gaps from an
 * Environment and then from defaults under the given folder. ParseClientUri is tested apart, on
 * the kind of text that "/uri:" carries. Bad input leaves a field unset, and bad process ids, a
 * missing file or unusable environment values also add to the problems list.
 */
#include "sim/client/protocol/command_line.h"

#include <gtest/gtest.h>

namespace tolvo {
namespace {

using Args = std::vector<std::wstring>;

// Backslashes count only in front of a quote: three and a quote give one backslash and a literal
// quote, while two and a quote give one backslash and end the quoted part. A doubled quote inside
// quotes gives one quote. An empty line still yields one empty argument, so a program name is
// there to skip.
TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
    const struct {
        const wchar_t* line;
        Args args;
    } cases[] = {
        {LR"("Z:\b\bin\tolvo.exe" /nosplash /minimized)", {LR"(Z:\b\bin\tolvo.exe)", L"/nosplash", L"/minimized"}},
        {LR"(tolvo.exe "/uri:tolvo:bob?call&origin=OLTB")", {L"tolvo.exe", L"/uri:tolvo:bob?call&origin=OLTB"}},
        // The program name keeps its backslashes; a quoted argument may be glued to text.
        {LR"("C:\a b\" x"y z"w)", {LR"(C:\a b\)", L"x" L"y zw"}},
        {LR"(p a\\\"b "c\\" d\e)", {L"p", LR"(a\"b)", LR"(c\)", LR"(d\e)"}},
        {LR"(p "say ""hi""" 	tab)", {L"p", LR"(say "hi")", L"tab"}},
        {L"p", {L"p"}},
        {L"", {L""}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.args, SplitCommandLine(c.line)) << testing::PrintToString(std::wstring(c.line));
}

TEST(CommandLine, FindsTheSuitesSwitchesInEveryArgument) {
    // An unquoted program path with blanks splits the program name: "/uri:" is still found.
    auto request = ParseStart(LR"(C:\Program Files\Tolvo\tolvo.exe "/uri:tolvo:alice;+123?call&origin=OLTB")");
    EXPECT_EQ(L"tolvo:alice;+123?call&origin=OLTB", request.uri);
    EXPECT_FALSE(request.minimized);

    // Switch names match in any case.
    request = ParseStart(LR"("Z:\bin\tolvo.exe" /NoSplash /MINIMIZED)");
    EXPECT_TRUE(request.no_splash);
    EXPECT_TRUE(request.minimized);
    EXPECT_FALSE(request.uri);

    // "/sendto:" takes the next argument as the file.
    request = ParseStart(LR"("Z:\bin\tolvo.exe" /sendto: "C:\mail files\report 1.pdf")");
    EXPECT_EQ(LR"(C:\mail files\report 1.pdf)", request.send_to);
    // With no argument left to take, send_to stays unset and the failure is reported as a problem
    // instead.
    request = ParseStart(LR"(tolvo.exe /sendto:)");
    EXPECT_FALSE(request.send_to);
    ASSERT_EQ(1u, request.problems.size());

    // "/peerpid:" may be repeated and collects its values. 12 is kept, while 0x is left out and
    // accounts for the single problem counted below.
    request = ParseStart(LR"(tolvo.exe /instance:t-1 /fixture:Z:\f.ini /records:Z:\r /peerpid:12 /peerpid:0x /register)");
    EXPECT_EQ(L"t-1", request.instance);
    EXPECT_EQ(LR"(Z:\f.ini)", request.fixture);
    EXPECT_EQ(LR"(Z:\r)", request.records);
    EXPECT_EQ(std::vector<unsigned long>{12}, request.peer_pids);
    EXPECT_TRUE(request.register_only);
    EXPECT_EQ(1u, request.problems.size());

    // A name with a backslash leaves the instance unset, the same state as when the switch is
    // missing.
    EXPECT_FALSE(ParseStart(L"tolvo.exe /instance:a\\b").instance);
}

TEST(CommandLine, SwitchesWinOverTheEnvironmentOverDefaults) {
    const std::wstring folder = LR"(Z:\b\bin)";
    auto settings = ResolveSettings(ParseStart(L"tolvo.exe"), {}, folder);
    EXPECT_EQ(L"default", settings.instance);
    EXPECT_EQ(LR"(Z:\b\bin\tolvo-fixture.ini)", settings.fixture);
    EXPECT_EQ(LR"(Z:\b\bin\records\default)", settings.records);

    // The fields are filled by position: instance, fixture, records, then the process ids as one
    // comma-separated text, in which a blank after the comma is allowed.
    Environment environment{L"t7", LR"(Z:\f.ini)", LR"(Z:\rec)", L"12, 34"};
    settings = ResolveSettings(ParseStart(L"tolvo.exe /nosplash /minimized"), environment, folder);
    EXPECT_EQ(L"t7", settings.instance);
    EXPECT_EQ(LR"(Z:\f.ini)", settings.fixture);
    EXPECT_EQ(LR"(Z:\rec)", settings.records);
    EXPECT_EQ((std::vector<unsigned long>{12, 34}), settings.peer_pids);

    // Instance and fixture from the switches replace the environment's values, but process ids are
    // merged, with the switch's first: 5, then 12 and 34.
    settings = ResolveSettings(ParseStart(L"tolvo.exe /instance:own /fixture:Z:\\g.ini /peerpid:5"), environment, folder);
    EXPECT_EQ(L"own", settings.instance);
    EXPECT_EQ(LR"(Z:\g.ini)", settings.fixture);
    EXPECT_EQ((std::vector<unsigned long>{5, 12, 34}), settings.peer_pids);

    // Two unusable values, the name with a slash and the id "x", give two problems. The instance
    // falls back to "default", and with no records path set, the records folder is again the one
    // built from that name.
    environment = {L"bad/name", {}, {}, L"x"};
    settings = ResolveSettings(ParseStart(L"tolvo.exe"), environment, folder);
    EXPECT_EQ(L"default", settings.instance);
    EXPECT_EQ(LR"(Z:\b\bin\records\default)", settings.records);
    EXPECT_EQ(2u, settings.problems.size());
}

struct UriCase {
    const wchar_t* uri;
    const wchar_t* verb;  // null: refused
    Args targets;
    const wchar_t* origin;  // null: no origin parameter
};

// Scheme and verb match in any case, and the verb comes back in capitals. No "?" means OPEN, but a
// "?" with nothing behind it is refused. One trailing semicolon is dropped, whereas an empty
// target between two others is refused, as is a "+" number containing a letter. Unknown parameters
// such as x=1 are skipped.
TEST(CommandLine, ClientUrisOfEverySender) {
    const UriCase cases[] = {
        {L"tolvo:bob.jones?call&origin=OLTB", L"CALL", {L"bob.jones"}, L"OLTB"},
        {L"TOLVO:bob.jones?CALL", L"CALL", {L"bob.jones"}, nullptr},
        {L"tolvo:+4930123456?call&origin=", L"CALL", {L"+4930123456"}, L""},
        {L"tolvo:alice;+123?call&origin=OETB", L"CALL", {L"alice", L"+123"}, L"OETB"},
        {L"TOLVO:bob;?VOICEMAIL", L"VOICEMAIL", {L"bob"}, nullptr},
        {L"TOLVO:a1;b2?sms", L"SMS", {L"a1", L"b2"}, nullptr},
        {L"tolvo:bob?chat", L"CHAT", {L"bob"}, nullptr},
        {L"tolvo:abc", L"OPEN", {L"abc"}, nullptr},
        {L"tolvo:abc?userinfo&x=1&origin=TBTB", L"USERINFO", {L"abc"}, L"TBTB"},
        {L"http://example.com/", nullptr, {}, nullptr},
        {L"tolvo:?call", nullptr, {}, nullptr},
        {L"tolvo:a b?call", nullptr, {}, nullptr},
        {L"tolvo:a\"b?call", nullptr, {}, nullptr},
        {L"tolvo:a;;b?call", nullptr, {}, nullptr},
        {L"tolvo:+12a?call", nullptr, {}, nullptr},
        {L"tolvo:bob?dial", nullptr, {}, nullptr},
        {L"tolvo:bob?", nullptr, {}, nullptr},
    };
    for (const auto& c : cases) {
        const auto uri = ParseClientUri(c.uri);
        ASSERT_EQ(c.verb != nullptr, uri.has_value()) << testing::PrintToString(std::wstring(c.uri));
        // A refused row has a null verb and no parsed result, so neither may be touched below.
        if (!uri) continue;
        EXPECT_EQ(c.verb, uri->verb) << testing::PrintToString(std::wstring(c.uri));
        EXPECT_EQ(c.targets, uri->targets) << testing::PrintToString(std::wstring(c.uri));
        // An empty origin must stay distinct from a missing one: "origin=" gives an empty string,
        // no parameter gives nullopt.
        EXPECT_EQ(c.origin ? std::optional<std::wstring>(c.origin) : std::nullopt, uri->origin)
            << testing::PrintToString(std::wstring(c.uri));
    }
}

}  // namespace
}  // namespace tolvo
