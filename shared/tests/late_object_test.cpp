// Late-bound calls by name, with positional, omitted and named arguments, against the
// simulated Outlook.
#include <gtest/gtest.h>

#include "kit/testing/hresult.h"
#include "shared/runtime/fault.h"
#include "shared/tests/outlook_fixture.h"

namespace {

using namespace shared_testing;
using kit::com::missing;

// Each test runs once per Outlook version, with the simulated application supplied by the base
// fixture.
class LateObjectTest : public OutlookVersionTest {};

TEST_P(LateObjectTest, NamedArgumentsReachTheirParameters) {
    // The empty list means no positional arguments; both values reach their parameters by name
    // alone.
    LateObject explorer = modOutlookCode::oua.object(L"Explorers")
                              .call_object(L"Add", {}, {{L"DisplayMode", Variant(0L)}, {L"Folder", Variant(default_folder(6).dispatch())}});
    ASSERT_TRUE(explorer);
    EXPECT_EQ(L"Inbox", explorer.object(L"CurrentFolder").text(L"Name"));

    // Temporary comes after Name in the method's own parameter order, so this passes only if the
    // names decide and not the order given.
    LateObject bar = explorer.object(L"CommandBars")
                         .call_object(L"Add", {}, {{L"Temporary", Variant(true)}, {L"Name", Variant(L"Named bar")}});
    EXPECT_EQ(L"Named bar", bar.text(L"Name"));
    // missing() holds the second position as an omitted argument, and Temporary skips over the
    // optional ones in between.
    LateObject button = bar.object(L"Controls").call_object(L"Add", {Variant(1L), missing()}, {{L"Temporary", Variant(true)}});
    button.put(L"Caption", Variant(L"Call"));
    EXPECT_EQ(L"Call", button.text(L"Caption"));
    explorer.call(L"Close");
}

TEST_P(LateObjectTest, NamedArgumentOfAMethodOnAnItem) {
    LateObject mail = modOutlookCode::oua.call_object(L"CreateItem", {Variant(0L)});
    // Type 6 is Outlook's yes/no property, so the value can be read back as a flag.
    LateObject property = mail.object(L"UserProperties")
                              .call_object(L"Add", {Variant(L"Flagged"), Variant(6L)}, {{L"AddToFolderFields", Variant(false)}});
    property.put(L"Value", Variant(true));
    EXPECT_TRUE(mail.object(L"UserProperties").call_object(L"Find", {Variant(L"Flagged")}).flag(L"Value"));
}

TEST_P(LateObjectTest, FailuresCarryTheCalleesCodeTextAndTheCallersLine) {
    long line = 0;
    try {
        // The call has to stay on the next line, because the fault is expected to name the line of
        // the caller.
        line = __LINE__ + 1;
        modOutlookCode::oun.call(L"GetFolderFromID", {Variant(L"00FF")});
        FAIL() << "no fault";
    } catch (const shared::Fault& fault) {
        EXPECT_HR(static_cast<HRESULT>(0x8004010FL), fault.code());
        EXPECT_FALSE(fault.description().empty());
        EXPECT_EQ(line, fault.line());
    }
    try {
        // The name cannot be resolved, so the fault carries the lookup's own code and not one from
        // the method.
        modOutlookCode::oun.call(L"GetDefaultFolder", {}, {{L"NoSuchArgument", Variant(1L)}});
        FAIL() << "no fault";
    } catch (const shared::Fault& fault) {
        EXPECT_HR(DISP_E_UNKNOWNNAME, fault.code());
    }
    try {
        LateObject nothing;
        // An empty object raises 91, the number for an object variable that is not set, before any
        // call is made.
        nothing.text(L"Name");
        FAIL() << "no fault";
    } catch (const shared::Fault& fault) {
        EXPECT_EQ(91, fault.number());
    }
}

TEST_P(LateObjectTest, ValuesConvertAsVbAssignsThem) {
    // Both sides take only the digits before the first dot, so a longer build number in Version
    // does not matter.
    EXPECT_EQ(std::stol(std::wstring(GetParam())), modOutlookCode::fncLeadingNumber(modOutlookCode::oua.text(L"Version")));
    // A text is no object and raises a Fault, while an empty Variant gives an empty object.
    EXPECT_THROW(LateObject::from(Variant(L"text")), shared::Fault);
    EXPECT_FALSE(LateObject::from(Variant()));
    // Two lookups of the same folder have to compare as the same object.
    EXPECT_TRUE(default_folder(6).is(default_folder(6)));
    EXPECT_FALSE(default_folder(6).is(default_folder(10)));
    struct Case {
        Variant value;
        bool numeric;
    } cases[] = {{Variant(L"12"), true}, {Variant(L" -1.5 "), true}, {Variant(L"0042"), true},
                 {Variant(L"1e3"), false}, {Variant(L""), false}, {Variant(L"abc"), false},
                 {Variant(3L), true}, {Variant(true), true}, {Variant(), false}};
    for (const Case& c : cases) EXPECT_EQ(c.numeric, shared::is_numeric(c.value)) << *c.value.as_string();
}

INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(LateObjectTest);

}  // namespace
