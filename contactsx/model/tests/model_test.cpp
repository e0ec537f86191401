// The contacts control's model: display states and their tables, fields, sorting, lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "contactsx/model/handle_list.h"
#include "contactsx/model/model_objects.h"
#include "contactsx/model/to_bstr.h"
#include "contactsx/model/user_fields.h"
#include "contactsx/model/user_status.h"
#include "kit/com/bstr.h"

namespace TCX {
namespace {

using Obj::CUser;
using Obj::UserRef;

// A confirmed, unblocked contact with these properties on top.
UserRef Contact(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> properties) {
    auto user = MakeRef<CUser>();
    // These defaults come first so that the caller's properties can overwrite them. ISBLOCKED must
    // be there, because a user without it counts as blocked.
    user->Set(L"HANDLE", L"bob");
    user->Set(L"ISBLOCKED", L"FALSE");
    user->Set(L"BUDDYSTATUS", L"3");
    for (const auto& [name, value] : properties) user->Set(name, value);
    return user;
}

TEST(ModelObjects, ReferenceCountingDeletesWithTheLastHolder) {
    // Static because a member of a local struct cannot use the function's automatic variables.
    static int destroyed = 0;
    struct Probe : CRefCounted {
        ~Probe() override { ++destroyed; }
    };
    {
        TRef<Probe> first = MakeRef<Probe>();
        EXPECT_EQ(1, first->RefCount());
        TRef<Probe> second = first;
        EXPECT_EQ(2, first->RefCount());
        // The count is 2 here and stays 2; the reset below brings it to 1, so second still keeps
        // the object alive.
        first = first;  // assigning to itself keeps the object
        first.reset();
        EXPECT_EQ(0, destroyed);
    }
    // The end of the block dropped second, the last holder, and the destructor ran exactly once.
    EXPECT_EQ(1, destroyed);
}

TEST(ModelObjects, AbsentAndEmptyPropertiesReadTheSame) {
    CUser user;
    std::wstring value = L"unchanged";
    EXPECT_FALSE(user.Get(L"CITY", value));
    // A failed Get must not touch the caller's text.
    EXPECT_EQ(L"unchanged", value);
    EXPECT_EQ(L"", user.GetOrEmpty(L"CITY"));
    user.Set(L"CITY", L"Berlin");
    // The second Set overwrites, so one CITY remains, as the full listing below confirms.
    user.Set(L"CITY", L"Paris");
    EXPECT_TRUE(user.Get(L"CITY", value));
    EXPECT_EQ(L"Paris", value);
    EXPECT_EQ(L"", user.GetOrEmpty(L"city")) << "names are case-sensitive";

    // The protocol's names and any others, one bag, in name order.
    user.Set(L"TOPIC", L"news");
    // A temporary never shares an address with the vocabulary's string, so this name has to be
    // recognised by its text.
    user.Set(std::wstring(L"HANDLE"), L"bob");
    // Lower-case "city" is not a protocol name and is stored as text beside the numbered CITY.
    user.Set(L"city", L"lower");
    EXPECT_EQ(L"bob", user.GetOrEmpty(L"HANDLE"));
    EXPECT_EQ(L"lower", user.GetOrEmpty(L"city"));
    // The order is by code unit, so capitals precede lower case. The expected list mixes both
    // stores: CITY and HANDLE are numbered, TOPIC and city are text.
    EXPECT_EQ((std::vector<Obj::CData::Pair>{{L"CITY", L"Paris"}, {L"HANDLE", L"bob"}, {L"TOPIC", L"news"},
                                            {L"city", L"lower"}}),
              user.Properties());
}

TEST(UserStatus, DisplayStateTakesTheFirstRuleThatApplies) {
    struct Case {
        std::vector<std::pair<const wchar_t*, const wchar_t*>> properties;
        int state;
        int icon;
    };
    // The first three rows are all ONLINE, yet an empty handle, a block and an unconfirmed buddy
    // status each win over it. Call forwarding, in turn, changes OFFLINE and INVISIBLE from state
    // 4 to 11. Unmatched case, as in "online", ends in 4.
    const Case cases[] = {
        {{{L"HANDLE", L""}, {L"ONLINESTATUS", L"ONLINE"}}, 1, 213},
        {{{L"ISBLOCKED", L"TRUE"}, {L"ONLINESTATUS", L"ONLINE"}}, 2, 213},
        {{{L"BUDDYSTATUS", L"2"}, {L"ONLINESTATUS", L"ONLINE"}}, 3, 213},
        {{{L"ONLINESTATUS", L"OFFLINE"}}, 4, 210},
        {{{L"ONLINESTATUS", L"ONLINE"}}, 5, 212},
        {{{L"ONLINESTATUS", L"AWAY"}}, 6, 205},
        {{{L"ONLINESTATUS", L"NA"}}, 7, 209},
        {{{L"ONLINESTATUS", L"DND"}}, 8, 208},
        {{{L"ONLINESTATUS", L"TOLVOOUT"}}, 9, 215},
        {{{L"ONLINESTATUS", L"TOLVOME"}}, 10, 214},
        {{{L"ONLINESTATUS", L"OFFLINE"}, {L"IS_CF_ACTIVE", L"TRUE"}}, 11, 207},
        {{{L"ONLINESTATUS", L"INVISIBLE"}, {L"IS_CF_ACTIVE", L"TRUE"}}, 11, 207},
        {{{L"ONLINESTATUS", L"INVISIBLE"}}, 4, 210},
        {{{L"ONLINESTATUS", L"online"}}, 4, 210},
    };
    for (const auto& c : cases) {
        // A fresh contact for each row, so that no property leaks into the next one.
        auto user = Contact({});
        for (const auto& [name, value] : c.properties) user->Set(name, value);
        EXPECT_EQ(c.state, DisplayState(*user)) << ::testing::PrintToString(c.properties);
        EXPECT_EQ(c.icon, StatusIconId(DisplayState(*user)));
    }
    // Made without Contact, which would set ISBLOCKED to FALSE.
    CUser unblocked_unknown;
    unblocked_unknown.Set(L"HANDLE", L"x");
    EXPECT_EQ(2, DisplayState(unblocked_unknown)) << "a user without ISBLOCKED counts as blocked";
}

TEST(UserStatus, KeywordAndNumberTables) {
    // The keyword alone gives INVISIBLE its own number 12, whereas DisplayState shows such a user
    // as 4. The last row shows that case matters.
    const std::pair<const wchar_t*, int> keywords[] = {{L"ONLINE", 5}, {L"AWAY", 6},     {L"NA", 7},
                                                       {L"DND", 8},    {L"TOLVOOUT", 9}, {L"TOLVOME", 10},
                                                       {L"OFFLINE", 4}, {L"INVISIBLE", 12}, {L"UNKNOWN", 0},
                                                       {L"away", 0}};
    for (const auto& [keyword, state] : keywords) EXPECT_EQ(state, UserStatusFromKeyword(keyword)) << keyword;

    // States 11 and 1 have no online status of their own and map to unknown.
    const std::pair<int, TUserOnlineStatus> online[] = {
        {4, uonlstOffline},      {5, uonlstOnline},    {6, uonlstAway},    {7, uonlstNotAvailable},
        {8, uonlstDoNotDisturb}, {9, uonlstTolvoOut},  {10, uonlstTolvoMe}, {12, uonlstInvisible},
        {11, uonlstUnknown},     {1, uonlstUnknown}};
    for (const auto& [state, status] : online) EXPECT_EQ(status, OnlineStatusFromDisplayState(state)) << state;

    // These numbers are not display states: AWAY is 2 here but 6 there. The values -1 and 8 lie
    // just outside the range 0 to 7.
    const std::pair<int, const wchar_t*> words[] = {{0, L"OFFLINE"}, {1, L"ONLINE"},   {2, L"AWAY"},
                                                    {3, L"NA"},      {4, L"DND"},      {5, L"TOLVOOUT"},
                                                    {6, L"TOLVOME"}, {7, L"INVISIBLE"}, {-1, L"UNKNOWN"},
                                                    {8, L"UNKNOWN"}};
    for (const auto& [status, word] : words) EXPECT_EQ(word, UserStatusKeyword(status)) << status;

    EXPECT_EQ(clsRouting, CallStatusFromKeyword(L"ROUTING"));
    EXPECT_EQ(clsCancelled, CallStatusFromKeyword(L"CANCELLED"));
    EXPECT_EQ(clsVoicemailBufferingGreeting, CallStatusFromKeyword(L"VM_BUFFERING_GREETING"));
    EXPECT_EQ(clsRedialPending, CallStatusFromKeyword(L"REDIAL_PENDING"));
    // An unlisted keyword and a listed one in the wrong case both give clsUnknown.
    EXPECT_EQ(clsUnknown, CallStatusFromKeyword(L"LOCALHOLD"));
    EXPECT_EQ(clsUnknown, CallStatusFromKeyword(L"ringing"));

    // The same five properties that the display state cases above vary.
    for (const wchar_t* name : {L"HANDLE", L"ISBLOCKED", L"BUDDYSTATUS", L"ONLINESTATUS", L"IS_CF_ACTIVE"})
        EXPECT_TRUE(IsStatusProperty(name)) << name;
    EXPECT_FALSE(IsStatusProperty(L"CITY"));
}

TEST(UserFields, UserNameFallsBackFromDisplayNameToFullNameToHandle) {
    auto user = Contact({{L"DISPLAYNAME", L"Bobby"}, {L"FULLNAME", L"Bob Builder"}});
    EXPECT_EQ(L"Bobby", FieldValue(*user, L"$USERNAME"));
    // An empty name must be skipped just like an absent one.
    user->Set(L"DISPLAYNAME", L"");
    EXPECT_EQ(L"Bob Builder", FieldValue(*user, L"$USERNAME"));
    user->Set(L"FULLNAME", L"");
    EXPECT_EQ(L"bob", FieldValue(*user, L"$USERNAME"));
    EXPECT_EQ(L"", FieldValue(*user, L"$STATUS"));
    EXPECT_EQ(L"", FieldValue(*user, L"COUNTRY"));
    EXPECT_EQ(L"3", FieldValue(*user, L"BUDDYSTATUS"));
}

TEST(UserFields, CompareByField) {
    // The mixed case is deliberate: by code unit "Bert" would sort before "anna", so the name
    // checks below also show that case is ignored.
    const auto online = Contact({{L"ONLINESTATUS", L"ONLINE"}, {L"DISPLAYNAME", L"anna"}, {L"CITY", L"berlin"}});
    const auto away = Contact({{L"ONLINESTATUS", L"AWAY"}, {L"DISPLAYNAME", L"Bert"}, {L"CITY", L"Berlin"}});
    const auto tolvome = Contact({{L"ONLINESTATUS", L"TOLVOME"}, {L"DISPLAYNAME", L"Carl"}});
    const auto offline = Contact({{L"ONLINESTATUS", L"OFFLINE"}, {L"DISPLAYNAME", L"dora"}});

    EXPECT_EQ(-1, CompareByField(L"", *online, *away)) << "display state 5 against 6";
    EXPECT_EQ(1, CompareByField(L"", *tolvome, *away));
    // This key compares just whether each side counts as online, so ONLINE and AWAY tie although
    // their display states differ.
    EXPECT_EQ(0, CompareByField(L"$STATUS", *online, *away)) << "both online";
    EXPECT_EQ(1, CompareByField(L"$STATUS", *away, *tolvome)) << "TOLVOME does not count as online";
    EXPECT_EQ(-1, CompareByField(L"$STATUS", *offline, *online));
    // "anna" precedes "Bert", which would normally give -1; the negation turns it into 1.
    EXPECT_EQ(1, CompareByField(L"$USERNAME", *online, *away)) << "names compare negated";
    EXPECT_EQ(-1, CompareByField(L"$USERNAME", *offline, *tolvome));
    EXPECT_EQ(0, CompareByField(L"CITY", *online, *away)) << "values compare without case";
    // The second contact has no CITY, which reads as empty and sorts below "berlin".
    EXPECT_EQ(1, CompareByField(L"CITY", *online, *tolvome));

    // CITY ties at 0, so $USERNAME decides with 1.
    EXPECT_EQ(1, CompareByFields({L"CITY", L"$USERNAME"}, *online, *away)) << "the first non-zero key decides";
    EXPECT_EQ(0, CompareByFields({}, *online, *away));

    // The combo puts a before b when CompareByFields(keys, a, b) > 0.
    std::vector<UserRef> users = {offline, online, tolvome, away};
    // Greater-than puts the highest display state first: 10, 6, 5, 4, that is TOLVOME, AWAY,
    // ONLINE, OFFLINE.
    std::stable_sort(users.begin(), users.end(),
                     [](const UserRef& a, const UserRef& b) { return CompareByFields({L""}, *a, *b) > 0; });
    EXPECT_EQ(tolvome, users[0]);
    EXPECT_EQ(offline, users[3]);
    // With the same greater-than, the negated name comparison yields ascending names: anna, Bert,
    // Carl, dora.
    std::stable_sort(users.begin(), users.end(),
                     [](const UserRef& a, const UserRef& b) { return CompareByFields({L"$USERNAME"}, *a, *b) > 0; });
    EXPECT_EQ(online, users[0]) << "names ascend";
    EXPECT_EQ(offline, users[3]);
}

TEST(UserFields, CleanPhoneNumberKeepsPlusAndBlanks) {
    std::wstring number = L"+49 (30) 123-456";
    // Edits the text in place; the brackets and the hyphen go, the plus sign and both blanks stay.
    CleanPhoneNumber(number);
    EXPECT_EQ(L"+49 30 123456", number);
    Obj::CCustomMenuItem item;
    // An absent flag counts as not allowed.
    EXPECT_FALSE(IsForMultipleContacts(item));
    item.Set(L"ENABLE_MULTIPLE_CONTACTS", L"TRUE");
    EXPECT_TRUE(IsForMultipleContacts(item));
}

TEST(HandleList, FindsTheFirstUserWithAHandleAndFollowsChanges) {
    THandleList<CUser> users;
    auto first = Contact({{L"HANDLE", L"alice"}});
    // Shares its handle with first but is another object, so the checks can tell a lookup by
    // handle from one by identity.
    auto twin = Contact({{L"HANDLE", L"alice"}});
    auto bob = Contact({});
    users.Assign({first, twin, bob});
    EXPECT_EQ(first, users.Find(L"alice"));
    EXPECT_EQ(bob, users.Find(L"bob"));
    EXPECT_FALSE(users.Find(L"Alice")) << "handles compare exactly";
    // FindObject compares addresses and therefore reaches the twin that Find hides behind first.
    EXPECT_EQ(twin, users.FindObject(twin.get()));

    // Removal rebuilds the index, which lets the twin take over the handle.
    users.Remove(first.get());
    EXPECT_EQ(twin, users.Find(L"alice"));
    auto carol = Contact({{L"HANDLE", L"carol"}});
    users.Append(carol);
    EXPECT_EQ(carol, users.Find(L"carol"));
    // The local variable still holds first, so the pointer stays valid although the list has let
    // go of it.
    EXPECT_FALSE(users.FindObject(first.get()));

    carol->Set(L"HANDLE", L"caroline");
    // The old key still leads to carol, whose handle no longer matches; that triggers the rebuild,
    // and the second lookup misses. The order of these two checks matters: "caroline" is not in
    // the index until the rebuild, and a plain miss does not cause one.
    EXPECT_FALSE(users.Find(L"carol")) << "a stale index entry is not trusted";
    EXPECT_EQ(carol, users.Find(L"caroline")) << "found once the index was rebuilt";

    users.Clear();
    // The index holds raw pointers, so Clear must empty it together with the items.
    EXPECT_FALSE(users.Find(L"bob"));
    EXPECT_EQ(0u, users.size());
}

TEST(ToBstr, EmptyGivesANullBstrOtherwiseTheFullLength) {
    EXPECT_EQ(nullptr, ToBstr(L""));
    // The explicit length keeps the inner zero; built from the literal alone, the string would end
    // after "a".
    const std::wstring text(L"a\0b", 3);
    const auto bstr = kit::com::Bstr::adopt(ToBstr(text));
    ASSERT_TRUE(bstr);
    // A length of 3 shows that the conversion did not stop at the zero.
    EXPECT_EQ(3u, bstr.length());
    EXPECT_EQ(text, bstr.str());
}

}  // namespace
}  // namespace TCX
