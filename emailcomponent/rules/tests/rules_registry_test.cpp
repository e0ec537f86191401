// ITEC::SaveRules and LoadRules through the registry of the test prefix: round trips of
// every filter and action type with Unicode and long texts, the stored format as the
// settings and a rules editor see it, hostile stored data, and loads that keep the rules
// only while nothing changed.
#include <windows.h>
#include <ole2.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <functional>

#include "emailcomponent/rules/tests/rules_fixture.h"
#include "kit/win/registry.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using namespace tec::rules::testing;

namespace {

// Reads a property by name through IDispatch, as a script would. Failures come back as marker
// texts and not as test failures, so they show up in the compared descriptions.
std::wstring text_of(IDispatch* object, const wchar_t* name) {
    Variant value;
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
        return L"<no " + std::wstring(name) + L">";
    // A property without parameters is read with an empty DISPPARAMS.
    DISPPARAMS none = {};
    if (FAILED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.put(), nullptr,
                              nullptr)))
        return L"<failed>";
    // Checked before the conversion to text, so an object is reported as such and isn't asked for
    // a text of its own.
    if (value.vt() == VT_DISPATCH) return L"<object>";
    auto s = value.as_string();
    return s ? *s : L"<?>";
}

// Both types are named at the call because Item can't be deduced from a lambda. The visitor gets a
// plain pointer that is valid during the call only, unless it takes a reference.
template <class List, class Item>
void each(List* list, const std::function<void(Item*)>& visit) {
    long n = 0;
    // A null list counts as empty, so callers can pass the result of a failed try_query directly.
    // n starts at 0 for the same outcome when get_Count fails.
    if (!list) return;
    list->get_Count(&n);
    for (long i = 1; i <= n; ++i) {
        ComPtr<Item> item;
        list->get_Item(i, item.put());
        visit(item.get());
    }
}

template <class List>
std::wstring texts(List* list) {
    std::wstring all;
    long n = 0;
    list->get_Count(&n);
    for (long i = 1; i <= n; ++i) {
        Bstr t;
        list->get_Item(i, t.put());
        // The comma follows each item, so empty items stay visible: "a" and "" give "a,,".
        all += t.str() + L",";
    }
    return all;
}

// The contact's ID is left out on purpose of comparison: it isn't stored, and including it would
// make the text before a save differ from the one after a load.
std::wstring describe_contact(IABContact* c) {
    std::wstring d = L"{" + text_of(c, L"FirstName") + L"/" + text_of(c, L"FullName") + L"/" + text_of(c, L"TolvoName");
    ComPtr<IPhoneNumberCollection> numbers;
    c->get_PhoneNumbers(numbers.put());
    each<IPhoneNumberCollection, IPhoneNumber>(numbers.get(), [&](IPhoneNumber* p) {
        VARIANT_BOOL fax = 0, mobile = 0;
        p->get_IsFax(&fax);
        p->get_IsMobile(&mobile);
        d += L" #" + text_of(p, L"NumberToCall") + L"/" + text_of(p, L"NumberToDisplay") + L"/" + text_of(p, L"Name") +
             (fax ? L"/fax" : L"") + (mobile ? L"/mobile" : L"");
    });
    ComPtr<IEmailsCollection> emails;
    ComPtr<ICountryCollection> countries;
    c->get_Emails(emails.put());
    c->get_Countries(countries.put());
    return d + L" mails " + texts(emails.get()) + L" countries " + texts(countries.get()) + L"}";
}

// Everything a rule collection holds, as one text.
std::wstring describe(IRuleCollection* rules) {
    std::wstring d;
    // Built in collection order with the enum values as numbers, so a changed order and an
    // out-of-range value such as 5 both show in the text.
    each<IRuleCollection, IRule>(rules, [&](IRule* r) {
        TTriggerType trigger = Trigger_Unknown;
        TRuleMatchingType matching = RuleMatching_AllFilters;
        r->get_Trigger(&trigger);
        r->get_MatchingType(&matching);
        d +=
            L"rule " + text_of(r, L"Name") + L" " + std::to_wstring(trigger) + L" " + std::to_wstring(matching) + L"\n";
        ComPtr<IFilterCollection> filters;
        r->get_Filters(filters.put());
        each<IFilterCollection, IRuleFilter>(filters.get(), [&](IRuleFilter* f) {
            TFilterType type = Filter_Unknown;
            TFilterMatchType match = FilterMatch_Equal;
            Variant pattern;
            f->get_Type(&type);
            f->get_Match(&match);
            f->get_Pattern(pattern.put());
            d += L" filter " + std::to_wstring(type) + L" " + std::to_wstring(match) + L" ";
            // The three kinds of pattern look different: a text is quoted, a contact stands in
            // braces, and an empty Variant gives "vt0". An empty text ('') therefore can't pass
            // for a missing pattern.
            if (pattern.vt() == VT_BSTR)
                d += L"'" + *pattern.as_string() + L"'";
            else if (pattern.vt() == VT_DISPATCH)
                d += describe_contact(ComPtr<IDispatch>(V_DISPATCH(&pattern.get())).try_query<IABContact>().get());
            else
                d += L"vt" + std::to_wstring(pattern.vt());
            d += L"\n";
        });
        ComPtr<IRuleActionCollection> actions;
        r->get_Actions(actions.put());
        each<IRuleActionCollection, IRuleAction>(actions.get(), [&](IRuleAction* a) {
            TRuleActionType type = RuleAction_Unknown;
            a->get_Type(&type);
            d += L" action " + std::to_wstring(type) + L" " + text_of(a, L"Subject") + L" " + text_of(a, L"Body");
            ComPtr<IDispatch> list;
            a->get_Recipient(list.put());
            // The recipient list is handed out as IDispatch and has to be queried for its
            // collection interface before it can be walked.
            each<IABContactsCollection, IABContact>(list.try_query<IABContactsCollection>().get(),
                                                    [&](IABContact* c) { d += L" " + describe_contact(c); });
            d += L"\n";
        });
    });
    return d;
}

// The tag keeps the contacts of one rule apart. Only the fax flag is set on the number, so an
// exchange of the two flags in storage would show.
ComPtr<IABContact> full_contact(const wchar_t* tag) {
    auto c = contact((std::wstring(L"Zoë ") + tag + L" Ångström").c_str(), (std::wstring(L"tolvo:zoe.") + tag).c_str());
    c->put_FirstName(Bstr(L"Zoë").get());
    // Set so that the round trip test can check that it is gone after a load.
    c->put_ID(Bstr(L"id-not-stored").get());
    c->AddEmail(Bstr(std::wstring(L"zoe.") + tag + L"@example.com").get());
    c->AddCountry(Bstr(L"49").get());
    ComPtr<IPhoneNumber> number;
    // The number is created by the contact, filled, and then added to the contact's collection in
    // a step of its own.
    c->CreatePhoneNumber(number.put());
    number->put_NumberToCall(Bstr(L"+4930123456").get());
    number->put_NumberToDisplay(Bstr(L"030 123456").get());
    number->put_Name(Bstr(L"Büro").get());
    number->put_IsFax(VARIANT_TRUE);
    ComPtr<IPhoneNumberCollection> numbers;
    c->get_PhoneNumbers(numbers.put());
    numbers->Add(number.get());
    return c;
}

class RulesRegistryTest : public TecRulesTest {
protected:
    // The path is relative to HKEY_CURRENT_USER and lies below the options key of this test's
    // host, which TearDown deletes together with the rules.
    std::wstring rules_key() const { return tec::testing::HostKey(host) + L"\\Rules"; }

    // Returns nothing because ASSERT_HR needs a void function. The tests rely on the order and
    // counts made here: three rules, the first with seven filters and four actions, the other two
    // with none.
    void add_sample_rules() {
        const std::wstring long_body(5000, L'ж');
        // Kept in a variable because it is used twice, as the pattern of the first filter and as
        // the recipient of the third action; the other contacts are temporaries that live until
        // the whole initialiser is done.
        auto zoe = full_contact(L"1");
        const std::vector<ComPtr<IRule>> all = {
            rule(L"Mails von Zoë → SMS", Trigger_Incoming_Mail, RuleMatching_AnyOfFilters,
                 {filter(Filter_mailSender, FilterMatch_Equal, person(zoe.get())),
                  filter(Filter_mailSubject, FilterMatch_Contains, text(L"Rechnung €")),
                  filter(Filter_mailBody, FilterMatch_Notcontains, text(std::wstring(1500, L'x').c_str())),
                  filter(Filter_msgText, FilterMatch_NotEqual, text(L"")),
                  filter(Filter_msgSender, FilterMatch_Unknown, person(full_contact(L"2").get())),
                  filter(Filter_Caller, FilterMatch_NotEqual, person(full_contact(L"3").get())),
                  filter(Filter_Unknown, FilterMatch_Equal, Variant())},
                 {action(RuleAction_SendSMS, long_body.c_str(), {full_contact(L"4").get(), full_contact(L"5").get()}),
                  action(RuleAction_SendMessage, L"Nachricht", {}), action(RuleAction_SendEmail, L"", {zoe.get()}),
                  action(RuleAction_Unknown, L"unknown")}),
            rule(nullptr, Trigger_Incoming_Call, RuleMatching_AllFilters, {}, {}),
            rule(L"reminder", Trigger_Unknown, static_cast<TRuleMatchingType>(5), {}, {}),
        };
        // action() has no parameter for a subject, so the third action gets one afterwards. This
        // happens before the rules are added to the main object's collection.
        ComPtr<IRuleAction> a;
        ComPtr<IRuleActionCollection> actions;
        all[0]->get_Actions(actions.put());
        actions->get_Item(3, a.put());
        a->put_Subject(Bstr(L"Betreff ✓").get());
        for (const auto& r : all) ASSERT_HR(S_OK, rules->Add(r.get()));
    }
};

TEST_F(RulesRegistryTest, RoundTripOfEveryFilterAndActionType) {
    add_sample_rules();
    const std::wstring before = describe(rules.get());
    ASSERT_HR(S_OK, tec->SaveRules());
    ASSERT_HR(S_OK, tec->LoadRules());
    // Both sides are texts made by the same function, so a mismatch prints the two complete
    // descriptions.
    EXPECT_EQ(before, describe(rules.get()));

    // A contact pattern comes back bound to the main object, without what is not stored.
    ComPtr<IRule> r;
    ComPtr<IFilterCollection> filters;
    ComPtr<IRuleFilter> f;
    rules->get_Item(1, r.put());
    r->get_Filters(filters.put());
    filters->get_Item(1, f.put());
    Variant pattern;
    f->get_Pattern(pattern.put());
    auto zoe = ComPtr<IDispatch>(V_DISPATCH(&pattern.get())).try_query<IABContact>();
    ASSERT_TRUE(zoe);
    ComPtr<IDispatch> holder;
    EXPECT_HR(S_OK, zoe->get_TEC(holder.put()));
    EXPECT_TRUE(holder);
    // full_contact gave the contact an ID. Its absence shows that the contact was read from the
    // registry and that the load didn't just keep the objects in memory.
    EXPECT_EQ(L"", text_of(zoe.get(), L"ID"));

    // The format as other readers of the key see it.
    const auto stored = kit::win::open_key(HKEY_CURRENT_USER, rules_key());
    ASSERT_TRUE(stored);
    // value_or supplies a number that differs from the expected one, so a missing value fails the
    // check and doesn't slip through.
    EXPECT_EQ(3u, kit::win::get_dword(stored.get(), L"").value_or(0));
    const auto phone = kit::win::open_key(HKEY_CURRENT_USER, rules_key() + L"\\1\\Filters\\1\\0\\PhoneNumbers\\1");
    // VARIANT_TRUE is -1, which is 0xFFFFFFFF as a DWORD.
    EXPECT_EQ(0xFFFFFFFFu, kit::win::get_dword(phone.get(), L"IsFax").value_or(0));
    // The fallback is 1 here because 0 is the expected value: a missing IsMobile must not look
    // like a stored false.
    EXPECT_EQ(0u, kit::win::get_dword(phone.get(), L"IsMobile").value_or(1));
    const auto action1 = kit::win::open_key(HKEY_CURRENT_USER, rules_key() + L"\\1\\Actions\\1");
    EXPECT_EQ(std::wstring(5000, L'ж'), kit::win::get_string(action1.get(), L"Body").value_or(L""));
    const auto contact_filter = kit::win::open_key(HKEY_CURRENT_USER, rules_key() + L"\\1\\Filters\\1");
    // The contact is in the subkey "0"; the text beside it exists but is empty, which "<missing>"
    // tells apart from an absent value.
    EXPECT_EQ(L"", kit::win::get_string(contact_filter.get(), L"Pattern").value_or(L"<missing>"));
    const auto no_pattern = kit::win::open_key(HKEY_CURRENT_USER, rules_key() + L"\\1\\Filters\\7");
    // The seventh filter was made with an empty Variant, and for that no value is written at all.
    EXPECT_FALSE(kit::win::get_string(no_pattern.get(), L"Pattern"));
}

TEST_F(RulesRegistryTest, SavingFewerRulesAndLoadingTwice) {
    add_sample_rules();
    ASSERT_HR(S_OK, tec->SaveRules());
    // Removes the unnamed rule, so "reminder" moves from place 3 to place 2 and the next save
    // writes it to the key "2".
    ASSERT_HR(S_OK, rules->Remove(2));
    ASSERT_HR(S_OK, tec->SaveRules());
    EXPECT_EQ(2u, kit::win::get_dword(kit::win::open_key(HKEY_CURRENT_USER, rules_key()).get(), L"").value_or(0));
    // The key "3" is left over from the first save; only the count of 2 excludes it from loading.
    EXPECT_TRUE(kit::win::key_exists(HKEY_CURRENT_USER, rules_key() + L"\\3"));
    // Two loads still give 2 rules and not 4: a load replaces the contents of the collection and
    // doesn't append to them.
    for (int i = 0; i < 2; ++i) {
        ASSERT_HR(S_OK, tec->LoadRules());
        long n = 0;
        rules->get_Count(&n);
        EXPECT_EQ(2, n);
    }
}

TEST_F(RulesRegistryTest, AHostWithoutRulesGetsTheKeyAndNoRules) {
    ASSERT_HR(S_OK, rules->Add(rule(L"in memory", Trigger_Unknown, RuleMatching_AllFilters, {}, {}).get()));
    // Checks the starting point: adding a rule changes memory only, so the key found below was
    // made by LoadRules.
    ASSERT_FALSE(kit::win::key_exists(HKEY_CURRENT_USER, rules_key()));
    ASSERT_HR(S_OK, tec->LoadRules());
    EXPECT_TRUE(kit::win::key_exists(HKEY_CURRENT_USER, rules_key()));
    // Starts at -1 so that a get_Count that writes nothing can't pass for an empty collection.
    long n = -1;
    rules->get_Count(&n);
    EXPECT_EQ(0, n);
}

// Unlike the missing "Rules" key of the test before, a missing options key of the host is an error
// for loading and for saving.
TEST_F(RulesRegistryTest, NoOptionsKeyNoRules) {
    tec::testing::DeleteHostKey(host);
    EXPECT_HR(E_FAIL, tec->LoadRules());
    EXPECT_HR(E_FAIL, tec->SaveRules());
}

// Counts every key below root\path.
size_t keys_below(const std::wstring& path) {
    kit::win::UniqueHKey key = kit::win::open_key(HKEY_CURRENT_USER, path);
    if (!key) return 0;
    DWORD subkeys = 0;
    RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
    // Starts with the direct subkeys and adds what lies below each. For a key with one subkey that
    // itself has one, that is 1 + 1 = 2. A path that can't be opened counts as 0.
    size_t total = subkeys;
    for (DWORD i = 0; i < subkeys; ++i) {
        wchar_t name[256];
        // Set again for each key because RegEnumKeyExW overwrites it with the length of the name
        // it found. Key names have at most 255 characters, so 256 leaves room for the terminating
        // null.
        DWORD length = 256;
        if (RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            total += keys_below(path + L"\\" + name);
    }
    return total;
}

TEST_F(RulesRegistryTest, HostileStoredDataLoadsWhatIsSound) {
    add_sample_rules();
    ASSERT_HR(S_OK, tec->SaveRules());
    const std::wstring k = rules_key();
    // These helpers open a key that is already there and replace one value, so the damage adds no
    // keys.
    auto set_dword = [](const std::wstring& path, const wchar_t* name, DWORD v) {
        kit::win::set_dword(kit::win::open_key(HKEY_CURRENT_USER, path, KEY_WRITE).get(), name, v);
    };
    auto set_string = [](const std::wstring& path, const wchar_t* name, const wchar_t* v) {
        kit::win::set_string(kit::win::open_key(HKEY_CURRENT_USER, path, KEY_WRITE).get(), name, v);
    };
    set_dword(k, L"", 0x7FFFFFFF);                                     // a huge count: items 1 to 3 are there
    set_string(k + L"\\1", L"Trigger", L"3");                          // a number stored as a text
    set_dword(k + L"\\1", L"Name", 12);                                // a text stored as a number
    set_dword(k + L"\\1\\Filters", L"", 1000000);                      // filters 1..7 stored
    kit::win::delete_tree(HKEY_CURRENT_USER, k + L"\\1\\Filters\\3");  // a gap after filter 2
    set_string(k + L"\\1\\Actions", L"", L"4");                        // a count of the wrong type
    kit::win::delete_tree(HKEY_CURRENT_USER, k + L"\\1\\Filters\\1\\0\\Emails");  // a missing sub-collection
    set_dword(k + L"\\2", L"", 5);                         // a rule record with a count of its own
    kit::win::delete_tree(HKEY_CURRENT_USER, k + L"\\3");  // the third rule is gone
    // Counted after the damage is done and before the load, so the comparison covers only what
    // LoadRules does.
    const size_t keys_before = keys_below(tec::testing::HostKey(host));

    ASSERT_HR(S_OK, tec->LoadRules());
    EXPECT_EQ(keys_before, keys_below(tec::testing::HostKey(host)));  // reading made no key
    long n = 0;
    rules->get_Count(&n);
    // Rules 1 and 2 are left. Reading ends at the missing "3" in spite of the huge count, and the
    // extra count of 5 on the second rule's own key has no effect on the number of rules.
    ASSERT_EQ(2, n);
    ComPtr<IRule> first;
    rules->get_Item(1, first.put());
    // Starts with a value other than the expected one, so a getter that writes nothing fails the
    // check.
    TTriggerType trigger = Trigger_Incoming_Call;
    first->get_Trigger(&trigger);
    EXPECT_EQ(Trigger_Unknown, trigger);
    EXPECT_EQ(L"", text_of(first.get(), L"Name"));
    ComPtr<IFilterCollection> filters;
    ComPtr<IRuleActionCollection> actions;
    first->get_Filters(filters.put());
    first->get_Actions(actions.put());
    filters->get_Count(&n);
    // Filters 1 and 2 are read and the gap at 3 ends the list, so the stored 4 to 7 are not
    // reached. The first one still loads although its contact has lost its emails.
    EXPECT_EQ(2, n);
    actions->get_Count(&n);
    // The text "4" is not taken as a count, so none of the four stored actions is read.
    EXPECT_EQ(0, n);
}

// The registry path of HKEY_CURRENT_USER as the kernel names it, for a link's target.
std::wstring user_registry_path() {
    // HKEY_CURRENT_USER is a predefined handle and has no meaning inside a link's target. The
    // kernel path of the user's hive contains the user's SID, which is taken from the process
    // token. An empty result means that a step failed.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    // Takes over the token at once, so the early returns below close it too.
    kit::win::UniqueKernelHandle owned(token);
    DWORD size = 0;
    // This first call is expected to fail: with no buffer it only reports the size needed, which
    // the second call then uses.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return L"";
    LPWSTR sid = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) return L"";
    std::wstring path = L"\\Registry\\User\\" + std::wstring(sid);
    // ConvertSidToStringSidW allocates the string with the local allocator, so LocalFree has to
    // release it. The path has its own copy by then.
    LocalFree(sid);
    return path;
}

TEST_F(RulesRegistryTest, ALinkBackToTheRulesIsNotFollowed) {
    add_sample_rules();
    ASSERT_HR(S_OK, tec->SaveRules());
    // Recipient "3" of the first action: a link to the rules key itself, a loop.
    const std::wstring recipients = rules_key() + L"\\1\\Actions\\1\\Recipient";
    // The action has two recipients. The count is raised to 3 so that the link at "3" falls within
    // the range and is really tried.
    kit::win::set_dword(kit::win::open_key(HKEY_CURRENT_USER, recipients, KEY_WRITE).get(), L"", 3);
    kit::win::UniqueHKey link;
    // A link must be made as such when the key is created. Volatile keeps it in memory only, so it
    // doesn't outlast the loaded hive.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (recipients + L"\\3").c_str(), 0, nullptr,
                        REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE, KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr,
                        link.put(), nullptr) != ERROR_SUCCESS)
        GTEST_SKIP() << "this registry makes no links";
    const std::wstring target = user_registry_path() + L"\\" + rules_key();
    // The target of a registry link is stored without a terminating null, hence size() and not
    // size() + 1 characters.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK,
                                            reinterpret_cast<const BYTE*>(target.c_str()),
                                            static_cast<DWORD>(target.size() * sizeof(wchar_t))));
    // Our own handle is closed first, so the load and the save meet the link with no handle of the
    // test on it.
    link.reset();
    ASSERT_HR(S_OK, tec->LoadRules());
    long n = 0;
    rules->get_Count(&n);
    EXPECT_EQ(3, n);
    ComPtr<IRule> first;
    ComPtr<IRuleActionCollection> actions;
    ComPtr<IRuleAction> a;
    ComPtr<IDispatch> list;
    rules->get_Item(1, first.put());
    first->get_Actions(actions.put());
    actions->get_Item(1, a.put());
    a->get_Recipient(list.put());
    list.try_query<IABContactsCollection>()->get_Count(&n);
    // Only the two real recipients are loaded, and the link is not counted as an empty third one.
    // The rules around it are complete, as the 3 above shows.
    EXPECT_EQ(2, n);
    // Saving over the link leaves what it leads to alone.
    ASSERT_HR(S_OK, tec->SaveRules());
    EXPECT_EQ(3u, kit::win::get_dword(kit::win::open_key(HKEY_CURRENT_USER, rules_key()).get(), L"").value_or(0));
    HKEY raw = nullptr;
    // REG_OPTION_OPEN_LINK opens the link itself; without it the open would lead to the rules key,
    // and the delete would be aimed at that. A failed open is accepted, since the save may already
    // have removed the link.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (recipients + L"\\3").c_str(), REG_OPTION_OPEN_LINK, DELETE, &raw) ==
        ERROR_SUCCESS) {
        kit::win::UniqueHKey owned(raw);
        // The empty name stands for the opened key itself.
        RegDeleteKeyW(owned.get(), L"");
    }
}

// Tests compare the pointer returned here to see whether a load kept the rule objects or made new
// ones.
ComPtr<IRule> first_rule(IRuleCollection* rules) {
    ComPtr<IRule> r;
    rules->get_Item(1, r.put());
    return r;
}

// The rules stay loaded while nothing changed; any change to the stored rules or to the
// loaded objects makes the next load read the registry again.
TEST_F(RulesRegistryTest, LoadsKeepTheRulesOnlyWhileNothingChanged) {
    add_sample_rules();
    ASSERT_HR(S_OK, tec->SaveRules());
    ASSERT_HR(S_OK, tec->LoadRules());
    const std::wstring stored = describe(rules.get());
    // Holding this reference matters for the comparison: the old rule can't be freed, so a newly
    // made one can't turn up at the same address and look like it.
    auto loaded = first_rule(rules.get());
    ASSERT_HR(S_OK, tec->LoadRules());
    EXPECT_EQ(loaded.get(), first_rule(rules.get()).get());

    // stored_changed selects the expectation: after a change in memory the load must bring back
    // the former description, after a change in the registry it must give a new one.
    struct Change {
        const wchar_t* what;
        std::function<void()> make;
        bool stored_changed;
    };
    const std::wstring k = rules_key();
    // The order counts: the changes run one after another on the same rules and the same registry,
    // each starting from what the reload before it left. They reach from a rule itself down to
    // objects nested in its filters and actions.
    const Change changes[] = {
        {L"a rule's name in memory", [&] { first_rule(rules.get())->put_Name(Bstr(L"edited").get()); }, false},
        {L"a filter's pattern in memory",
         [&] {
             // The second filter is one with a text pattern; the contact pattern of the first has
             // its own case below.
             ComPtr<IFilterCollection> f;
             ComPtr<IRuleFilter> item;
             first_rule(rules.get())->get_Filters(f.put());
             f->get_Item(2, item.put());
             item->put_Pattern(text(L"other").get());
         },
         false},
        {L"a rule removed in memory", [&] { rules->Remove(3); }, false},
        {L"a contact pattern's name in memory",
         [&] {
             // Here no property of the rule or filter is put: the contact is taken out of the
             // pattern and edited directly. The change has to be noticed all the same.
             ComPtr<IFilterCollection> f;
             ComPtr<IRuleFilter> item;
             first_rule(rules.get())->get_Filters(f.put());
             f->get_Item(1, item.put());
             Variant p;
             item->get_Pattern(p.put());
             ComPtr<IDispatch>(V_DISPATCH(&p.get())).try_query<IABContact>()->put_FullName(Bstr(L"x").get());
         },
         false},
        {L"a recipient added in memory",
         [&] {
             ComPtr<IRuleActionCollection> a;
             ComPtr<IRuleAction> item;
             ComPtr<IDispatch> list;
             first_rule(rules.get())->get_Actions(a.put());
             // The second action starts without recipients, so this also covers a list that was
             // empty when it was loaded.
             a->get_Item(2, item.put());
             item->get_Recipient(list.put());
             list.try_query<IABContactsCollection>()->Add(contact(L"New").get());
         },
         false},
        {L"a rule's name in the registry",
         [&] {
             kit::win::set_string(kit::win::open_key(HKEY_CURRENT_USER, k + L"\\1", KEY_WRITE).get(), L"Name", L"Neu");
         },
         true},
        {L"a recipient's phone number in the registry",
         [&] {
             // The value changed lies several keys below the rule, so looking at the rules key or
             // the rule's own key alone would miss it.
             kit::win::set_string(
                 kit::win::open_key(HKEY_CURRENT_USER, k + L"\\1\\Actions\\1\\Recipient\\1\\PhoneNumbers\\1", KEY_WRITE)
                     .get(),
                 L"Name", L"Neu");
         },
         true},
    };
    // Follows the registry: it stays as it is through the changes in memory and is taken anew
    // after each change to the stored rules.
    std::wstring expected = stored;
    for (const auto& change : changes) {
        change.make();
        if (change.stored_changed) {
            ASSERT_HR(S_OK, tec->LoadRules());
            EXPECT_NE(expected, describe(rules.get())) << change.what;
            expected = describe(rules.get());
        } else {
            ASSERT_HR(S_OK, tec->LoadRules());
            // The edit made in memory is gone again, because the load replaced the objects with
            // what is stored.
            EXPECT_EQ(expected, describe(rules.get())) << change.what;
        }
        // A second load with nothing changed in between must keep the objects, so a reload has to
        // leave a fresh state to compare with. As above, the reference held in now keeps the
        // address from being used again.
        auto now = first_rule(rules.get());
        ASSERT_HR(S_OK, tec->LoadRules());
        EXPECT_EQ(now.get(), first_rule(rules.get()).get()) << change.what << ": kept after the reload";
    }
    // The stored rules removed altogether.
    kit::win::delete_tree(HKEY_CURRENT_USER, k);
    ASSERT_HR(S_OK, tec->LoadRules());
    long n = -1;
    rules->get_Count(&n);
    EXPECT_EQ(0, n);
}

}  // namespace
