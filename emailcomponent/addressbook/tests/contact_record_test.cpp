// The contact's own fields: the naked Tolvo name and its key, the upper-case ID, and the
// comparison of two contacts for the rules.
#include <gtest/gtest.h>

#include "emailcomponent/addressbook/contact_compare.h"
#include "emailcomponent/addressbook/contact_record.h"
#include "emailcomponent/addressbook/tolvo_name.h"

namespace tec::addressbook {
namespace {

// Each row puts one name and checks three forms of it. The naked name keeps its letter case, the
// key is the naked name in lower case, and the getter sets a lower-case "tolvo:" before the naked
// name. So "Echo.Test", put without a prefix, still reads back as "tolvo:Echo.Test". The prefix is
// removed in whatever case it comes and more than once: "tolvo:Tolvo:x" is kept as "x".
TEST(ContactRecord, TolvoNameIsKeptNakedWithItsLowerCaseKey) {
    struct Case {
        const wchar_t* put;
        const wchar_t* naked;
        const wchar_t* key;
        const wchar_t* get;
    } cases[] = {
        {L"tolvo:echo.test", L"echo.test", L"echo.test", L"tolvo:echo.test"},
        {L"TOLVO:abcd", L"abcd", L"abcd", L"tolvo:abcd"},
        {L"Echo.Test", L"Echo.Test", L"echo.test", L"tolvo:Echo.Test"},
        {L"tolvo:Tolvo:x", L"x", L"x", L"tolvo:x"},
    };
    for (const Case& c : cases) {
        ContactRecord r;
        r.set_tolvo_name(c.put);
        EXPECT_EQ(c.naked, *r.naked_name) << testing::PrintToString(std::wstring(c.put));
        EXPECT_EQ(c.key, *r.name_key);
        EXPECT_EQ(c.get, *r.tolvo_name());
    }
}

// Having no name and having an empty one are two states. The getter has no value before the first
// put, but holds an empty string after a clear.
TEST(ContactRecord, NoTolvoNameIsNullUntilSetAndEmptyAfterAnEmptyPut) {
    ContactRecord r;
    EXPECT_FALSE(r.tolvo_name().has_value());
    // The empty key matches a record that was never given a name, although its getter has no
    // value.
    EXPECT_TRUE(r.has_tolvo_key(L""));
    r.set_tolvo_name(L"tolvo:echo.test");
    EXPECT_TRUE(r.has_tolvo_key(L"echo.test"));
    // The key is compared exactly, so a caller must lower-case the text before asking.
    EXPECT_FALSE(r.has_tolvo_key(L"Echo.test"));
    r.clear_tolvo_name();
    // This has to stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(r.tolvo_name().has_value());
    EXPECT_EQ(L"", *r.tolvo_name());
}

// The ID is raised to upper case when it is set, while the lookup compares as it is: after "abc"
// is put, "ABC" matches and "abc" does not. Setting nullopt takes the stored ID away again.
TEST(ContactRecord, IdIsStoredInUpperCase) {
    ContactRecord r;
    r.set_id(std::wstring(L"abc"));
    EXPECT_TRUE(r.has_id_key(L"ABC"));
    EXPECT_FALSE(r.has_id_key(L"abc"));
    r.set_id(std::nullopt);
    EXPECT_FALSE(r.upper_id.has_value());
}

// The search key loses the prefix and is lower-cased, so a bare "tolvo:" gives an empty key.
// Making a name of a handle adds the prefix only where it is missing and does not double it.
TEST(TolvoName, SearchKeyAndHandleForms) {
    EXPECT_EQ(L"echo.test", tolvo_name_search_key(L"TOLVO:Echo.Test"));
    EXPECT_EQ(L"", tolvo_name_search_key(L"tolvo:"));
    EXPECT_EQ(L"tolvo:echo.test", tolvo_name_of_handle(L"echo.test"));
    EXPECT_EQ(L"tolvo:echo.test", tolvo_name_of_handle(L"tolvo:echo.test"));
    EXPECT_EQ(L"abcd", naked_tolvo_name(L"ToLvO:abcd"));
}

// The rows show which field decides. Two identities numbered 5 are the same though their second
// fields differ, and two with -1 are the same through the shared "ABC" though their last fields
// differ. Names that differ in case are not the same, and an empty identity does not even equal
// itself.
TEST(ContactCompare, EqualAndNotEqualAreEachOthersNegation) {
    ContactIdentity id5{5, L"", L"", L""};
    ContactIdentity id5b{5, L"X", L"", L""};
    ContactIdentity same_id{-1, L"ABC", L"", L""};
    ContactIdentity same_id_b{-1, L"ABC", L"", L"Other"};
    ContactIdentity lower_name{-1, L"", L"tolvo:abcd", L""};
    ContactIdentity upper_name{-1, L"", L"tolvo:ABCD", L""};
    ContactIdentity empty{};
    struct Case {
        const ContactIdentity& a;
        const ContactIdentity& b;
        bool same;
    } cases[] = {
        {id5, id5b, true},
        {same_id, same_id_b, true},
        {lower_name, upper_name, false},
        {empty, empty, false},
        {lower_name, lower_name, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.same, contact_filter_met(kMatchEqual, c.a, c.b));
        EXPECT_EQ(!c.same, contact_filter_met(kMatchNotEqual, c.a, c.b));
        // The value 2 is neither of the two match kinds above, and such a filter is met whether or
        // not the contacts are the same.
        EXPECT_TRUE(contact_filter_met(2, c.a, c.b));
    }
}

}  // namespace
}  // namespace tec::addressbook

namespace tec::addressbook {
namespace {

// Unfit is the answer for a wrong length and Invalid for a wrong character. The length is taken
// without the prefix: "abcd" with 4 characters passes, "abc" with 3 and the row of 33 do not, and
// "tolvo:" alone counts as empty. A "+" may lead a number but not stand inside a name.
TEST(TolvoNameForm, NamesAndNumbersOfTheRightLength) {
    struct Case {
        const wchar_t* handle;
        TolvoNameForm form;
    } cases[] = {
        {L"tolvo:abcd", TolvoNameForm::Valid},
        {L"TOLVO:echo.test-x", TolvoNameForm::Valid},
        {L"+4930123456", TolvoNameForm::Valid},
        {L"undisclosed_pstn:+1234", TolvoNameForm::Valid},
        {L"echo test", TolvoNameForm::Invalid},
        {L"abc+123", TolvoNameForm::Invalid},
        {L"abc", TolvoNameForm::Unfit},
        {L"abcdefghijklmnopqrstuvwxyz0123456", TolvoNameForm::Unfit},
        {L"undisclosed_pstn:+1", TolvoNameForm::Unfit},
        {L"", TolvoNameForm::Unfit},
        {L"tolvo:", TolvoNameForm::Unfit},
        {L"echo\u00e9test", TolvoNameForm::Invalid},
    };
    // The form is compared as an int, so a failure prints plain numbers followed by the handle.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(c.form), static_cast<int>(tolvo_name_form(c.handle)))
            << ::testing::PrintToString(std::wstring(c.handle));
}

}  // namespace
}  // namespace tec::addressbook
