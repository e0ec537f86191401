// The user's rules as Outlook and the client trigger them in the simulated Outlook program:
// a received mail, a sent mail, a reminder, an incoming call and a chat message each fire the rules
// of their trigger, whose chat messages and SMS reach the simulated client and whose
// e-mails reach the store. The rules are written with the e-mail component's own objects.
#include <algorithm>

#include "addin/core/tests/addin_host_fixture.h"
#include "kit/com/com_ptr.h"
#include "shared/runtime/late_object.h"

namespace {

using namespace addin_testing;
using kit::com::Variant;
using shared::LateObject;

LateObject create(const std::wstring& class_name) {
    kit::com::ComPtr<IDispatch> object;
    kit::com::create_instance((L"TolvoEmailComponent." + class_name).c_str(), object);
    return LateObject(object);
}

// An address-book contact of the component with a client name and, when given, an e-mail
// address.
LateObject contact(const LateObject& tec, const std::wstring& name, const std::wstring& client_name,
                   const std::wstring& email = L"") {
    LateObject c = tec.call_object(L"CreateABContact", {});
    c.put(L"FullName", Variant(name));
    if (!client_name.empty()) c.put(L"TolvoName", Variant(L"tolvo:" + client_name));
    if (!email.empty()) c.object(L"Emails").call(L"Add", {Variant(email)});
    return c;
}

struct RuleSpec {
    long trigger;
    long action;  // 1 chat message, 2 SMS, 3 e-mail
    std::wstring subject, body;
    std::vector<LateObject> recipients;
    LateObject sender;  // a mail-sender filter "equal to this contact", when set
};

size_t count_lines(const std::vector<std::wstring>& lines, const std::wstring& part) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.find(part) != std::wstring::npos; }));
}

class AddinRulesTest : public AddinHostTest {
protected:
    void SetUp() override {
        AddinHostTest::SetUp();
        if (HasFatalFailure()) return;
        tec = create(L"TEC");
        ASSERT_TRUE(tec);
        tec.call(L"Initialize", {Variant(L"Tolvo Toolbar for Outlook"), Variant(L"Outlook"), Variant(L"1.0.0.0")});
    }
    // Stores the rules under the options key, as the rules editor does.
    void save_rules(const std::vector<RuleSpec>& specs) {
        LateObject rules = tec.object(L"Rules");
        rules.call(L"RemoveAll");
        for (const RuleSpec& spec : specs) {
            LateObject rule = create(L"Rule");
            rule.put(L"Name", Variant(L"rule " + std::to_wstring(spec.trigger)));
            rule.put(L"Trigger", Variant(spec.trigger));
            rule.put(L"MatchingType", Variant(0L));
            LateObject action = create(L"RuleAction");
            action.put(L"Type", Variant(spec.action));
            action.put(L"Subject", Variant(spec.subject));
            action.put(L"Body", Variant(spec.body));
            for (const LateObject& recipient : spec.recipients)
                action.object(L"Recipient").call(L"Add", {Variant(recipient.dispatch())});
            rule.object(L"Actions").call(L"Add", {Variant(action.dispatch())});
            if (spec.sender) {
                LateObject filter = create(L"RuleFilter");
                filter.put(L"Type", Variant(1L));
                filter.put(L"Match", Variant(0L));
                filter.put(L"Pattern", Variant(spec.sender.dispatch()));
                rule.object(L"Filters").call(L"Add", {Variant(filter.dispatch())});
            }
            rules.call(L"Add", {Variant(rule.dispatch())});
        }
        tec.call(L"SaveRules");
    }
    std::vector<std::wstring> client_actions() const { return client->ReadRecords(L"actions.log"); }
    // Waits (on the host process) until the client has recorded a line with this part.
    bool wait_for_client_action(const std::wstring& part, size_t count = 1) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kHostWaitMs) {
            if (count_lines(client_actions(), part) >= count) return true;
            if (host->wait_exit(100)) return false;
        }
        return false;
    }

    LateObject tec;
};

TEST_F(AddinRulesTest, ReceivedMailsCallsAndChatMessagesFireTheirRulesWhoseMessagesReachTheClient) {
    const LateObject alice = contact(tec, L"Alice Smith", L"alice.smith");
    // The mail rule names its sender: the trigger's contact must be the mail's sender, not
    // its first recipient (the user).
    const LateObject anna = contact(tec, L"Anna Berg", L"anna.berg", L"anna.berg@example.com");
    save_rules({{3, 1, L"Mail", L"rule: a mail came", {alice}, anna},
                {3, 1, L"Mail", L"rule: a mail from Bob", {alice}, contact(tec, L"Bob Meyer", L"", L"bob.meyer@example.org")},
                {1, 2, L"Call", L"rule: a call came", {alice}},
                {5, 1, L"Chat", L"rule: a message came", {alice}},
                {0, 1, L"Reminder", L"rule: a reminder came", {alice}}});
    start();
    ASSERT_TRUE(wait_for_button(L"explorer", kToolsButton)) << journal_text();

    // One delivery of two mails from a sender of the address book: one trigger each.
    ASSERT_TRUE(host->request({L"deliver-mail", L"First", L"Anna Berg", L"anna.berg@example.com", L"one", L"Second",
                               L"Anna Berg", L"anna.berg@example.com", L"two"}).ok);
    EXPECT_TRUE(wait_for_client_action(L"rule: a mail came", 2)) << ::testing::PrintToString(client_actions());
    EXPECT_EQ(0u, count_lines(client_actions(), L"rule: a mail from Bob"));

    ASSERT_TRUE(client->Sim(L"CALL INCOMING anna.berg"));
    EXPECT_TRUE(wait_for_client_action(L"SMS")) << ::testing::PrintToString(client_actions());

    ASSERT_TRUE(client->Sim(L"CHAT MESSAGE anna.berg hello"));
    EXPECT_TRUE(wait_for_client_action(L"rule: a message came")) << ::testing::PrintToString(client_actions());

    ASSERT_TRUE(host->request({L"reminder", entry_id(L"calendar", L"Late meeting")}).ok);
    EXPECT_TRUE(wait_for_client_action(L"rule: a reminder came")) << ::testing::PrintToString(client_actions());
    expect_no_error_box();
}

TEST_F(AddinRulesTest, ASentMailFiresTheMailRuleOnceAndARecipientWithoutAddressIsSkipped) {
    save_rules({{4, 3, L"Rule mail", L"sent by a rule",
                 {contact(tec, L"Target", L"", L"rule.target@example.com"), contact(tec, L"No Address", L"")}}});
    start();
    ASSERT_TRUE(wait_for_button(L"explorer", kToolsButton)) << journal_text();
    ASSERT_TRUE(host->request({L"send-mail", L"bob.meyer@example.org", L"Hello Bob", L"hi"}).ok);
    // The rule's own mail does not fire the rule again.
    auto rule_mails = [&] {
        size_t n = 0;
        for (const wchar_t* folder : {L"outbox", L"sent"})
            for (const Fields& row : host->request({L"items", folder}).rows)
                if (row.size() > 2 && row[2] == L"Rule mail") ++n;
        return n;
    };
    ASSERT_TRUE(wait_for_reply({L"ping"}, [&](const Reply&) { return rule_mails() >= 1; })) << journal_text();
    EXPECT_EQ(1u, rule_mails());
    expect_no_error_box();
}

}  // namespace
