// The actions' plain logic: stored button lists, the identifiers a list allows, the plan of
// a list for a kind and a target's action types, the action types of a contact, captions
// and the payment page's address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emailcomponent/actions/action_lists.h"
#include "emailcomponent/actions/action_table.h"
#include "emailcomponent/actions/action_texts.h"
#include "emailcomponent/actions/action_types.h"

namespace tec::actions {
namespace {

using Ids = std::set<long>;

// A piece counts when it is plain digits and names a known identifier. Any other piece is dropped
// and its neighbours stay: "3__x_12345678901_4_" loses the empty piece, the letter and the
// 11-digit number and still gives 3 and 4. Repeats collapse because the result is a set.
TEST(ButtonList, NamesOnlyTheKnownIdentifiersOfItsSoundPieces) {
    // This text is 100000 times "3_" followed by "4", 200001 characters in all. The 4 stands at
    // the very end without a separator, so a reader that stopped early or needed a final "_" would
    // lose it.
    const std::wstring huge = [] {
        std::wstring text;
        for (int i = 0; i < 100000; ++i) text += L"3_";
        return text + L"4";
    }();
    struct Case {
        std::wstring text;
        Ids ids;
    } cases[] = {
        {L"1_2_3_5_6_7_11_", {1, 2, 3, 5, 6, 7, 11}},
        {L"3__x_12345678901_4_", {3, 4}},      // empty, a letter, 11 digits
        {L"3_3_3_", {3}},                       // repeats
        {L"19_30_99_4294967299_9999999999_", {}},  // unknown, and too large for 32 bits
        {L"0_18_31_", {0, 18, 31}},
        {L"345", {}},                           // no separators: one unknown number
        {L"4", {4}},                            // no final "_"
        {L"-1_+3_ 4_4 _\x0663_", {}},           // signs, blanks, other digits
        {L"", {}},
        {huge, {3, 4}},
    };
    // The label is cut to 40 characters, so a failure of the long case does not print its whole
    // text.
    for (const Case& c : cases)
        EXPECT_EQ(c.ids, ParseButtonList(c.text)) << testing::PrintToString(c.text.substr(0, 40));
}

// A drop-down list gains 15, 16 and 17 even when none of its pieces is sound, as "x_" shows, and 2
// also brings 13. In a quick-launch list 3 brings 31, while 4 brings nothing.
TEST(ButtonList, AllowedSetsAreCompletedOnlyForAStoredText) {
    EXPECT_EQ((Ids{9, 15, 16, 17}), AllowedActions(ListKind::DropDown, std::wstring_view(L"9_")));
    EXPECT_EQ((Ids{2, 13, 15, 16, 17}), AllowedActions(ListKind::DropDown, std::wstring_view(L"2_")));
    EXPECT_EQ((Ids{15, 16, 17}), AllowedActions(ListKind::DropDown, std::wstring_view(L"x_")));
    EXPECT_EQ((Ids{}), AllowedActions(ListKind::DropDown, std::wstring_view(L"")));
    EXPECT_EQ((Ids{3, 4, 31}), AllowedActions(ListKind::QuickLaunch, std::wstring_view(L"3_4_")));
    EXPECT_EQ((Ids{4}), AllowedActions(ListKind::QuickLaunch, std::wstring_view(L"4_")));
    EXPECT_EQ((Ids{}), AllowedActions(ListKind::QuickLaunch, std::nullopt));
    // The full list ignores a stored text and its allowed set is empty. That set does not filter
    // there: the plans for ListKind::All further down still hold actions.
    EXPECT_EQ((Ids{}), AllowedActions(ListKind::All, std::wstring_view(L"3_")));
}

// Copies the real table in its own order, because a plan reports places in this vector, counted
// from 1.
std::vector<TableEntry> table() {
    std::vector<TableEntry> out;
    for (const ActionRow& row : kActionTable) out.push_back({row.id, row.type});
    return out;
}

// The table positions of a plan.
std::vector<size_t> orders(const std::vector<PlannedCopy>& plan) {
    // Keeps repeats and their order: an action planned once per phone number shows up as the same
    // position several times.
    std::vector<size_t> out;
    for (const PlannedCopy& c : plan) out.push_back(c.order);
    return out;
}

// The allowed set is worked out here from the same kind the request carries, so the two cannot
// disagree. Without a stored text the set is that of a setting that does not exist; passing {} for
// it means the same.
ListRequest request(ListKind kind, std::vector<TypeEntry> types, std::optional<std::wstring_view> stored = std::nullopt,
                    bool in_call = false, bool sms = false) {
    ListRequest r;
    r.kind = kind;
    r.types = std::move(types);
    r.allowed = AllowedActions(kind, stored);
    r.in_call = in_call;
    r.sms = sms;
    return r;
}

using Orders = std::vector<size_t>;
// One entry that matches by no particular contact type, for lists that are narrowed by their
// button list and the call and SMS states alone.
const std::vector<TypeEntry> kAll = {{ActionType_All}};

TEST(ActionList, QuickLaunchAndDropDownFollowTheirButtonLists) {
    EXPECT_EQ((Orders{1, 3}), orders(PlanActionList(table(), request(ListKind::QuickLaunch, kAll, L"3_4_"))));
    // During a call position 2, identifier 31, takes the place of position 1, identifier 3. The
    // stored text does not name 31; AllowedActions added it along with the 3.
    EXPECT_EQ((Orders{2, 3}), orders(PlanActionList(table(), request(ListKind::QuickLaunch, kAll, L"3_4_", true))));
    // The 9 gives position 15, and the added 15, 16 and 17 give 11, 12 and 13. Position 8, the
    // phone action, is there although the list does not name it.
    const auto dropdown = PlanActionList(table(), request(ListKind::DropDown, kAll, L"9_"));
    EXPECT_EQ((Orders{8, 11, 12, 13, 15}), orders(dropdown));
    // No contact is involved here, so the phone action stands for the first number.
    EXPECT_EQ(1, dropdown[0].phone_index);
    EXPECT_EQ((Orders{8}), orders(PlanActionList(table(), request(ListKind::DropDown, kAll, L""))));
    // A damaged list gives what its sound pieces name.
    EXPECT_EQ((Orders{1, 3}), orders(PlanActionList(table(), request(ListKind::QuickLaunch, kAll, L"3_3_zz_4_999999999999_"))));
}

TEST(ActionList, EveryPresetOfTheSettingsGivesItsActions) {
    // Both texts go through the same path as a stored setting, and the expected values are table
    // positions, not identifiers. In the default preset the quick-launch text "4_6_7_14_"
    // therefore becomes 3, 16, 17 for 4, 6 and 7, and 4 for the 14.
    struct Preset {
        const wchar_t* dropdown;
        const wchar_t* quick;
        bool sms;
        Orders dropdown_orders;
        Orders quick_orders;
    } presets[] = {
        // Default (ButtonsType 0), with and without SMS.
        {L"1_2_3_5_6_7_11_", L"4_6_7_14_", true, {1, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17}, {3, 4, 16, 17}},
        {L"1_2_3_5_6_7_11_", L"4_6_7_", false, {1, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17}, {3, 16, 17}},
        // All (1).
        {L"1_2_3_4_5_6_7_8_9_10_11_14_", L"1_3_4_5_6_7_8_9_10_11_14_", true,
         {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {1, 3, 4, 5, 6, 7, 14, 15, 16, 17, 18}},
        // Minimum (2).
        {L"3_", L"4_", false, {1, 8, 11, 12, 13}, {3}},
    };
    // The presets run outside a call, which is why position 2 is missing from their expected
    // plans, even from those that name 3.
    for (const Preset& p : presets) {
        EXPECT_EQ(p.dropdown_orders,
                  orders(PlanActionList(table(), request(ListKind::DropDown, kAll, p.dropdown, false, p.sms))))
            << testing::PrintToString(std::wstring(p.dropdown));
        EXPECT_EQ(p.quick_orders,
                  orders(PlanActionList(table(), request(ListKind::QuickLaunch, kAll, p.quick, false, p.sms))))
            << testing::PrintToString(std::wstring(p.quick));
    }
}

TEST(ActionList, TypesPickTheirActionsAndSmsNeedsTheClientsSmsCommands) {
    const std::vector<TypeEntry> user = {{T4ETolvoUser}};
    EXPECT_EQ((Orders{1, 3, 7, 10}), orders(PlanActionList(table(), request(ListKind::All, user))));
    // The full list keeps position 1 and adds position 2 during a call, where the quick-launch
    // list swaps one for the other.
    EXPECT_EQ((Orders{1, 2, 3, 7, 10}), orders(PlanActionList(table(), request(ListKind::All, user, {}, true))));
    const std::vector<TypeEntry> mobile = {{T4EMobile}};
    // The mobile type asks for one action, position 4, and without SMS commands nothing is left of
    // the plan.
    EXPECT_EQ((Orders{}), orders(PlanActionList(table(), request(ListKind::All, mobile))));
    EXPECT_EQ((Orders{4}), orders(PlanActionList(table(), request(ListKind::All, mobile, {}, false, true))));
    EXPECT_EQ((Orders{16, 17, 18}), orders(PlanActionList(table(), request(ListKind::All, {{T4EMultipleContact}}))));
    // An action that could not be read is left out; the positions of the others stay.
    std::vector<TableEntry> damaged = table();
    // Index 0 of the vector is position 1 of a plan. Were the positions counted over the readable
    // entries, the rest would move to 2, 6 and 9.
    damaged[0].present = false;
    EXPECT_EQ((Orders{3, 7, 10}), orders(PlanActionList(damaged, request(ListKind::All, user))));
}

// A contact with a Tolvo name and the numbers home, fax, mobile: one call copy per number
// that is no fax, each standing for its own number (1 and 3), never for the fax.
TEST(ActionList, PhoneCopiesStandForTheNumberTheyShow) {
    ContactFacts facts;
    facts.name = L"alice.smith";
    // The second flag marks a fax. The numbers are counted from 1 with the fax included, so the
    // mobile number is 3 and not 2.
    facts.numbers = {{true, false}, {true, true}, {true, false}};
    facts.has_mobile = true;
    const auto plan = PlanActionList(table(), request(ListKind::All, ActionTypesOf(facts, true), {}, false, true));
    // Position 8 stands twice, at plan indexes 4 and 5, which the next two checks read.
    EXPECT_EQ((Orders{1, 3, 4, 7, 8, 8, 10}), orders(plan));
    EXPECT_EQ(1, plan[4].phone_index);
    EXPECT_EQ(3, plan[5].phone_index);
    // Quick-launch lists hold no phone copies.
    const auto quick = PlanActionList(table(), request(ListKind::QuickLaunch, ActionTypesOf(facts, true), L"3_12_"));
    EXPECT_EQ((Orders{1}), orders(quick));
}

TEST(ActionTypes, ByEmailNameAndOwnName) {
    // The types are compared as a vector, so their order is checked as well as their presence. The
    // last argument is the second one of ActionTypesOf.
    auto types = [](bool email, const wchar_t* name, bool differ) {
        ContactFacts f;
        f.has_email = email;
        f.name = name;
        std::vector<long> out;
        for (const TypeEntry& t : ActionTypesOf(f, differ)) out.push_back(t.type);
        return out;
    };
    using Types = std::vector<long>;
    EXPECT_EQ((Types{T4ETolvoUser, T4EContact, T4EContactEmail}), types(true, L"abc", true));
    EXPECT_EQ((Types{T4EContactEmail}), types(true, L"abc", false));
    EXPECT_EQ((Types{T4ENotTolvo, T4EEmailNotTolvo, T4EContactEmail, T4EContact}), types(true, L"", true));
    EXPECT_EQ((Types{T4ETolvoUser, T4EContact}), types(false, L"abc", true));
    // With the last flag false, the contact named abc gets the same types as a contact that has no
    // Tolvo name.
    EXPECT_EQ((Types{T4ENotTolvo, T4EContact}), types(false, L"abc", false));
    EXPECT_EQ((Types{T4ENotTolvo, T4EContact}), types(false, L"", true));

    ContactFacts f;
    f.name = L"abc";
    f.full_name = L"A B";
    f.has_email = true;
    f.friend_of_user = true;
    // The second number has its first flag false and gives no type, but it still counts: the fax
    // after it keeps index 3.
    f.numbers = {{true, false}, {false, false}, {true, true}};
    // The mobile type comes from this text here; has_mobile is not set.
    f.client_mobile = L"+4917";
    f.voicemail = true;
    const std::vector<TypeEntry> expected = {{T4ETolvoUser},    {T4ETolvoNotPending}, {T4EContact},
                                             {T4EContactEmail}, {T4ETolvoOut, 1},     {T4ETolvoOutFax, 3},
                                             {T4EMobile},       {T4EVoiceMail},       {TFEEMAILUNKNOWN}};
    EXPECT_EQ(expected, ActionTypesOf(f, true));
    // Having an identifier changes the last entry from unknown to known.
    f.has_id = true;
    EXPECT_EQ(T4EEMAILKNOWN, ActionTypesOf(f, true).back().type);
}

TEST(ActionTexts, CaptionsForAContact) {
    // Each %s is replaced by the name, and a missing template or name gives the text <empty>.
    EXPECT_EQ(L"Call abc and abc", ContactCaption(L"Call %s and %s", L"abc"));
    EXPECT_EQ(L"<empty>", ContactCaption(L"", L"abc"));
    EXPECT_EQ(L"<empty>", ContactCaption(L"%s", L""));
    // The X in the template is the place of the address. Without an address it stays as it is,
    // while %s is still filled.
    EXPECT_EQ(L"Add the address bob@example.com to an existing Outlook contact",
              OutlookContactCaption(L"Add the address X to an existing %s contact", L"Outlook", L"bob@example.com"));
    EXPECT_EQ(L"Add the address X to an existing Outlook contact",
              OutlookContactCaption(L"Add the address X to an existing %s contact", L"Outlook", L""));
    // Just the first %s is filled here; the second stays, unlike in ContactCaption.
    EXPECT_EQ(L"Open  contact for %s", OutlookContactCaption(L"Open %s contact for %s", L"", L""));
    // The label and the display number are preferred; the general word and the number to call step
    // in when those are missing.
    EXPECT_EQ(L"Mobile +49 170", PhoneCaption(L"Mobile", L"Call", L"+49 170", L"+49170"));
    EXPECT_EQ(L"Call +49170", PhoneCaption(L"", L"Call", L"", L"+49170"));
}

TEST(ActionTexts, PaymentAddressEncodesTheAddressAndNeedsAPlainHost) {
    // An address of std::nullopt means that no page address is made, either because the host is
    // not a plain name with an optional numeric port or because the e-mail address is missing.
    struct Case {
        const wchar_t* host;
        const wchar_t* email;
        std::optional<std::wstring> address;
    } cases[] = {
        {L"www.paypal.com", L"bob@example.com", L"https://www.paypal.com/xclick/business=bob%40example.com"},
        {L"pay.example:8443", L"a@b", L"https://pay.example:8443/xclick/business=a%40b"},
        {L"www.paypal.com", L"a@b.c&cmd=_x#f?y=\"1\" %", L"https://www.paypal.com/xclick/business=a%40b.c%26cmd%3D_x%23f%3Fy%3D%221%22%20%25"},
        {L"", L"bob@example.com", std::nullopt},
        {L"www.paypal.com", L"", std::nullopt},
        {L"evil.example/path", L"a@b", std::nullopt},
        {L"file:", L"a@b", std::nullopt},
        {L"host:port", L"a@b", std::nullopt},
        {L"a b", L"a@b", std::nullopt},
        {L"\\\\server\\share", L"a@b", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.address, PaymentAddress(c.host, c.email)) << testing::PrintToString(std::wstring(c.host));
}

}  // namespace
}  // namespace tec::actions
